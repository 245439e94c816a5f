/*
 * Builds the credit portfolio screen: a header whose export button only shows an information
 * dialog, four figure tiles, a search row with a status dropdown and a clear button, a thin busy
 * bar, and the loan table behind a filter proxy. The controller holds the loans, and its binding
 * calls applyState, which refreshes the tiles and busy bar and gives the model new rows only when
 * the controller's list has changed. Typing a search or picking a status never reloads anything;
 * it only reruns the row test, which reads m_search, m_status, m_loans and search texts built per
 * row when first needed. The constructor calls applyState once and then starts load.
 */
#include "features/loan_book/presentation/portfolio_view.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "core/domain/figures.h"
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
#include "kit/record_table_model.h"
#include "features/credit/application/credit_commands.h"
#include "features/loan_book/application/portfolio_controller.h"
#include "features/loan_book/presentation/installment_list_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Overdue maps to the warning colour and settled to success; every other state, active included,
// falls through to info.
QColor stateColor(const QString& state) {
    if (state == PortfolioLoan::overdue()) {
        return activeTokens().status.warning;
    }
    if (state == PortfolioLoan::settled()) {
        return activeTokens().status.success;
    }
    return activeTokens().status.info;
}

// The table's rows are the loans as read: their cells are made as the table asks for them.
QList<RecordColumn> columns() {
    // Adapts a lambda over PortfolioLoan into one over the raw Json row, so each cell the table
    // asks for parses its row again.
    const auto read = [](auto field) {
        return [field](const Json& row) { return field(PortfolioLoan::fromJson(row)); };
    };
    // The client's name in bold over the contract's code in small type.
    RecordColumn client{QStringLiteral("client"), QStringLiteral("Cliente / Contrato"), {}, {}};
    client.format = read([](const PortfolioLoan& loan) { return loan.clientName; });
    client.subtitle = read([](const PortfolioLoan& loan) { return loan.code; });
    RecordColumn capital{QStringLiteral("capital"), QStringLiteral("Capital"), {}, {}};
    capital.format =
        read([](const PortfolioLoan& loan) { return moneyFigure(loan.principalCents); });
    RecordColumn balance{QStringLiteral("balance"), QStringLiteral("Saldo por receber"), {}, {}};
    balance.format = read([](const PortfolioLoan& loan) { return moneyFigure(loan.balanceCents); });
    RecordColumn state{QStringLiteral("state"), QStringLiteral("Estado"), {}, {}};
    state.format = read([](const PortfolioLoan& loan) { return loan.stateLabel; });
    // Always returns a colour, never nullopt, so every state cell is drawn as a pill.
    state.pill = [](const Json& row) -> std::optional<QColor> {
        return stateColor(PortfolioLoan::fromJson(row).stateLabel);
    };
    return {client, capital, balance, state};
}

} // namespace

