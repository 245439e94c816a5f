/*
 * Builds the client history panel as three exclusive states: a failure card with a retry, a
 * spinner, and the content. The content is filled from the list that load() fetches through
 * RiskCommands. load() and every filter change end in applyState(), which picks the visible state
 * from m_error and m_rows and rebuilds m_shown and the table model together, so a table row index
 * always points into m_shown. The constructor calls applyState() before it starts load(), so the
 * spinner shows until the first reply.
 */
#include "features/risk/presentation/client_history_panel.h"

#include "core/async/detached.h"
#include "core/domain/failures.h"
#include "data/application/failure_message.h"
#include "features/risk/application/risk_commands.h"
#include "features/risk/presentation/risk_widgets.h"
#include "kit/data_table.h"
#include "kit/failure_notice.h"
#include "kit/kit_text.h"
#include "kit/list_screen_frame.h"
#include "kit/record_table_model.h"
#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Each column reads its text from a ClientRisk built over the row; the seven columns line up with
// the seven widths set on the table below.
QList<RecordColumn> historyColumns() {
    RecordColumn client{QStringLiteral("name"), QStringLiteral("Cliente"), {}, {}};
    client.format = [](const Json& row) { return ClientRisk(row).name(); };
    client.subtitle = [](const Json& row) { return ClientRisk(row).code(); };
    RecordColumn risk{QStringLiteral("riskClass"), QStringLiteral("Classificação"), {}, {}};
    risk.format = [](const Json& row) { return ClientRisk(row).classLabel(); };
    risk.pill = [](const Json& row) -> std::optional<QColor> {
        // A class without a colour of its own falls back to the theme's outline colour, so every
        // class gets a pill.
        return clientRiskColor(ClientRisk(row).riskClass()).value_or(activeTokens().scheme.outline);
    };
    RecordColumn score{QStringLiteral("score"), QStringLiteral("Pontuação"), {}, {}};
    score.format = [](const Json& row) { return ClientRisk(row).scoreText(); };
    RecordColumn loans{QStringLiteral("loans"), QStringLiteral("Créditos"), {}, {}};
    loans.format = [](const Json& row) { return ClientRisk(row).loansText(); };
    RecordColumn worst{QStringLiteral("maxDaysLate"), QStringLiteral("Pior atraso"), {}, {}};
    worst.format = [](const Json& row) { return ClientRisk(row).worstDelayText(); };
    RecordColumn now{
        QStringLiteral("currentDaysOverdue"), QStringLiteral("Em atraso agora"), {}, {}};
    now.format = [](const Json& row) { return ClientRisk(row).overdueNowText(); };
    RecordColumn reasons{QStringLiteral("reasons"), QStringLiteral("Motivos"), {}, {}};
    reasons.format = [](const Json& row) { return ClientRisk(row).reasonsText(); };
    return {client, risk, score, loans, worst, now, reasons};
}

} // namespace

