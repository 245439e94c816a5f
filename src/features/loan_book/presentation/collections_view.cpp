/*
 * Builds the collections screen: a header with a refresh button, four total tiles, a search and
 * queue filter row, and a table of collection cases fed by a CollectionsController. The controller
 * holds the loaded cases, and each change it reports runs applyState through the binding.
 * applyState copies the cases into m_cases, rebuilds the model's rows only when they differ, and
 * refilters only when the normalised search key or the queue changed. Table rows hold just a key
 * and an index into m_cases, so cells and the filter read the case through that index. Payments
 * and plan views run as detached coroutines that guard the screen with QPointer across each await.
 */
#include "features/loan_book/presentation/collections_view.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "core/domain/figures.h"
#include "core/domain/formatters.h"
#include "core/domain/money.h"
#include "kit/app_dropdown.h"
#include "kit/data_table.h"
#include "kit/elided_label.h"
#include "kit/folded_filter_proxy.h"
#include "kit/icon_view.h"
#include "kit/kit_button.h"
#include "kit/list_screen_frame.h"
#include "kit/metric_tile.h"
#include "kit/operation_feedback.h"
#include "kit/record_form.h"
#include "kit/record_table_model.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/presentation/repayment_form.h"
#include "features/loan_book/application/collections_controller.h"
#include "features/loan_book/presentation/installment_list_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Maps each status label to its pill colour; any status other than the three named, an empty one
// included, gets the success colour.
QColor badgeColor(const QString& status) {
    if (status == CollectionCase::overdue()) {
        return activeTokens().status.dangerStrong;
    }
    if (status == CollectionCase::dueToday()) {
        return activeTokens().status.warning;
    }
    if (status == CollectionCase::upcoming()) {
        return activeTokens().status.danger;
    }
    return activeTokens().status.success;
}

// The table's rows name their cases (`rowOf`): the cells are made from the case as the table
// asks for them.
QList<RecordColumn> columns(const std::function<const CollectionCase&(const Json&)>& caseOf) {
    // read wraps a field getter so it takes a table row: each call resolves the row to its case
    // through caseOf, so a cell shows whatever case sits at that index when it is drawn.
    const auto read = [caseOf](auto field) {
        return [caseOf, field](const Json& row) { return field(caseOf(row)); };
    };
    // The client's name in bold over the contract's code in small type.
    RecordColumn client{QStringLiteral("client"), QStringLiteral("Cliente / Contrato"), {}, {}};
    client.format = read([](const CollectionCase& item) { return item.clientName; });
    client.subtitle = read([](const CollectionCase& item) { return item.code; });
    RecordColumn number{QStringLiteral("number"), QStringLiteral("Prestação"), {}, {}};
    number.format = read([](const CollectionCase& item) { return QString::number(item.number); });
    RecordColumn due{QStringLiteral("due"), QStringLiteral("Vencimento"), {}, {}};
    due.format = read([](const CollectionCase& item) { return formatDate(item.dueDate); });
    RecordColumn remaining{QStringLiteral("remaining"), QStringLiteral("Em dívida"), {}, {}};
    remaining.format =
        read([](const CollectionCase& item) { return moneyFigure(item.remainingCents); });
    RecordColumn status{QStringLiteral("status"), QStringLiteral("Estado"), {}, {}};
    status.format = read([](const CollectionCase& item) { return item.status; });
    // The pill colour is worked out from the case's status each time the cell asks for it.
    status.pill = [caseOf](const Json& row) -> std::optional<QColor> {
        return badgeColor(caseOf(row).status);
    };
    return {client, number, due, remaining, status};
}

// The row of the case at `index` of the cases shown: its key, and where the case is.
Json rowOf(const CollectionCase& item, qsizetype index) {
    // The key joins loan id, instalment number and due day with '#', e.g. loan "L7", instalment 3
    // gives "L7#3#" plus the day, so instalments of one loan stay apart; "case" is the position in
    // m_cases that caseIndex reads back.
    return Json{{"id", ss(item.loanId + QLatin1Char('#') + QString::number(item.number) +
                          QLatin1Char('#') + dateOnly(item.dueDate))},
                {"case", index}};
}