// The binding is built with applyState as its callback; the repository pointer is kept for
// openContract.
PortfolioView::PortfolioView(Repository& repository, QWidget* parent)
    : QWidget(parent), m_repository(&repository), m_binding(this, [this] { applyState(); }) {
    setObjectName(QStringLiteral("portfolio"));
    // m_controller is the pointer bindController returns; load and applyState reach the controller
    // only through it.
    m_controller = m_binding.bindController(std::make_unique<PortfolioController>(repository));

    ListScreenFrame frame(this);
    QVBoxLayout* column = frame.column();

    auto* exportButton = kitButton(QStringLiteral("Exportar"), QStringLiteral("portfolio-export"),
                                   QStringLiteral("filled"));
    // Export writes nothing: it only shows an information dialog pointing to the reports area.
    connect(exportButton, &QPushButton::clicked, this, [this] {
        detached(showFeedbackDialog(DialogContext(this),
                                    QStringLiteral("Relatório disponível na área de relatórios."),
                                    {.kind = FeedbackKind::info,
                                     .success = std::nullopt,
                                     .title = QStringLiteral("Informação")}),
                 QStringLiteral("portfolio export"));
    });
    frame.addHeader(fluentIcon(QStringLiteral("Briefcase24Regular")),
                    QStringLiteral("Carteira de crédito"),
                    QStringLiteral("Contratos, exposição, saldos e desempenho da carteira."),
                    std::nullopt, {exportButton});
    // applyState writes m_tiles.at(0) to at(3) as capital, balance, overdue rate and active count,
    // so adding or reordering tiles here must be matched there. The balance tile's nullopt colour
    // follows the theme's primary colour.
    m_tiles = frame.addTiles(QStringLiteral("portfolio-tiles"),
                             {{"portfolio-tile-capital", QStringLiteral("Capital em carteira"),
                               "Money24Regular", activeTokens().status.success},
                              {"portfolio-tile-balance", QStringLiteral("Saldo por receber"),
                               "Wallet24Regular", std::nullopt},
                              {"portfolio-tile-overdue", QStringLiteral("Taxa de atraso"),
                               "Warning24Regular", activeTokens().status.warning},
                              {"portfolio-tile-active", QStringLiteral("Contratos activos"),
                               "DocumentText24Regular", activeTokens().status.info}});

    m_statusBox = new AppDropdownBox();
    m_statusBox->setObjectName(QStringLiteral("portfolio-status"));
    m_statusBox->setToolTip(QStringLiteral("Estado"));
    m_statusBox->setAccessibleName(QStringLiteral("Estado"));
    m_statusBox->addItem(QStringLiteral("Todos"), PortfolioLoan::allStates());
    m_statusBox->addItem(QStringLiteral("Activos"), PortfolioLoan::active());
    m_statusBox->addItem(QStringLiteral("Em atraso"), PortfolioLoan::overdue());
    m_statusBox->addItem(QStringLiteral("Liquidados"), PortfolioLoan::settled());
    m_statusBox->setFixedWidth(180);
    auto* clear = kitButton(QStringLiteral("Limpar"), QStringLiteral("portfolio-clear"),
                            QStringLiteral("outlined"));
    m_searchField =
        frame.addSearchRow({.name = QStringLiteral("portfolio-search"),
                            .placeholder = QStringLiteral("Pesquisar cliente ou contrato"),
                            .rowName = QStringLiteral("portfolio-filters"),
                            .filters = {m_statusBox, clear}});

    // The stretch pushes the 48×4 bar to the right, and the range 0–0 makes QProgressBar an
    // indeterminate busy bar. It stays hidden until applyState sees the controller refreshing.
    m_progress = new QWidget();
    auto* progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->addStretch(1);
    auto* spinner = new QProgressBar();
    spinner->setObjectName(QStringLiteral("portfolio-refreshing"));
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 4);
    progressRow->addWidget(spinner);
    m_progress->hide();
    column->addWidget(m_progress);

    m_model = new RecordTableModel(columns(), this);
    m_filter = new FoldedFilterProxy(this);
    m_filter->setSourceModel(m_model);
    // The model's rows are the loans' records, row for row (a row past them is one the table
    // is still letting go while it takes new loans).
    m_filter->setRowTest([this](int row) {
        if (row >= m_loans.size()) {
            return false;
        }
        return (m_status == PortfolioLoan::allStates() || m_loans.at(row).stateLabel == m_status) &&
               (m_search.isEmpty() || searchTextOf(row).contains(m_search));
    });
    m_table = frame.addTable(
        m_model,
        {.name = QStringLiteral("portfolio-table"), .widths = {0, 170, 170, 150}, .maxWidth = 1100},
        m_filter);
    column->addStretch(1);

    connect(m_table, &DataTable::retryRequested, this,
            [this] { detached(load(), QStringLiteral("portfolio load")); });
    // The text is lower-cased before the comparison, so changing "ana" to "Ana" leaves m_search
    // unchanged and skips the refilter.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString search = text.toLower();
        if (search != m_search) {
            m_search = search;
            m_filter->refilterRows();
        }
    });
    // Empty item data becomes allStates(), so m_status is never empty.
    connect(m_statusBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QString state = m_statusBox->itemData(index).toString();
        m_status = state.isEmpty() ? PortfolioLoan::allStates() : state;
        m_filter->refilterRows();
    });
    connect(clear, &QPushButton::clicked, this, &PortfolioView::clearFilters);

    // This lambda is handed to followTheme. It rebuilds the open icon in the current ink2 colour
    // and registers the row actions again, then repaints the viewport so the new icon shows.
    followTheme(this, [this] {
        const ThemeTokens& tokens = activeTokens();
        const QIcon open = iconOf(fluentIcon(QStringLiteral("Open24Regular")), tokens.ink2, 18);
        m_table->setRowActions(
            [this, open](int row) {
                QList<DataTableAction> actions;
                if (row < 0 || row >= m_loans.size()) {
                    return actions;
                }
                const PortfolioLoan loan = m_loans.at(row);
                actions.append({QStringLiteral("portfolio-row-open"), QString(),
                                QStringLiteral("Abrir contrato"), open, [this, loan] {
                                    detached(openContract(loan),
                                             QStringLiteral("portfolio contract"));
                                }});
                return actions;
            },
            QStringLiteral("Acções"), 1);
        m_table->view()->viewport()->update();
    });

    // Shows the controller's current state before the first load has finished.
    applyState();
    detached(load(), QStringLiteral("portfolio load"));
}

