#pragma once

#include "features/risk/domain/client_risk.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DataTable;
class FailureNotice;
class QLabel;
class QLineEdit;
class QTabBar;
class RecordTableModel;
class Repository;

// "Histórico de clientes": every client's behaviour over all of its loans with the institution,
// read from "/risk/clients", filtered by class and by name or code. The exceptional decision of a
// client goes back to the risk centre through `onOverride`, offered only when `canDecide`.
class ClientHistoryPanel : public QWidget {
    Q_OBJECT
public:
    ClientHistoryPanel(Repository& repository, std::function<void(QString clientId)> onOverride,
                       bool canDecide, QWidget* parent = nullptr);

    QCoro::Task<> load();
    const std::optional<QList<ClientRisk>>& rows() const { return m_rows; }
    // The rows that pass the class and the search, as the table shows them.
    const QList<ClientRisk>& shown() const { return m_shown; }
    DataTable* table() const { return m_table; }

    // The text under the failure: the back end without the report, or the failure itself.
    static QString failureDetail(const QString& error, int status);

private:
    void applyState();

    Repository* m_repository;
    std::function<void(QString)> m_onOverride;
    bool m_canDecide;
    std::optional<QList<ClientRisk>> m_rows;
    std::optional<QString> m_error;
    int m_errorStatus = 0;
    QString m_class = QStringLiteral("all");
    QList<ClientRisk> m_shown;

    QWidget* m_failure = nullptr;
    QLabel* m_failureDetail = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_content = nullptr;
    QTabBar* m_chips = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_none = nullptr;
    DataTable* m_table = nullptr;
    RecordTableModel* m_model = nullptr;
};