QCoro::Task<> payAndReload(Repository* repository, QPointer<CollectionsController> controller,
                           QString loanId, Json values) {
    // If the payment throws, the exception leaves before the reload, so the list is reloaded only
    // after a payment has been registered.
    co_await CreditCommands(*repository).registerPayment(loanId, values);
    // The list is reloaded before the result shows; a failed reload is the screen's own error,
    // not the payment's.
    if (controller) {
        co_await controller->load();
    }
}

} // namespace

CollectionsView::CollectionsView(Repository& repository, QWidget* parent)
    : QWidget(parent), m_repository(&repository), m_binding(this, [this] { applyState(); }) {
    setObjectName(QStringLiteral("collections"));
    // m_controller is set before the model, the filter and applyState, all of which read it.
    m_controller = m_binding.bindController(std::make_unique<CollectionsController>(repository));

    ListScreenFrame frame(this);
    QVBoxLayout* column = frame.column();

    m_refresh = kitButton(QStringLiteral("Actualizar"), QStringLiteral("collections-refresh"),
                          QStringLiteral("filled"));
    // Refresh starts a load in the background; the controller's loading and refreshing state reach
    // the screen through applyState.
    connect(m_refresh, &QPushButton::clicked, this,
            [this] { detached(load(), QStringLiteral("collections load")); });
    frame.addHeader(fluentIcon(QStringLiteral("Payment24Regular")), QStringLiteral("Cobranças"),
                    QStringLiteral("Vencimentos, promessas, recebimentos e recuperação."),
                    activeTokens().status.warning, {m_refresh});
    m_tiles = frame.addTiles(QStringLiteral("collections-tiles"),
                             {{"collections-tile-overdue", CollectionCase::overdue(),
                               "Warning24Regular", activeTokens().status.warning},
                              {"collections-tile-today", CollectionCase::dueToday(),
                               "Payment24Regular", activeTokens().status.success},
                              {"collections-tile-upcoming", CollectionCase::upcoming(),
                               "CalendarLtr24Regular", activeTokens().status.info},
                              {"collections-tile-total", QStringLiteral("Saldo em cobrança"),
                               "Money24Regular", std::nullopt}});

    m_queueBox = new AppDropdownBox();
    m_queueBox->setObjectName(QStringLiteral("collections-queue"));
    m_queueBox->addItems({CollectionCase::allQueues(), CollectionCase::overdue(),
                          CollectionCase::dueToday(), CollectionCase::upcoming()});
    m_queueBox->setFixedWidth(190);
    auto* clear = kitButton(QStringLiteral("Limpar"), QStringLiteral("collections-clear"),
                            QStringLiteral("outlined"));
    m_searchField = frame.addSearchRow(
        {.name = QStringLiteral("collections-search"),
         .placeholder = QStringLiteral("Nome, contrato, prestação, estado ou valor"),
         .caption = QStringLiteral("Pesquisar cliente ou contrato"),
         .rowName = QStringLiteral("collections-filters"),
         .filters = {labelledField(QStringLiteral("Fila de cobrança"), m_queueBox), clear}});

    m_progress = new QProgressBar();
    m_progress->setObjectName(QStringLiteral("collections-progress"));
    // A range of 0 to 0 makes the bar an indeterminate busy bar; applyState shows it only while
    // the controller refreshes.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(3);
    m_progress->hide();
    column->addWidget(m_progress);

    // A row whose index is out of range, such as a row of an older load, reads as a
    // default-constructed case instead of indexing past m_cases.
    m_model = new RecordTableModel(columns([this](const Json& row) -> const CollectionCase& {
                                       static const CollectionCase none;
                                       const qsizetype index = caseIndex(row);
                                       return index < 0 ? none : m_cases.at(index);
                                   }),
                                   this);
    m_filter = new FoldedFilterProxy(this);
    m_filter->setSourceModel(m_model);
    // The queue is checked before the search, and a case's search text is built only when a
    // non-empty search key needs it.
    m_filter->setRowTest([this](int sourceRow) {
        const qsizetype index = caseIndex(m_model->recordAt(sourceRow));
        if (index < 0) {
            return false;
        }
        const QString& status = m_cases.at(index).status;
        if (m_filteredQueue != CollectionCase::allQueues() && m_filteredQueue != status) {
            return false;
        }
        return m_searchKey.isEmpty() ||
               collectionMatches(searchTextOf(index), status, m_searchKey, m_filteredQueue);
    });
    m_table = frame.addTable(m_model,
                             {.name = QStringLiteral("collections-table"),
                              .widths = {0, 110, 130, 150, 150},
                              .maxWidth = 1100},
                             m_filter);
    column->addStretch(1);

    connect(m_table, &DataTable::retryRequested, this,
            [this] { detached(load(), QStringLiteral("collections load")); });
    // Typing only stores the text; applyState decides whether the normalised key changed enough to
    // refilter.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_search = text;
        applyState();
    });
    // An empty queue text falls back to all queues.
    connect(m_queueBox, &QComboBox::currentTextChanged, this, [this](const QString& queue) {
        m_queue = queue.isEmpty() ? CollectionCase::allQueues() : queue;
        applyState();
    });
    connect(clear, &QPushButton::clicked, this, &CollectionsView::clearFilters);

    // The refresh icon and the row actions are rebuilt on each theme change so their colours
    // follow the active tokens.
    followTheme(this, [this] {
        const ThemeTokens& tokens = activeTokens();
        m_refresh->setIcon(
            iconOf(fluentIcon(QStringLiteral("ArrowClockwise24Regular")), tokens.onPrimary, 18));
        const QIcon pay = iconOf(fluentIcon(QStringLiteral("Payment24Regular")), tokens.ink2, 18);
        const QIcon plan =
            iconOf(fluentIcon(QStringLiteral("CalendarLtr24Regular")), tokens.ink2, 18);
        m_table->setRowActions(
            [this, pay, plan](int row) {
                QList<DataTableAction> actions;
                // Rows outside the loaded cases get no actions.
                if (row < 0 || row >= m_cases.size()) {
                    return actions;
                }
                // The case is copied into each action, so an action still acts on that case after
                // m_cases is replaced.
                const CollectionCase& item = m_cases.at(row);
                actions.append({QStringLiteral("collections-row-pay"), QString(),
                                QStringLiteral("Registar pagamento"), pay, [this, item] {
                                    detached(registerPayment(item),
                                             QStringLiteral("collections payment"));
                                }});
                actions.append(
                    {QStringLiteral("collections-row-plan"), QString(),
                     QStringLiteral("Consultar plano de prestações"), plan, [this, item] {
                         detached(showSchedule(item), QStringLiteral("collections plan"));
                     }});
                return actions;
            },
            QStringLiteral("Acções"), 2);
        m_table->view()->viewport()->update();
    });

    // applyState runs once, then the first load starts in the background.
    applyState();
    detached(load(), QStringLiteral("collections load"));
}

