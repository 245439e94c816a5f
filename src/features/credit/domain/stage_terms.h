#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The conditions of a credit request as the back end computed them ("/requests/<id>/terms"),
// read leniently: a missing or unreadable member never fails, it takes the default below.
// Amounts, counts and rates read as whole numbers from numbers or numeric texts (decimals
// rounded half away from zero, anything else 0).
class StageTerms {
public:
    // Keeps a copy of the reply; a reply that is not an object reads as an empty one.
    explicit StageTerms(Json data);

    const Json& data() const { return m_data; }

    // "clientName"; "—" when absent.
    QString client() const;
    // "clientCode"; empty when absent.
    QString clientCode() const;
    // "productName"; "—" when absent.
    QString product() const;
    qint64 amountCents() const;
    qint64 interestCents() const;
    qint64 totalCents() const;
    qint64 installmentCount() const;
    qint64 firstInstallmentCents() const;
    // "1 dia", "15 dias" from "termDays" when it is 1 or more; otherwise "term" with the word of
    // "termUnit": "days" (dia/dias), "weeks" (semana/semanas), anything else (mês/meses).
    QString termLabel() const;
    // "2,50% ao mês": "rateBps" with two decimals and a decimal comma, then "% no período" for
    // the "ratePeriod" "term", "% ao mês" for "monthly", "% ao ano" otherwise.
    QString rateLabel() const;
    // "firstDueDate" when it is a text.
    std::optional<QString> firstDueDate() const;
    // "clientRisk" when it is an object, else an empty object.
    Json clientRisk() const;
    // The risk's "riskClass"; "none" when absent.
    QString clientRiskClass() const;
    // The client is a bad payer ("bad") or blocked ("blocked").
    bool clientRiskWarning() const;
    // The risk's "reasons" as texts; empty when absent.
    QStringList clientRiskReasons() const;
    // "Regular (64/100)": the risk's "label" ("Sem histórico" when absent) and its score when it
    // has one.
    QString clientRiskLabel() const;
    // "Verificada", "Documento expirado" or "Em revisão", from "kycState".
    QString kycLabel() const;
    // "analysis" when it is an object.
    std::optional<Json> analysis() const;
    // The analysis's opinion in words; "Sem análise financeira" without an analysis or opinion.
    QString opinionLabel() const;
    // The analysis's "paymentCapacityCents" when it holds one that is not null.
    std::optional<qint64> paymentCapacityCents() const;

    // The warning over a bad payer or a blocked client: "<kind>: <reasons>. <advice>"; none for
    // other clients.
    std::optional<QString> clientRiskWarningText() const;
    // Label and value of every figure shown for the stage, in display order. The identification,
    // the analyst's opinion and the payment capacity come after the analysis, so the
    // "financial-analysis" stage ends with the client's history.
    QList<std::pair<QString, QString>> summaryPairs(const QString& stageKey) const;

private:
    Json m_data;
};

// The sentence under the title of the conditions card when no message replaces it.
QString stageTermsDefaultMessage();
