/*
 * Builds the risk centre in two modes. The current portfolio shows an intro, four indicator cards,
 * the delay distribution and a filtered, paged exposures table. The client history uses a panel
 * that is created on entering that mode and deleted on leaving it. applyState() recomputes every
 * portfolio figure through a PortfolioRisk from m_rows and, once it has loaded, m_summary. The
 * filter and pager handlers only update m_band, m_priorityOnly, m_search or m_page and then call
 * it. The summary load, the analysis and the exceptional decision each guard this view with a
 * QPointer across their awaits.
 */
#include "features/risk/presentation/risk_center_view.h"

#include "core/async/detached.h"
#include "data/application/failure_message.h"
#include "features/risk/application/risk_commands.h"
#include "features/risk/domain/risk_observation.h"
#include "features/risk/domain/risk_texts.h"
#include "features/risk/presentation/client_history_panel.h"
#include "features/risk/presentation/risk_override_dialog.h"
#include "features/risk/presentation/risk_widgets.h"
#include "kit/app_dropdown.h"
#include "kit/data_table.h"
#include "kit/kit_button.h"
#include "kit/kit_text.h"
#include "kit/list_screen_frame.h"
#include "kit/operation_feedback.h"
#include "kit/page_title_row.h"
#include "kit/pager.h"
#include "kit/premium_dialog.h"
#include "kit/record_table_model.h"
#include "kit/wrap_layout.h"
#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Rows per table page. It is passed both to the table's visible row limit and to every riskPage()
// call, so the slice and the table height agree.
constexpr int kPageSize = 10;

// The colour of a row's delay.
QColor delayColor(const Json& row) {
    // Uses the same thresholds as RiskObservation::band(): more than 30 days takes the error
    // colour, 1 to 30 the warning colour, and 0 the primary colour. Unknown days take a muted ink,
    // falling back to ink2 when the scheme has no valid variant colour.
    const ThemeTokens& t = activeTokens();
    const std::optional<qint64> days = RiskObservation(row).daysPastDue();
    if (!days) {
        return t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.ink2;
    }
    if (*days > 30) {
        return t.scheme.error;
    }
    if (*days > 0) {
        return t.status.warningStrong;
    }
    return t.primary;
}

QList<RecordColumn> exposureColumns() {
    RecordColumn client{
        QStringLiteral("client_name"), QStringLiteral("Cliente / contrato"), {}, {}};
    // The first column shows the client name, with the contract code or the loan identifier as its
    // subtitle.
    client.format = [](const Json& row) { return riskRowValue(row, "client_name"); };
    client.subtitle = [](const Json& row) { return riskContract(row); };
    RecordColumn amount{
        QStringLiteral("balance_cents"), QStringLiteral("Capital em aberto"), {}, {}};
    amount.format = [](const Json& row) { return riskRowAmount(row); };
    RecordColumn delay{QStringLiteral("days_past_due"), QStringLiteral("Atraso"), {}, {}};
    delay.format = [](const Json& row) { return RiskObservation(row).band(); };
    delay.pill = [](const Json& row) -> std::optional<QColor> { return delayColor(row); };
    RecordColumn band{QStringLiteral("band"), QStringLiteral("Classificação"), {}, {}};
    band.format = [](const Json& row) { return riskRowValue(row, "band"); };
    RecordColumn alert{QStringLiteral("alert"), QStringLiteral("Sinal de alerta"), {}, {}};
    alert.format = [](const Json& row) { return riskAlertSignal(row); };
    return {client, amount, delay, band, alert};
}