CollectionsView::~CollectionsView() {
    m_binding.dispose();
}

QList<CollectionCase> CollectionsView::visible() const {
    QList<CollectionCase> cases;
    // Each proxy row is mapped back to its source row, which is also the case's index because
    // applyState builds one row per case in order.
    cases.reserve(m_filter->rowCount());
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        cases.append(m_cases.at(m_filter->mapToSource(m_filter->index(row, 0)).row()));
    }
    return cases;
}

QCoro::Task<bool> CollectionsView::load() {
    return m_controller->load();
}

void CollectionsView::clearFilters() {
    {
        // Signals are blocked so clearing the field and resetting the box do not each run
        // applyState; the state is set directly below and applied once.
        const QSignalBlocker searchBlocker(m_searchField);
        const QSignalBlocker queueBlocker(m_queueBox);
        m_searchField->clear();
        m_queueBox->setCurrentIndex(0);
    }
    m_search.clear();
    m_queue = CollectionCase::allQueues();
    applyState();
}

void CollectionsView::applyState() {
    if (!m_binding.mounted()) {
        return;
    }
    const CollectionsController& c = *m_controller;
    const CollectionTotals totals = collectionTotals(c.rows());
    // The tiles follow the order in which they were added: overdue, due today, upcoming (a count,
    // not money), then the total.
    m_tiles.at(0)->setValue(moneyFigure(totals.overdueCents));
    m_tiles.at(1)->setValue(moneyFigure(totals.dueTodayCents));
    m_tiles.at(2)->setValue(QString::number(totals.upcomingCount));
    m_tiles.at(3)->setValue(moneyFigure(totals.totalCents));
    // Refresh stays disabled during both the first load and a refresh.
    m_refresh->setEnabled(!c.loading() && !c.refreshing());
    m_progress->setVisible(c.refreshing());

    // Comparing the whole case list skips the model rebuild when a reload brings back the same
    // cases.
    if (c.rows() != m_cases) {
        m_cases = c.rows();
        // The cached search texts belong to the old cases and are dropped with them.
        m_searchTexts.clear();
        QList<Json> rows;
        rows.reserve(m_cases.size());
        for (const CollectionCase& item : std::as_const(m_cases)) {
            // rows.size() before the append is this case's index in m_cases.
            rows.append(rowOf(item, rows.size()));
        }
        // A case may read otherwise under the same key and place (a payment lowers what it
        // owes): the cells and the filter read every row again, unless the rows are all new.
        const bool shown = m_model->rowCount() > 0;
        m_model->setRows(std::move(rows));
        if (shown) {
            m_model->refreshCells();
        }
    }
    const QString key = collectionSearchKey(m_search);
    // The filter reruns only when the normalised key or the queue changed, so a keystroke that
    // leaves the key the same does not refilter.
    if (key != m_searchKey || m_queue != m_filteredQueue) {
        m_searchKey = key;
        m_filteredQueue = m_queue;
        m_filter->refilterRows();
    }
    m_table->setState(
        tableStateOf(c, {.loading = QStringLiteral("A carregar a carteira de cobranças…"),
                         .empty = QStringLiteral("Não existem prestações pendentes.")}));
}

