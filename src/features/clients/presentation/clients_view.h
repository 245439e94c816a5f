#pragma once

#include "core/domain/json.h"
#include "features/clients/application/client_records.h"
#include "host/screen_host.h"

#include <QAbstractTableModel>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class AppDropdownBox;
class ClientActions;
class Notifier;
class RoutePageController;
class DataTable;
class QLabel;
class QPushButton;

// The rows of one client route as table cells. Individuals ("clients") show name, phone,
// document, status and registration date; the related routes their fixed columns.
class ClientsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles {
        // The avatar letter of the name column.
        InitialRole = Qt::UserRole + 1,
        // The `ClientStanding` of the status column, as an int.
        StandingRole,
    };

    explicit ClientsTableModel(QObject* parent = nullptr);

    // Shows `rows` of `route`; the same route and rows again change nothing, so a repaint keeps
    // the selection and the row buttons.
    void setRows(QString route, QList<Json> rows);
    const QString& route() const { return m_route; }
    const Json& record(int row) const { return m_rows.at(row); }
    bool individuals() const { return m_route == QStringLiteral("clients"); }
    // The column of the avatar and name, and of the status badge (individuals only; else -1).
    int nameColumn() const { return individuals() ? 0 : -1; }
    int statusColumn() const { return individuals() ? 3 : -1; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The display text of a cell.
    QString cell(int row, int column) const;

private:
    QString m_route;
    QList<Json> m_rows;
    QList<std::pair<QString, QString>> m_columns;
};

// The clients screen's two remembered choices, which outlive the screen while the user works
// elsewhere: the client category changes only through `selectClientCategory`, which also opens
// its list; the status filter narrows the individuals.
class ClientChoices {
public:
    virtual ~ClientChoices() = default;
    virtual QString clientCategory() const = 0;
    virtual QString clientStatusFilter() const = 0;
    virtual void setClientStatusFilter(const QString& filter) = 0;
    virtual QCoro::Task<> selectClientCategory(QString label) = 0;
    // The client actions that live as long as the choices; none where nothing offers them.
    virtual ClientActions* clientActions() { return nullptr; }
    // Tells when a choice changed other than through the screen; none where nothing does.
    virtual Notifier* choiceChanges() { return nullptr; }
};

// The page of the four client routes: the category and status drop-downs, the import and
// create buttons, and the table of the page controller's rows (the route's 50 rows, which the
// shell loads with the route) with each row's actions. It paints from that controller and the
// remembered choices, and stays built (a change updates the widgets it touches). Writes go
// through the shell's `mutate` or `ClientActions`.
//
// Names: "client-category", "client-status-filter", "clients-import", "clients-create",
// "clients-add", "clients-table"; row buttons "client-details", "client-edit", "client-kyc",
// "client-remove".
class ClientsView : public QWidget {
    Q_OBJECT
public:
    ClientsView(ScreenHost& host, ClientChoices& choices, ClientActions& actions,
                RoutePageController& records, QWidget* parent = nullptr);
    ~ClientsView() override;

    ClientsTableModel* model() const { return m_model; }
    DataTable* table() const { return m_table; }
    RoutePageController& records() const { return *m_records; }

    // Repaints from the controller and the shell: route, rows, busy flag, choices, loading and
    // failure.
    void applyState();

    // Asks first; archives an individual ("clients": its record is read anew and sent whole with
    // "archived" set) or deletes any other record ("DELETE /<resource>/<id>").
    QCoro::Task<> removeClientRecord(Json row, QString resource = QStringLiteral("clients"));
    // Runs one row action ("details", "edit", "kyc", "remove") of the model's row `row`.
    QCoro::Task<> runRowAction(QString action, int row);

private:
    void setStatusFilter(const QString& filter);
    void restyle();
    // Runs a dialog of the list (`step`), then gives the keyboard back to the list on the row of
    // the record `id` (the first row when it went away), so that Return works again at once.
    QCoro::Task<> thenBackToList(std::optional<QString> id, std::function<QCoro::Task<>()> step);
    void returnToRow(const std::optional<QString>& id);
    QCoro::Task<> performRowAction(QString action, int row);
    // The row of a record by its id; -1 when it is not listed.
    int rowOfRecord(const std::optional<QString>& id) const;

    ScreenHostRef m_host;
    RoutePageController* m_records;
    // Held by the shell, which outlives the screen.
    ClientChoices* m_choices;
    ClientActions* m_actions;
    ClientsTableModel* m_model = nullptr;
    DataTable* m_table = nullptr;
    AppDropdownBox* m_category = nullptr;
    QWidget* m_statusBox = nullptr;
    AppDropdownBox* m_status = nullptr;
    QWidget* m_clientButtons = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_add = nullptr;
    QWidget* m_addBox = nullptr;
    // The record of the current row, kept across the reloads that reset the list.
    std::optional<QString> m_currentRecord;
};

// The colour of a standing: green, orange, or the theme's primary colour.
QColor clientStandingColor(ClientStanding standing);