PortfolioView::~PortfolioView() {
    // Runs in the destructor body, before the QWidget base deletes the child widgets that
    // applyState writes to.
    m_binding.dispose();
}

QCoro::Task<bool> PortfolioView::load() {
    return m_controller->load();
}

void PortfolioView::clearFilters() {
    {
        // Blocking signals stops the clear and the index reset from each refiltering through their
        // handlers; the state is reset directly below and refiltered once.
        const QSignalBlocker searchBlocker(m_searchField);
        const QSignalBlocker statusBlocker(m_statusBox);
        m_searchField->clear();
        m_statusBox->setCurrentIndex(0);
    }
    m_search.clear();
    m_status = PortfolioLoan::allStates();
    m_filter->refilterRows();
}

void PortfolioView::applyState() {
    // Nothing is touched while the binding is not mounted.
    if (!m_binding.mounted()) {
        return;
    }
    const PortfolioController& c = *m_controller;
    // The figures come from all loans, not the filtered rows, so the tiles do not change when the
    // user searches or filters.
    const PortfolioFigures figures = portfolioFigures(c.loans());
    m_tiles.at(0)->setValue(moneyFigure(figures.principalCents));
    m_tiles.at(1)->setValue(moneyFigure(figures.balanceCents));
    m_tiles.at(2)->setValue(figures.overdueRateText());
    m_tiles.at(3)->setValue(figures.activeCountText());
    m_progress->setVisible(c.refreshing());

    // The table takes the loans as read only when the controller holds other loans.
    if (c.loans().constData() != m_loans.constData() || c.loans().size() != m_loans.size()) {
        m_loans = c.loans();
        // The cached search texts belong to the old rows; searchTextOf rebuilds the cache at the
        // new size.
        m_searchTexts.clear();
        m_model->setRows(c.records());
    }
    m_table->setState(
        tableStateOf(c, {.loading = QStringLiteral("A carregar contratos da carteira…"),
                         .empty = QStringLiteral("Nenhum contrato encontrado.")}));
}

const QString& PortfolioView::searchTextOf(int row) const {
    // A size mismatch resets every entry to nullopt. For 100 loans, the first call makes 100 empty
    // slots, and testing row 5 builds only that row's text. The row is not range-checked here; the
    // row test checks it first.
    if (m_searchTexts.size() != std::size_t(m_loans.size())) {
        m_searchTexts.assign(std::size_t(m_loans.size()), std::nullopt);
    }
    std::optional<QString>& text = m_searchTexts[std::size_t(row)];
    if (!text) {
        text = portfolioSearchText(m_loans.at(row));
    }
    return *text;
}

// The loan is taken by value, so the coroutine keeps its own id and code while the dialog is open.
QCoro::Task<> PortfolioView::openContract(PortfolioLoan loan) {
    return showLoanInstallments(this, m_repository, loan.id,
                                QStringLiteral("Contrato ") + loan.code, 720,
                                QStringLiteral("Informação"));
}
