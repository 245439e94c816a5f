/*
 * Builds the accounting-periods page and the dialog that picks which month to close. The page owns
 * a RoutePageController for its route and feeds the controller's rows into a RecordsTableModel and
 * DataTable. applyState re-reads state whenever the controller or the host's change notifier
 * fires. The close button starts closeAccountingPeriod detached. That coroutine asks
 * chooseAccountingPeriod for a month through AccountingPeriodCloseDialog and, on acceptance, posts
 * to that month's close path through host->mutate. Each coroutine re-checks a QPointer or the
 * host's mounted() after every co_await, because the page or dialog can be destroyed while it
 * waits.
 */
#include "features/reports/presentation/accounting_periods_page.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "core/async/detached.h"
#include "core/domain/clock.h"
#include "core/domain/record_display.h"
#include "kit/data_table.h"
#include "kit/list_screen_frame.h"
#include "kit/date_picker_field.h"
#include "kit/dialog_panel.h"
#include "kit/equal_button_group.h"
#include "kit/kit_text.h"
#include "kit/titled_panel.h"
#include "features/clients/application/records_table_model.h"
#include "features/reports/application/reports_page_rules.h"
#include "shell_model/application/route_page_controller.h"
#include "shell_model/domain/workspace_sections.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace {

// One key for the controller's route, the model's record kind and the loading message, so the
// three stay on the same data.
const QString kRoute = QStringLiteral("accounting-periods");
// Shown by the table when the controller has no rows.
const QString kEmptyText = QStringLiteral("Nenhum período encerrado.");

} // namespace

// The controller and every widget exist before the first applyState, which dereferences them all
// without null checks.
AccountingPeriodsPage::AccountingPeriodsPage(ScreenHost& host, QWidget* parent)
    : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("accounting-periods-page"));
    ScreenHost* shell = &host;
    // Both lambdas go through the host pointer when they are called, so the controller uses the
    // host's current repository and search text rather than values copied at construction.
    m_controller = new RoutePageController([shell]() -> Repository& { return shell->api(); },
                                           kRoute, [shell] { return shell->searchText(); }, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_close = new QPushButton(QStringLiteral("Encerrar período"), this);
    m_close->setObjectName(QStringLiteral("accounting-period-close"));
    m_close->setProperty("kind", QStringLiteral("filled"));
    m_close->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_close, 0, Qt::AlignLeft);
    connect(m_close, &QPushButton::clicked, this, [this] {
        // applyState also disables the button while busy; this check still drops a click that
        // arrives before the state is reapplied or after the host unmounts.
        if (m_host.mounted() && !m_host->busy()) {
            detached(closeAccountingPeriod(m_host), QStringLiteral("accounting period close"));
        }
    });

    m_model = new RecordsTableModel(this);
    // A proxy over the model, handed to the table together with the source model.
    m_columns = new RecordsWithoutActionsColumn(this);
    m_columns->setSourceModel(m_model);
    m_table = new DataTable(this);
    m_table->setObjectName(QStringLiteral("accounting-periods-table"));
    m_table->setModel(m_model, m_columns);
    m_table->setVisibleRowLimit(10);
    m_table->setFramed(true);
    // Closed periods are looked at, never changed: the details are the one entry.
    m_table->setRowActions(
        [this](int row) {
            DataTableAction details;
            details.name = QStringLiteral("records-action-details");
            details.text = QStringLiteral("Detalhes");
            details.run = [this, row] {
                // The click can come after the controller replaced the rows, so a row past the
                // current count is ignored rather than read out of range.
                if (m_host.mounted() && row < m_model->rowCount()) {
                    detached(m_host->details(m_model->record(row), QStringLiteral("Detalhes")),
                             QStringLiteral("accounting period details"));
                }
            };
            return QList<DataTableAction>{details};
        },
        recordActionsHeader(), 0);
    connect(m_table, &DataTable::retryRequested, this, [this] {
        // A retry while a load is already running is dropped, so two loads never overlap from this
        // button.
        if (!m_controller->loading()) {
            detached(m_controller->load(), QStringLiteral("accounting periods retry"));
        }
    });
    column->addWidget(m_table);
    column->addStretch(1);

    // Re-run on every theme change, so the icon tint follows the current onPrimary token.
    followTheme(this, [this] {
        m_close->setIcon(iconOf(fluentIcon(QStringLiteral("CalendarCheckmark24Regular")),
                                activeTokens().onPrimary, 18));
    });
    // Controller changes bring new rows or a new loading or failure state.
    connect(m_controller, &Notifier::changed, this, &AccountingPeriodsPage::applyState);
    // The shell's busy flag.
    connect(&host.changes(), &Notifier::changed, this, &AccountingPeriodsPage::applyState);
    // Applied once here so the button and table are right before any notification arrives.
    applyState();
}

AccountingPeriodsPage::~AccountingPeriodsPage() = default;

void AccountingPeriodsPage::applyState() {
    // Returns early once the host is unmounted, since every step below reads through it.
    if (!m_host.mounted()) {
        return;
    }
    const RoutePageController& c = *m_controller;
    m_close->setEnabled(!m_host->busy());
    // The workspace role is passed with the rows, so the records are set for the current user's
    // role.
    m_model->setRecords(kRoute, m_host->session().workspaceRole(), c.rows());
    m_table->setState(
        tableStateOf(c, {.loading = loadingMessageForRoute(kRoute), .empty = kEmptyText}));
}

