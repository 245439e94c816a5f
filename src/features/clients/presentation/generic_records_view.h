#pragma once

#include "core/domain/json.h"
#include "kit/dialog_host.h"
#include "session/domain/workspace_role.h"
#include "shell_model/application/route_page_controller.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class DataTable;
class Pager;
class QSortFilterProxyModel;
class RecordsTableModel;

// The records page of the routes without a screen of their own: the current page of rows in the
// shared table, a menu of actions per row, a details dialog and the pager. It paints from its
// page controller (the route's 50 rows) and stays built: a change of the controller resets the
// model only when the rows changed and otherwise sets texts and enabled states in place.
class GenericRecordsView : public QWidget {
    Q_OBJECT
public:
    // The entries of the row menu that the shell carries out (edits, credit and payment
    // operations, user access): everything but "details" and "copy". The shell runs them through
    // its one-at-a-time write path.
    using RowActionHandler = std::function<void(const QString& action, const Json& row)>;

    GenericRecordsView(RoutePageController& controller, WorkspaceRole role,
                       QWidget* parent = nullptr);
    ~GenericRecordsView() override;

    void setRole(WorkspaceRole role);
    void setRowActionHandler(RowActionHandler handler) { m_handler = std::move(handler); }
    // Whether the shell's write runs: the row's writes are dropped meanwhile.
    void setBusyCheck(std::function<bool()> busy) { m_busy = std::move(busy); }
    RoutePageController& controller() const { return *m_controller; }

    RecordsTableModel* model() const { return m_model; }
    DataTable* table() const { return m_table; }

    // Runs one entry of the menu of the model's row `row`; completes once a details dialog has
    // closed. A write while the shell's write runs is dropped, as the shell would drop it.
    QCoro::Task<> runRowAction(QString action, int row);

private:
    void applyState();
    void fitColumns();

    QPointer<RoutePageController> m_controller;
    WorkspaceRole m_role;
    RowActionHandler m_handler;
    std::function<bool()> m_busy;
    RecordsTableModel* m_model = nullptr;
    QSortFilterProxyModel* m_columns = nullptr;
    DataTable* m_table = nullptr;
};

// The pager of a list route (names "<prefix>-previous", "<prefix>-page-label",
// "<prefix>-next"): "Página <n>" of the controller's offset, and its buttons move the
// controller's page. Both ways are closed while a page is read, so a second click cannot skip
// a page the user never saw.
Pager* workspacePager(RoutePageController& controller, const QString& namePrefix,
                      QWidget* parent = nullptr);

// The holder of a shell's row handler: a child of the shell's widget.
class RecordRowActionsHolder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    GenericRecordsView::RowActionHandler handler;
};

// The row menu entries the shell carries out on the record lists, as the shell composes them
// from the features that own them: one handler per shell, kept on the shell's widget.
void setRecordRowActions(QObject* shell, GenericRecordsView::RowActionHandler handler);
// The shell's handler; none when the shell registered none.
GenericRecordsView::RowActionHandler recordRowActions(QObject* shell);

// The details dialog of a record: its plain members as label/value tiles under `title`, closed
// by "Concluir". Completes when it closes; also serves the clients screen and the instalment plan.
QCoro::Task<> openRecordDetails(DialogContext context, Json record,
                                QString title = QStringLiteral("Detalhes"));
