#pragma once

#include "kit/dialog_host.h"
#include "host/screen_host.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QWidget>

#include <optional>

class DataTable;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class RecordsTableModel;
class RoutePageController;

// The accounting periods page: the button that closes a month and the periods already closed
// (the first page of "accounting-periods", read by its own controller, which the shell loads with
// the route) in the shared table, whose row menu offers the details alone. It stays built.
class AccountingPeriodsPage : public QWidget {
    Q_OBJECT
public:
    explicit AccountingPeriodsPage(ScreenHost& host, QWidget* parent = nullptr);
    ~AccountingPeriodsPage() override;

    RoutePageController& controller() const { return *m_controller; }
    DataTable* table() const { return m_table; }
    QPushButton* closeButton() const { return m_close; }

private:
    void applyState();

    ScreenHostRef m_host;
    RoutePageController* m_controller = nullptr;
    QPushButton* m_close = nullptr;
    RecordsTableModel* m_model = nullptr;
    QSortFilterProxyModel* m_columns = nullptr;
    DataTable* m_table = nullptr;
};

// The closing dialog: one tile with the chosen month (MM/yyyy) that opens the date picker, then
// "Cancelar" and "Encerrar". Only its buttons close it.
class AccountingPeriodCloseDialog : public KitDialog {
    Q_OBJECT
public:
    // `month` is the month chosen at first; `today` bounds the picker.
    AccountingPeriodCloseDialog(const DialogContext& context, QDate month, QDate today);

    QDate month() const { return m_month; }
    void setMonth(QDate date);
    QPushButton* monthTile() const { return m_tile; }
    // Opens the date picker over the dialog; a picked date replaces the month. Completes when the
    // picker closes.
    QCoro::Task<> pickMonth();

private:
    QDate m_month;
    QDate m_today;
    QPushButton* m_tile = nullptr;
    QLabel* m_monthText = nullptr;
};

// Asks for the month to close, starting on the current month; the first day of the chosen month,
// or nothing when cancelled.
QCoro::Task<std::optional<QDate>> chooseAccountingPeriod(DialogContext context);

// Asks for a month and closes it through the shell's write, which reports the outcome and
// reloads the page.
QCoro::Task<> closeAccountingPeriod(ScreenHostRef host);