// m_month is normalised with firstOfMonth, so a date on the 17th is kept as the 1st of its month;
// m_today is kept only to bound the picker.
AccountingPeriodCloseDialog::AccountingPeriodCloseDialog(const DialogContext& context, QDate month,
                                                         QDate today)
    : KitDialog(context, true), m_month(firstOfMonth(month)), m_today(today) {
    setObjectName(QStringLiteral("accounting-period-dialog"));
    const ThemeTokens& t = activeTokens();
    TitledPanel frame = titledPanel(this, QStringLiteral("Encerrar período contabilístico"),
                                    QStringLiteral("accounting-period-dialog-title"),
                                    QMargins(24, 22, 24, 20), DialogTitleSize::form);
    frame.column->addSpacing(18);

    m_tile = new QPushButton(frame.panel);
    m_tile->setObjectName(QStringLiteral("accounting-period-month"));
    m_tile->setCursor(Qt::PointingHandCursor);
    // Not auto-default, so a focused tile does not become the dialog's default button and Enter
    // does not open the picker.
    m_tile->setAutoDefault(false);
    m_tile->setMinimumHeight(64);
    auto* tileRow = new QHBoxLayout(m_tile);
    tileRow->setContentsMargins(16, 10, 16, 10);
    tileRow->setSpacing(14);
    auto* icon = new QLabel(m_tile);
    icon->setPixmap(iconPixmap(fluentIcon(QStringLiteral("CalendarLtr24Regular")), 22, t.primary,
                               devicePixelRatioF()));
    tileRow->addWidget(icon);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* caption =
        kitLabel(QStringLiteral("Período contabilístico"), t.text.labelMedium.size, 500, t.muted,
                 Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, m_tile);
    texts->addWidget(caption);
    m_monthText = kitLabel(accountingPeriodMonthText(m_month), t.text.titleMedium.size, 600, t.ink,
                           Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, m_tile);
    m_monthText->setObjectName(QStringLiteral("accounting-period-month-text"));
    texts->addWidget(m_monthText);
    tileRow->addLayout(texts, 1);
    // The labels let mouse events through, so a click anywhere on the tile reaches the button.
    for (QLabel* label : {icon, caption, m_monthText}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    frame.column->addWidget(m_tile);
    connect(m_tile, &QPushButton::clicked, this,
            [this] { detached(pickMonth(), QStringLiteral("accounting period month")); });
    frame.column->addSpacing(22);

    auto* actions = new EqualButtonGroup(WrapAlignment::end, frame.panel);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), frame.panel);
    cancel->setObjectName(QStringLiteral("accounting-period-cancel"));
    cancel->setAutoDefault(false);
    auto* confirm = new QPushButton(QStringLiteral("Encerrar"), frame.panel);
    confirm->setObjectName(QStringLiteral("accounting-period-confirm"));
    confirm->setProperty("kind", QStringLiteral("filled"));
    confirm->setAutoDefault(false);
    actions->addButton(cancel);
    actions->addButton(confirm);
    frame.column->addWidget(actions);
    // Cancel and confirm only set the dialog's result; chooseAccountingPeriod reads the month only
    // on Accepted.
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(confirm, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    const QMargins room = DialogPanel::shadowRoom();
    // The panel width is the media width minus 40, clamped to 280–420, plus the shadow margins.
    // For example, a 360 px media width gives 320, and a 1000 px width gives 420.
    frame.panel->setFixedWidth(std::min(420, std::max(280, mediaSize().width() - 40)) +
                               room.left() + room.right());
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame.panel, 0, 0, Qt::AlignCenter);
}

void AccountingPeriodCloseDialog::setMonth(QDate date) {
    // Every month set here is moved to its first day, and the tile text is updated to match.
    m_month = firstOfMonth(date);
    m_monthText->setText(accountingPeriodMonthText(m_month));
}

QCoro::Task<> AccountingPeriodCloseDialog::pickMonth() {
    // The dialog can be destroyed while the picker is open, so the result is applied only through
    // this guard.
    QPointer<AccountingPeriodCloseDialog> self(this);
    // The bounds come from m_today and are computed before the await.
    const AccountingPeriodRange range = accountingPeriodRange(m_today);
    const std::optional<QDate> picked =
        co_await showDatePicker(DialogContext(this), m_month, range.first, range.last,
                                QStringLiteral("Seleccione o período contabilístico"));
    if (self && picked) {
        self->setMonth(*picked);
    }
}

QCoro::Task<std::optional<QDate>> chooseAccountingPeriod(DialogContext context) {
    // An unmounted context opens nothing and reads as a cancellation.
    if (!context.mounted()) {
        co_return std::nullopt;
    }
    const QDate today = Clock::today();
    // The current day is both the initial month and the picker's bound.
    auto* dialog = new AccountingPeriodCloseDialog(context, today, today);
    QPointer<AccountingPeriodCloseDialog> guard(dialog);
    const int result = co_await presentDialog(dialog);
    // A result other than Accepted, or a dialog already destroyed, yields nullopt; the month is
    // read only while the guard holds.
    if (result != QDialog::Accepted || !guard) {
        co_return std::nullopt;
    }
    co_return guard->month();
}

QCoro::Task<> closeAccountingPeriod(ScreenHostRef host) {
    if (!host.mounted()) {
        co_return;
    }
    const std::optional<QDate> month =
        co_await chooseAccountingPeriod(DialogContext(host->context()));
    // The host can unmount while the dialog is open, so it is checked again before writing.
    if (!month || !host.mounted()) {
        co_return;
    }
    // The month travels only in the path; the request body is an empty JSON object.
    co_await host->mutate(QStringLiteral("POST"), accountingPeriodClosePath(*month),
                          Json::object());
}