qsizetype CollectionsView::caseIndex(const Json& row) const {
    // A missing or negative "case" reads as -1, and so does an index at or past the case count,
    // such as a row from the previous cases.
    const qint64 index = intOf(member(row, "case"), -1);
    return index >= 0 && index < m_cases.size() ? qsizetype(index) : -1;
}

const QString& CollectionsView::searchTextOf(qsizetype row) const {
    // m_searchTexts is cleared whenever the cases change, so a size mismatch means a fresh cache
    // whose entries all start empty.
    if (m_searchTexts.size() != std::size_t(m_cases.size())) {
        m_searchTexts.assign(std::size_t(m_cases.size()), std::nullopt);
    }
    std::optional<QString>& text = m_searchTexts[std::size_t(row)];
    if (!text) {
        // Built on first request and kept until the cases change.
        text = collectionSearchText(m_cases.at(row));
    }
    return *text;
}

QCoro::Task<> CollectionsView::showSchedule(CollectionCase item) {
    // 560 is the list's width, and the dialog's title names the client.
    return showLoanInstallments(this, m_repository, item.loanId,
                                QStringLiteral("Plano · ") + item.clientName, 560,
                                QStringLiteral("Plano de prestações indisponível"));
}

QCoro::Task<> CollectionsView::registerPayment(CollectionCase item) {
    // self guards against the screen closing during the form; the repository is copied out so
    // later steps do not reach it through this.
    const QPointer<CollectionsView> self(this);
    Repository* repository = m_repository;
    const std::optional<Json> values =
        co_await form(DialogContext(self), *repository, QStringLiteral("Receber pagamento"),
                      repaymentFields(item.remainingCents));
    // A cancelled form gives no values, and a screen closed while the form was open ends here too.
    if (!values || !self) {
        co_return;
    }
    QPointer<CollectionsController> controller(m_controller);
    co_await runWithFeedback(
        DialogContext(self),
        [repository, controller, loanId = item.loanId, body = *values]() -> QCoro::Task<> {
            return payAndReload(repository, controller, loanId, body);
        },
        QStringLiteral("O recebimento foi confirmado e o saldo actualizado."),
        QStringLiteral("Pagamento registado"));
}