QLabel* heading(const QString& text, const QString& name) {
    QLabel* label = kitLabel(text, 17, 600, activeTokens().ink);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QLabel* note(const QString& text, const QString& name) {
    QLabel* label = kitLabel(text, 13, 400, activeTokens().ink2);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// A card surface with 20 of inner space and its column.
QVBoxLayout* cardColumn(QFrame* card) {
    // Sets margins of 20 on every side and 10 between items; the indicator cards narrow the
    // spacing to 6 afterwards.
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    return column;
}

} // namespace

RiskCenterView::RiskCenterView(QList<Json> rows, Repository& repository, Reload onReload,
                               bool canDecide, QWidget* parent)
    : QWidget(parent), m_rows(std::move(rows)), m_repository(&repository),
      m_onReload(std::move(onReload)), m_canDecide(canDecide), m_band(RiskObservation::allBands()) {
    setObjectName(QStringLiteral("risk-centre"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    column->addWidget(new PageTitleRow(
        fluentIcon(QStringLiteral("ShieldError24Regular")), QStringLiteral("Central de risco"),
        QStringLiteral("Identifique sinais de alerta e acompanhe a qualidade do crédito.")));

    m_mode = riskChoiceBar(QStringLiteral("risk-mode"));
    m_mode->addTab(QStringLiteral("Carteira actual"));
    m_mode->addTab(QStringLiteral("Histórico de clientes"));
    column->addWidget(m_mode, 0, Qt::AlignLeft);
    // Tab 1 is history; any other index, tab 0 included, returns to the portfolio.
    connect(m_mode, &QTabBar::currentChanged, this, [this](int index) { setMode(index == 1); });

    m_portfolio = new QWidget();
    m_portfolio->setObjectName(QStringLiteral("risk-portfolio"));
    auto* portfolio = new QVBoxLayout(m_portfolio);
    portfolio->setContentsMargins(0, 0, 0, 0);
    portfolio->setSpacing(16);
    column->addWidget(m_portfolio);

    // What the figures stand on.
    QFrame* intro = riskCard(QStringLiteral("risk-portfolio-panel"));
    QVBoxLayout* introColumn = cardColumn(intro);
    m_heading = heading(QString(), QStringLiteral("risk-portfolio-heading"));
    m_headingText = note(QString(), QStringLiteral("risk-portfolio-text"));
    introColumn->addWidget(m_heading);
    introColumn->addWidget(m_headingText);
    portfolio->addWidget(intro);

    // The four indicator cards.
    m_cardsHost = new QWidget();
    m_cardsHost->setObjectName(QStringLiteral("risk-cards"));
    m_cardsGrid = new QGridLayout(m_cardsHost);
    m_cardsGrid->setContentsMargins(0, 0, 0, 0);
    m_cardsGrid->setSpacing(12);
    // The order of these four cards fixes the indexes that applyState() fills: 0 is capital, 1 is
    // PAR 30, 2 is PAR 90 and 3 is the priority count.
    const QList<std::pair<QString, QString>> cards{
        {QStringLiteral("Capital em aberto"), QStringLiteral("Soma dos saldos de capital")},
        {QStringLiteral("PAR > 30 dias"), QStringLiteral("Capital com atraso superior a 30 dias")},
        {QStringLiteral("PAR > 90 dias"), QStringLiteral("Capital com atraso superior a 90 dias")},
        {QStringLiteral("Atenção prioritária"),
         QStringLiteral("Atraso > 30 dias ou reestruturação")},
    };
    for (int i = 0; i < cards.size(); ++i) {
        QFrame* card = riskCard(QStringLiteral("risk-card-%1").arg(i));
        QVBoxLayout* cardLayout = cardColumn(card);
        cardLayout->setSpacing(6);
        QLabel* label = kitLabel(cards.at(i).first, 13, 500, activeTokens().ink2);
        QLabel* value = kitLabel(QString(), 26, 700, activeTokens().ink);
        value->setObjectName(QStringLiteral("risk-card-value-%1").arg(i));
        // A sum reads whole on one line: wrapped at its thousands point "1." and "008.761,95 MT"
        // read as two numbers.
        value->setWordWrap(false);
        QLabel* caption = kitLabel(cards.at(i).second, 12, 400, activeTokens().muted);
        caption->setWordWrap(true);
        cardLayout->addWidget(label);
        cardLayout->addWidget(value);
        cardLayout->addWidget(caption);
        m_cards.append(card);
        m_cardValues.append(value);
    }
    portfolio->addWidget(m_cardsHost);
    m_currencyNote = note(QString(), QStringLiteral("risk-currency-note"));
    portfolio->addWidget(m_currencyNote);
    // Placed once now, so the grid holds the cards before the first resize event.
    placeCards();

    // The delay distribution over all rows.
    QFrame* bands = riskCard(QStringLiteral("risk-bands-panel"));
    QVBoxLayout* bandsColumn = cardColumn(bands);
    bandsColumn->addWidget(
        heading(QStringLiteral("Distribuição por atraso"), QStringLiteral("risk-bands-heading")));
    bandsColumn->addWidget(note(
        QStringLiteral("PAR = capital em aberto dos contratos acima do limiar / capital total. Sem "
                       "dados completos, o indicador fica indisponível."),
        QStringLiteral("risk-bands-text")));
    for (int i = 0; i < RiskObservation::bands().size(); ++i) {
        auto* line = new QHBoxLayout();
        line->setSpacing(12);
        QLabel* label = kitLabel(RiskObservation::bands().at(i), 13, 500, activeTokens().ink);
        label->setFixedWidth(118);
        auto* bar = new QProgressBar();
        bar->setObjectName(QStringLiteral("risk-band-bar-%1").arg(i));
        bar->setTextVisible(false);
        // A range of 0 to 1 with value 0 shows an empty bar until applyState() sets the real
        // range; a range of 0 to 0 would turn the bar into a busy indicator.
        bar->setRange(0, 1);
        bar->setValue(0);
        QLabel* count = kitLabel(QStringLiteral("0"), 13, 600, activeTokens().ink,
                                 Qt::AlignRight | Qt::AlignVCenter);
        count->setObjectName(QStringLiteral("risk-band-count-%1").arg(i));
        count->setFixedWidth(40);
        line->addWidget(label);
        line->addWidget(bar, 1);
        line->addWidget(count);
        bandsColumn->addLayout(line);
        m_bandBars.append(bar);
        m_bandCounts.append(count);
    }
    portfolio->addWidget(bands);

    // The exposures: filters, one page of the table, the count and the pager.
    QFrame* loans = riskCard(QStringLiteral("risk-loans-panel"));
    QVBoxLayout* loansColumn = cardColumn(loans);
    loansColumn->setSpacing(12);
    loansColumn->addWidget(heading(QStringLiteral("Exposições em acompanhamento"),
                                   QStringLiteral("risk-loans-heading")));
    auto* filters = new QWidget();
    filters->setObjectName(QStringLiteral("risk-filters"));
    auto* flow = new WrapLayout(filters, 12, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    m_search = listSearchField(QStringLiteral("risk-search"),
                               QStringLiteral("Pesquisar cliente ou contrato"), 320);
    m_bandBox = new AppDropdownBox();
    m_bandBox->setObjectName(QStringLiteral("risk-band"));
    m_bandBox->setToolTip(QStringLiteral("Faixa de atraso"));
    m_bandBox->setAccessibleName(QStringLiteral("Faixa de atraso"));
    // Each item's data is its own label, and "Todas" is item 0, which clearFilters() relies on
    // when it resets the index.
    m_bandBox->addItem(RiskObservation::allBands(), RiskObservation::allBands());
    for (const QString& band : RiskObservation::bands()) {
        m_bandBox->addItem(band, band);
    }
    m_bandBox->setMaximumWidth(210);
    m_bandBox->setMinimumWidth(180);
    m_priority = kitChip(QStringLiteral("Apenas prioritários"), QStringLiteral("risk-priority"));
    auto* clear = new QPushButton(QStringLiteral("Limpar filtros"));
    clear->setObjectName(QStringLiteral("risk-clear"));
    clear->setProperty("kind", QStringLiteral("subtle"));
    flow->addWidget(m_search);
    flow->addWidget(m_bandBox);
    flow->addWidget(m_priority);
    flow->addWidget(clear);
    loansColumn->addWidget(filters);

    m_model = new RecordTableModel(exposureColumns(), this);
    m_table = new DataTable();
    m_table->setObjectName(QStringLiteral("risk-table"));
    m_table->setModel(m_model);
    m_table->setFramed(false);
    m_table->setRowHeight(56);
    m_table->setVisibleRowLimit(kPageSize);
    m_table->setColumnWidths({0, 160, 170, 140, 220});
    m_table->setCellInset(7);
    loansColumn->addWidget(m_table);
    m_empty = kitLabel(QString(), 14, 500, activeTokens().muted, Qt::AlignCenter);
    m_empty->setObjectName(QStringLiteral("risk-empty"));
    m_empty->setMinimumHeight(80);
    loansColumn->addWidget(m_empty);

    auto* footer = new QHBoxLayout();
    m_results = note(QString(), QStringLiteral("risk-results"));
    m_results->setWordWrap(false);
    m_pager = new Pager(QStringLiteral("risk"));
    m_pager->previousButton()->setToolTip(QStringLiteral("Página anterior"));
    m_pager->nextButton()->setToolTip(QStringLiteral("Página seguinte"));
    footer->addWidget(m_results, 1);
    footer->addWidget(m_pager);
    loansColumn->addLayout(footer);
    portfolio->addWidget(loans);
    column->addStretch(1);

    // Every filter change goes back to page 0 through filtersChanged().
    connect(m_search, &QLineEdit::textChanged, this, &RiskCenterView::filtersChanged);
    connect(m_bandBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QString band = m_bandBox->itemData(index).toString();
        // An index without data, such as -1 when the box is emptied, reads as "Todas".
        m_band = band.isEmpty() ? RiskObservation::allBands() : band;
        filtersChanged();
    });
    connect(m_priority, &QPushButton::toggled, this, [this](bool on) {
        m_priorityOnly = on;
        filtersChanged();
    });
    connect(clear, &QPushButton::clicked, this, &RiskCenterView::clearFilters);
    connect(m_pager, &Pager::previousRequested, this, [this] {
        // Steps from the page actually shown, as riskPage() clamps it, not from the stored m_page.
        // With 23 rows and m_page 5, page 2 is shown and previous goes to 1. A step below 0 or
        // past the end is clamped again in applyState().
        m_page = riskPage(m_filtered.size(), m_page, kPageSize).shown - 1;
        applyState();
    });
    connect(m_pager, &Pager::nextRequested, this, [this] {
        m_page = riskPage(m_filtered.size(), m_page, kPageSize).shown + 1;
        applyState();
    });

    // Details are offered only for rows of the current page. The row is copied into the analysis
    // task, so later filter changes don't affect the dialog it opens.
    m_table->setDetailsAction(
        QStringLiteral("risk-row-details"), QStringLiteral("Ver análise de risco"),
        QStringLiteral("Análise"), [this](int row) { return row >= 0 && row < m_visible.size(); },
        [this](int row) { detached(details(m_visible.at(row)), QStringLiteral("risk analysis")); });

    // The indicators first come from the rows alone; applyState() runs again with m_summary once
    // the summary arrives.
    applyState();
    detached(loadPortfolioSummary(), QStringLiteral("risk summary"));
}

void RiskCenterView::setRows(QList<Json> rows) {
    // Identical rows return early and keep the page; new rows go back to page 0 but keep the
    // filters.
    if (rows == m_rows) {
        return;
    }
    m_rows = std::move(rows);
    m_page = 0;
    applyState();
}

QCoro::Task<> RiskCenterView::loadPortfolioSummary() {
    QPointer<RiskCenterView> self(this);
    try {
        std::optional<PortfolioSummary> summary =
            co_await RiskCommands(*m_repository).portfolioSummary();
        // A reply without a summary keeps whatever m_summary held, and a failure leaves it unset,
        // so the indicators stay on the rows.
        if (self && summary) {
            m_summary = summary;
            applyState();
        }
    } catch (const std::exception&) {
        // Without a summary the indicators come from the rows.
    }
}

void RiskCenterView::setMode(bool history) {
    if (history == showingHistory()) {
        return;
    }
    if (history) {
        // The panel fetches its list on construction. Its decision callback passes a row that
        // holds only client_id, which is all override() reads from a row.
        m_history = new ClientHistoryPanel(
            *m_repository,
            [this](QString clientId) {
                detached(override(Json{{"client_id", ss(clientId)}}),
                         QStringLiteral("risk decision"));
            },
            m_canDecide, this);
        // Index 2 places the panel right after the title row and the mode bar, ahead of the hidden
        // portfolio.
        static_cast<QVBoxLayout*>(layout())->insertWidget(2, m_history);
    } else {
        // The panel reads anew each time the mode is entered.
        delete m_history.data();
    }
    // The portfolio is hidden, not deleted, while history shows, so its filters and page survive
    // the switch.
    m_portfolio->setVisible(!history);
}

void RiskCenterView::filtersChanged() {
    m_page = 0;
    applyState();
}

void RiskCenterView::clearFilters() {
    {
        // The blockers keep each of the three resets from running filtersChanged(); the members
        // are then set directly and the state is applied once.
        const QSignalBlocker searchBlocker(m_search);
        const QSignalBlocker bandBlocker(m_bandBox);
        const QSignalBlocker priorityBlocker(m_priority);
        m_search->clear();
        m_bandBox->setCurrentIndex(0);
        m_priority->setChecked(false);
    }
    m_band = RiskObservation::allBands();
    m_priorityOnly = false;
    filtersChanged();
}

// Each resize places the cards again for the new width.
void RiskCenterView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCards();
}

void RiskCenterView::placeCards() {
    const int available = width();
    const int perLine = available >= 900 ? 4 : (available >= 500 ? 2 : 1);
    // The cards are laid out again only when the count per line changes.
    if (perLine == m_cardsPerLine) {
        return;
    }
    m_cardsPerLine = perLine;
    for (QWidget* card : m_cards) {
        m_cardsGrid->removeWidget(card);
    }
    for (int i = 0; i < m_cards.size(); ++i) {
        m_cardsGrid->addWidget(m_cards.at(i), i / perLine, i % perLine);
    }
    // Columns beyond the current count get no stretch, so they take no space after a switch from
    // four cards to fewer.
    for (int c = 0; c < 4; ++c) {
        m_cardsGrid->setColumnStretch(c, c < perLine ? 1 : 0);
    }
}

void RiskCenterView::applyState() {
    // PortfolioRisk keeps a reference to m_rows, so it lives only inside this call; the default
    // currency argument applies.
    const PortfolioRisk risk(m_rows, m_summary);
    // A single row with demo set to true is enough to mark the whole screen as a demonstration.
    const bool demo = std::any_of(m_rows.begin(), m_rows.end(), [](const Json& row) {
        const Json& value = member(row, "demo");
        return value.is_boolean() && value.get<bool>();
    });
    m_heading->setText(demo ? QStringLiteral("Ambiente de demonstração · dados fictícios")
                            : QStringLiteral("Monitorização interna"));
    m_headingText->setText(
        QStringLiteral("Indicadores dos %1 registos carregados, antes dos filtros. Não "
                       "representam necessariamente a carteira completa nem uma consulta a uma "
                       "central externa.")
            .arg(m_rows.size()));
    m_cardValues.at(0)->setText(risk.outstandingLabel());
    m_cardValues.at(1)->setText(risk.par30());
    m_cardValues.at(2)->setText(risk.par90());
    m_cardValues.at(3)->setText(QString::number(risk.priorityCount()));
    const QString currencyNote = risk.otherCurrenciesNote();
    m_currencyNote->setText(currencyNote);
    // The currency note shows only when some row or summary entry was left out of the sums.
    m_currencyNote->setVisible(!currencyNote.isEmpty());

    const QList<int> counts = risk.bandCounts();
    for (int i = 0; i < counts.size(); ++i) {
        // The bars share the total row count as their maximum, floored at 1, so an empty list
        // still gives a range of 0 to 1 rather than a busy bar.
        m_bandBars.at(i)->setRange(0, std::max<int>(1, int(m_rows.size())));
        m_bandBars.at(i)->setValue(counts.at(i));
        m_bandCounts.at(i)->setText(QString::number(counts.at(i)));
    }

    // The query is trimmed and lower-cased here because RiskObservation::matches() compares it, as
    // given, against lower-cased text.
    m_filtered = risk.filtered(m_band, m_priorityOnly, m_search->text().trimmed().toLower());
    // m_page is clamped only in this copy: with 23 rows, page 2 shows rows 20 to 22 even when
    // m_page is larger.
    const RiskPage page = riskPage(m_filtered.size(), m_page, kPageSize);
    m_visible = m_filtered.mid(page.first, page.count);
    m_model->setRows(m_visible);
    const bool none = m_filtered.isEmpty();
    m_table->setVisible(!none);
    m_empty->setVisible(none);
    // The message tells an empty load apart from filters that exclude every row.
    m_empty->setText(m_rows.isEmpty() ? QStringLiteral("Sem avaliações de risco disponíveis")
                                      : QStringLiteral("Nenhum resultado para os filtros "
                                                       "seleccionados"));
    // The count covers every filtered row, not only the current page.
    m_results->setText(riskResultsText(m_filtered.size()));
    m_pager->setPageText(page.text());
    m_pager->setEnabledWays(page.hasPrevious(), page.hasNext());
}

QCoro::Task<> RiskCenterView::details(Json row) {
    QPointer<RiskCenterView> self(this);
    const QString clientId = textForm(member(row, "client_id"));
    std::optional<Json> explanation;
    // No client_id means no explanation request and no decision button. A failed request opens the
    // analysis with the row fields only.
    if (!clientId.isEmpty()) {
        try {
            explanation = co_await RiskCommands(*m_repository).explain(clientId);
        } catch (const std::exception&) {
            // The analysis opens without the explanation.
        }
    }
    // The view may be gone after the request, and nothing is built then.
    if (!self) {
        co_return;
    }
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(new DetailFields(riskAnalysisFields(row, explanation)));
    QLabel* caveat = kitLabel(
        QStringLiteral("A pontuação depende do modelo de origem. As faixas de atraso são "
                       "operacionais e não substituem a avaliação de crédito ou a classificação "
                       "regulamentar."),
        12, 400, activeTokens().ink2);
    caveat->setObjectName(QStringLiteral("risk-analysis-note"));
    caveat->setWordWrap(true);
    column->addWidget(caveat);

    QList<QWidget*> actions;
    QPushButton* decide = nullptr;
    // The decision only for a client the back end can name, and only for a role that may decide.
    if (!clientId.isEmpty() && m_canDecide) {
        decide = new QPushButton(QStringLiteral("Decisão excepcional"));
        decide->setObjectName(QStringLiteral("risk-analysis-decide"));
        actions.append(decide);
    }
    auto* close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("risk-analysis-close"));
    close->setProperty("kind", QStringLiteral("filled"));
    actions.append(close);
    // The dialog answers "decide" from the decision button and a null value from close, and the
    // check after the await tells the two apart.
    auto* dialog = new PremiumDialog(
        DialogContext(this), QStringLiteral("Análise de risco"), body, actions,
        QStringLiteral("Avaliação de risco · ") + riskRowValue(row, "client_name"),
        fluentIcon(QStringLiteral("ShieldError24Regular")), 760);
    dialog->setObjectName(QStringLiteral("risk-analysis"));
    if (decide) {
        connect(decide, &QPushButton::clicked, dialog,
                [dialog] { dialog->closeWith(QStringLiteral("decide")); });
    }
    connect(close, &QPushButton::clicked, dialog, [dialog] { dialog->closeWith(QVariant()); });
    const QVariant answer = co_await showPremiumDialog(dialog);
    // The decision runs after the analysis has closed, with the same row, and override() checks
    // the id and the role again.
    if (self && answer.toString() == QLatin1String("decide")) {
        co_await override(row);
    }
}

QCoro::Task<> RiskCenterView::override(Json row) {
    QPointer<RiskCenterView> self(this);
    const QString clientId = textForm(member(row, "client_id"));
    // The history panel calls this too, so the id and the role are checked here as well.
    if (clientId.isEmpty() || !m_canDecide) {
        co_return;
    }
    auto* dialog = new RiskOverrideDialog(DialogContext(this));
    QPointer<RiskOverrideDialog> open(dialog);
    QString decision;
    QString reason;
    QString expiry;
    // The answers are read as the dialog finishes, into locals of this coroutine frame that
    // outlive the await below.
    connect(dialog, &QDialog::finished, dialog, [&, dialog] {
        decision = dialog->decision();
        reason = dialog->reason();
        expiry = dialog->expiryDate();
    });
    const int result = co_await presentDialog(dialog);
    // A cancelled dialog, or a view deleted while the dialog was open, sends nothing.
    if (result != QDialog::Accepted || !self) {
        co_return;
    }
    // Once sent, the write and the reload run to their end even if the screen goes.
    Repository* repository = m_repository;
    // Both copies are taken before the first await, so neither is read through this afterwards.
    const Reload reload = m_onReload;
    std::optional<QString> failed;
    // A failure of either the write or the reload ends in the same error dialog.
    try {
        co_await RiskCommands(*repository).override(clientId, decision, expiry, reason);
        if (reload) {
            co_await reload();
        }
    } catch (const std::exception& failure) {
        failed = failureText(failure);
    }
    if (failed) {
        // The feedback dialogs need the view as their context, so they are skipped when it is
        // gone.
        if (self) {
            co_await showFeedbackDialog(DialogContext(self.data()), *failed,
                                        {.kind = FeedbackKind::error,
                                         .success = false,
                                         .title = QStringLiteral("Decisão não guardada")});
        }
        co_return;
    }
    if (self) {
        co_await showFeedbackDialog(
            DialogContext(self.data()),
            QStringLiteral("A decisão excepcional foi registada com auditoria."),
            {.kind = FeedbackKind::success,
             .success = true,
             .title = QStringLiteral("Decisão de risco guardada")});
    }
}