ClientHistoryPanel::ClientHistoryPanel(Repository& repository,
                                       std::function<void(QString)> onOverride, bool canDecide,
                                       QWidget* parent)
    : QWidget(parent), m_repository(&repository), m_onOverride(std::move(onOverride)),
      m_canDecide(canDecide) {
    setObjectName(QStringLiteral("risk-history"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The failure: what failed, why, and the retry.
    auto* failureCard = riskCard(QStringLiteral("risk-history-failure"));
    auto* failureColumn = new QVBoxLayout(failureCard);
    failureColumn->setContentsMargins(20, 20, 20, 20);
    auto* notice = new FailureNotice(FailureNotice::Shape::stacked, failureCard);
    notice->setMessage(QStringLiteral("Não foi possível carregar o histórico de clientes."));
    notice->setPartNames(QStringLiteral("risk-history-failure-text"),
                         QStringLiteral("risk-history-retry"));
    m_failureDetail = kitLabel(QString(), 12, 400, activeTokens().muted, Qt::AlignCenter);
    m_failureDetail->setObjectName(QStringLiteral("risk-history-failure-detail"));
    m_failureDetail->setWordWrap(true);
    failureColumn->addWidget(notice);
    failureColumn->addWidget(m_failureDetail);
    // The retry runs load() detached. load() clears the error first, so the spinner shows again
    // while no rows have been loaded yet.
    connect(notice, &FailureNotice::retryRequested, this,
            [this] { detached(load(), QStringLiteral("risk history load")); });
    m_failure = failureCard;
    column->addWidget(m_failure);

    m_loading = riskSpinner(QStringLiteral("risk-history-loading"));
    column->addWidget(m_loading);

    m_content = new QWidget();
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    auto* intro = riskCard(QStringLiteral("risk-history-intro"));
    auto* introColumn = new QVBoxLayout(intro);
    introColumn->setContentsMargins(16, 14, 16, 14);
    auto* introText = kitLabel(
        QStringLiteral("Comportamento de cada cliente em todos os créditos que teve na "
                       "instituição: atrasos, abates, reestruturações e estornos, mesmo em "
                       "créditos já liquidados. Complementa a consulta à Central de Registo de "
                       "Crédito do Banco de Moçambique, que mostra dívidas noutras instituições."),
        12, 400, activeTokens().ink2);
    introText->setWordWrap(true);
    introColumn->addWidget(introText);
    content->addWidget(intro);

    m_chips = riskChoiceBar(QStringLiteral("risk-history-classes"));
    // The chips follow the order of riskClassChips(), and both the index lookup in the
    // currentChanged handler and the chip texts in applyState() rely on that order.
    for (const RiskClassChip& chip : riskClassChips()) {
        m_chips->addTab(chip.label);
    }
    content->addWidget(m_chips, 0, Qt::AlignLeft);

    m_search = listSearchField(QStringLiteral("risk-history-search"),
                               QStringLiteral("Pesquisar cliente"), 320);
    content->addWidget(m_search, 0, Qt::AlignLeft);

    m_none = kitLabel(QStringLiteral("Nenhum cliente nesta classificação."), 14, 500,
                      activeTokens().muted, Qt::AlignCenter);
    m_none->setObjectName(QStringLiteral("risk-history-none"));
    content->addWidget(m_none);

    m_model = new RecordTableModel(historyColumns(), this);
    m_table = new DataTable();
    m_table->setObjectName(QStringLiteral("risk-history-table"));
    m_table->setModel(m_model);
    m_table->setRowHeight(72);
    m_table->setVisibleRowLimit(10);
    m_table->setColumnWidths({220, 150, 110, 150, 120, 180, 320});
    m_table->setCellInset(7);
    m_table->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    content->addWidget(m_table);
    column->addWidget(m_content);
    column->addStretch(1);

    // An index outside the chips, such as -1 from an emptied tab bar, leaves the class unchanged.
    connect(m_chips, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < riskClassChips().size()) {
            m_class = riskClassChips().at(index).key;
            applyState();
        }
    });
    connect(m_search, &QLineEdit::textChanged, this, [this] { applyState(); });

    // The row actions capture the icon built for the current theme, so they are set again inside
    // this callback and the viewport is repainted to show them.
    followTheme(this, [this] {
        const QIcon decide =
            iconOf(fluentIcon(QStringLiteral("Gavel24Regular")), activeTokens().ink2, 18);
        m_table->setRowActions(
            [this, decide](int row) {
                QList<DataTableAction> actions;
                // Only a role that may decide, and only for a client the back end can name.
                if (!m_canDecide || row < 0 || row >= m_shown.size() ||
                    m_shown.at(row).clientId().isEmpty()) {
                    return actions;
                }
                // The id is copied into the action, so it stays valid after a later filter
                // rebuilds m_shown.
                const QString id = m_shown.at(row).clientId();
                actions.append({QStringLiteral("risk-history-decide"), QString(),
                                QStringLiteral("Decisão excepcional de risco"), decide,
                                [this, id] { m_onOverride(id); }});
                return actions;
            },
            QStringLiteral("Acções"), 1);
        m_table->view()->viewport()->update();
    });

    // Shows the spinner at once, because m_rows holds no list yet, before the first fetch starts.
    applyState();
    detached(load(), QStringLiteral("risk history load"));
}

// A status of 0 with "Error 404" in the text still yields the back-end message; any other failure
// shows as given.
QString ClientHistoryPanel::failureDetail(const QString& error, int status) {
    // The transport words a 404 in Portuguese, so its status tells it too.
    if (status == 404 || error.contains(QLatin1String("404")) ||
        error.toLower().contains(QLatin1String("not found"))) {
        return QStringLiteral("O servidor ainda não tem este relatório. Publique a versão nova do "
                              "backend.");
    }
    return error;
}

QCoro::Task<> ClientHistoryPanel::load() {
    // The panel can be deleted while the request is pending, for instance when the risk centre
    // leaves history mode, so every step after a co_await checks this pointer first.
    QPointer<ClientHistoryPanel> self(this);
    m_error.reset();
    applyState();
    try {
        QList<ClientRisk> rows = co_await RiskCommands(*m_repository).clientHistory();
        if (!self) {
            co_return;
        }
        // A failed request leaves earlier rows in place; m_error alone then hides them behind the
        // failure card.
        m_rows = std::move(rows);
    } catch (const std::exception& error) {
        if (!self) {
            co_return;
        }
        m_error = failureText(error);
        const auto* api = dynamic_cast<const ApiFailure*>(&error);
        // Only an ApiFailure carries a status. Any other exception records 0, which leaves
        // failureDetail() to judge by the text alone.
        m_errorStatus = api ? api->status() : 0;
    }
    applyState();
}

void ClientHistoryPanel::applyState() {
    const bool failed = m_error.has_value();
    m_failure->setVisible(failed);
    m_failureDetail->setText(failed ? failureDetail(*m_error, m_errorStatus) : QString());
    // Exactly one of failure, spinner and content is visible: the spinner shows only while there
    // is neither an error nor a list.
    m_loading->setVisible(!failed && !m_rows);
    m_content->setVisible(!failed && m_rows);
    if (!m_rows) {
        return;
    }
    // Chip counts come from every loaded row, not from the filtered ones.
    for (int i = 0; i < riskClassChips().size(); ++i) {
        m_chips->setTabText(i, riskClassChipText(riskClassChips().at(i), *m_rows));
    }
    // m_shown and the model's rows are filled in the same order, so table row i is m_shown[i] for
    // the row actions.
    m_shown.clear();
    QList<Json> rows;
    for (const ClientRisk& row : *m_rows) {
        if (riskClassPasses(m_class, row) && row.matches(m_search->text())) {
            m_shown.append(row);
            rows.append(row.row());
        }
    }
    m_model->setRows(std::move(rows));
    // An empty result swaps the table for the "Nenhum cliente" message.
    m_none->setVisible(m_shown.isEmpty());
    m_table->setVisible(!m_shown.isEmpty());
}
