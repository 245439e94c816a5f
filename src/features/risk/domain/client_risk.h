#pragma once

#include "core/domain/json.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

// One client of "/risk/clients": the behaviour the back end recorded over all of the client's
// loans, with its class and the reasons behind it.
class ClientRisk {
public:
    // Throws FormatError when the row is not an object or its "reasons" is present but not a
    // list.
    explicit ClientRisk(Json row);

    const Json& row() const { return m_row; }
    QString clientId() const;
    QString name() const;
    QString code() const;
    // "good", "watch", "bad", "blocked"; "none" when missing; anything else has no history.
    QString riskClass() const;
    std::optional<qint64> score() const;
    const QStringList& reasons() const { return m_reasons; }
    // The query is trimmed and lower-cased here; the empty query matches.
    bool matches(const QString& query) const;

    // The pill's text: the row's own "label", else the class's.
    QString classLabel() const;
    QString scoreText() const;
    QString loansText() const;
    QString worstDelayText() const;
    QString overdueNowText() const;
    QString reasonsText() const;

private:
    Json m_row;
    QStringList m_reasons;
};

// The class filters of the history panel, in their order: key and chip label without its count.
struct RiskClassChip {
    QString key;
    QString label;
};
const QList<RiskClassChip>& riskClassChips();
// "Todos (3)".
QString riskClassChipText(const RiskClassChip& chip, const QList<ClientRisk>& rows);
bool riskClassPasses(const QString& filter, const ClientRisk& row);

// The colour of a class; none for a class without one (the theme's outline colour then).
std::optional<QColor> clientRiskColor(const QString& riskClass);
