/*
 * Shows the earnings report for a chosen period: a headline card with the net result, then
 * sections of tiles for income, expenses, money movement and amounts still to be received. The
 * view owns a FinanceController through a ControllerBinding. load asks it for the earnings of the
 * checked period's date range, and each controller change calls applyState. applyState picks the
 * failure, loading or content page and then applyFigures, which fills the tiles from the
 * controller's earnings JSON. Tiles are made once per member key in section; expense categories
 * get tiles added or removed on each update.
 */
#include "features/finance/presentation/earnings_view.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "theme/widgets/tolvenar_progress_indicator.h"
#include "core/async/detached.h"
#include "core/domain/clock.h"
#include "core/domain/figures.h"
#include "core/domain/formatters.h"
#include "core/domain/money.h"
#include "kit/elided_label.h"
#include "kit/failure_notice.h"
#include "kit/icon_view.h"
#include "kit/kit_button.h"
#include "kit/kit_text.h"
#include "kit/metric_tile.h"
#include "kit/responsive_header.h"
#include "kit/wrap_layout.h"
#include "features/finance/application/finance_controller.h"
#include "features/finance/domain/finance_areas.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Used only for the zero value that tiles show before the first figures arrive.
QString moneyText(qint64 cents) {
    return Money(cents).toString();
}

// Labels wrap by default; the range label turns wrapping off afterwards.
QLabel* text(const QString& value, const TextStyle& style, const QColor& color, const char* name) {
    QLabel* label = kitLabel(value, style.size, style.weight, color,
                             Qt::AlignLeft | Qt::AlignVCenter, style.letterSpacing);
    label->setObjectName(QString::fromUtf8(name));
    label->setWordWrap(true);
    return label;
}

} // namespace

EarningsView::EarningsView(ScreenHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("earnings"));
    const ThemeTokens& t = activeTokens();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    const FinanceSpec& spec = financeSpec(FinanceArea::earnings);
    auto* icon = new IconView(fluentIcon(spec.icon), 30);
    auto* titles = new QWidget();
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(2);
    titleColumn->addWidget(
        text(spec.title, t.text.headlineSmall, t.text.headlineSmall.color, "earnings-title"));
    titleColumn->addWidget(
        text(spec.description, t.text.bodyMedium, t.muted, "earnings-description"));
    m_refresh = kitButton(QStringLiteral("Actualizar"), QStringLiteral("earnings-refresh"),
                          QStringLiteral("outlined"));
    column->addWidget(new ResponsiveHeader(icon, titles, {m_refresh}, 560));

    auto* chips = new QWidget();
    auto* chipRow = new WrapLayout(chips, 8, 8);
    chipRow->setContentsMargins(0, 0, 0, 0);
    m_chips = new QButtonGroup(this);
    m_chips->setExclusive(true);
    // Each chip's id is its index in earningsPeriods, so idClicked can map back with value(id).
    for (int i = 0; i < earningsPeriods().size(); ++i) {
        QPushButton* chip =
            kitButton(earningsPeriodLabel(earningsPeriods().at(i)),
                      QStringLiteral("earnings-period-%1").arg(i), QStringLiteral("outlined"));
        chip->setCheckable(true);
        m_chips->addButton(chip, i);
        chipRow->addWidget(chip);
    }
    m_chips->button(0)->setChecked(true);
    m_range = text(QString(), t.text.bodySmall, t.muted, "earnings-range");
    m_range->setWordWrap(false);
    chipRow->addWidget(m_range);
    column->addWidget(chips);

    m_body = new QStackedWidget();
    m_failure = new FailureNotice(FailureNotice::Shape::stacked);
    m_failure->setObjectName(QStringLiteral("earnings-failure"));
    m_failure->setMessage(QStringLiteral("Não foi possível calcular os ganhos."));
    m_failure->setPartNames(QStringLiteral("earnings-failure-text"),
                            QStringLiteral("earnings-retry"));
    m_failureDetail = text(QString(), t.text.bodySmall, t.muted, "earnings-failure-detail");
    m_failureDetail->setAlignment(Qt::AlignCenter);
    // The detail text goes into the notice's box layout at index 1, and only when that layout is a
    // box layout.
    if (auto* box = qobject_cast<QBoxLayout*>(m_failure->layout())) {
        box->insertWidget(1, m_failureDetail);
    }
    // The body pages are the failure notice, the loading row and the content; applyState switches
    // between them.
    m_body->addWidget(m_failure);

    m_loading = new QWidget();
    m_loading->setObjectName(QStringLiteral("earnings-loading"));
    auto* loadingRow = new QHBoxLayout(m_loading);
    loadingRow->addStretch(1);
    loadingRow->addWidget(new TolvenarProgressIndicator(24));
    loadingRow->addStretch(1);
    m_body->addWidget(m_loading);

    m_content = new QWidget();
    m_content->setObjectName(QStringLiteral("earnings-content"));
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(20);
    auto* headline = new QFrame();
    headline->setProperty("card", true);
    headline->setObjectName(QStringLiteral("earnings-headline"));
    auto* headlineColumn = new QVBoxLayout(headline);
    headlineColumn->setContentsMargins(20, 18, 20, 18);
    headlineColumn->setSpacing(4);
    m_headlineLabel = text(QString(), t.text.titleMedium, t.ink2, "earnings-headline-label");
    m_headlineValue = kitLabel(QString(), 30, QFont::Bold, t.ink);
    m_headlineValue->setObjectName(QStringLiteral("earnings-headline-value"));
    m_headlineDetail = text(QString(), t.text.bodySmall, t.muted, "earnings-headline-detail");
    headlineColumn->addWidget(m_headlineLabel);
    headlineColumn->addWidget(m_headlineValue);
    headlineColumn->addWidget(m_headlineDetail);
    content->addWidget(headline);
    content->addWidget(
        section(QStringLiteral("De onde vem o ganho"),
                QStringLiteral("Só conta o que o cliente já pagou. Pagamentos estornados já não "
                               "entram."),
                {"interestCents", "lateInterestCents", "penaltyCents", "otherIncomeCents"}));
    content->addWidget(section(QStringLiteral("Para onde vai o dinheiro (despesas)"),
                               QStringLiteral("Energia, água, salários e outras despesas "
                                              "registadas em Financeiro › Despesas."),
                               {"expensesCents"}, &m_expenses));
    content->addWidget(section(
        QStringLiteral("Movimento do dinheiro (não é ganho)"),
        QStringLiteral("O capital emprestado e devolvido entra e sai das contas, mas não é lucro."),
        {"collectedCents", "principalRecoveredCents", "disbursedCents", "reversedCents",
         "adjustmentsCents", "balanceCents"}));
    content->addWidget(section(
        QStringLiteral("Ainda por receber (toda a carteira)"),
        QStringLiteral("Valores das prestações em aberto. Viram ganho quando o cliente pagar."),
        {"pendingInterestCents", "pendingPrincipalCents"}));
    m_body->addWidget(m_content);
    column->addWidget(m_body);
    column->addStretch(1);

    // Refresh and retry both start load without awaiting it; the controller's state changes drive
    // the view from there.
    connect(m_refresh, &QPushButton::clicked, this,
            [this] { detached(load(), QStringLiteral("earnings load")); });
    connect(m_failure, &FailureNotice::retryRequested, this,
            [this] { detached(load(), QStringLiteral("earnings load")); });
    connect(m_chips, &QButtonGroup::idClicked, this,
            [this](int id) { choose(earningsPeriods().value(id)); });
    // The headline colour depends on the theme tokens, so a theme change re-applies the figures as
    // well as the icons.
    followTheme(this, [this, icon] {
        const ThemeTokens& tokens = activeTokens();
        m_refresh->setIcon(
            iconOf(fluentIcon(QStringLiteral("ArrowClockwise24Regular")), tokens.ink, 18));
        icon->setColor(tokens.primary);
        applyFigures();
    });

    // The binding is made before the controller because applyState checks it first; the first
    // applyState runs before the initial load starts.
    m_binding = std::make_unique<ControllerBinding>(this, [this] { applyState(); });
    m_controller = m_binding->bindController(std::make_unique<FinanceController>(host.api()));
    applyState();
    detached(load(), QStringLiteral("earnings load"));
}

EarningsView::~EarningsView() {
    // Runs before the view's members are destroyed, so the binding is disposed while they still
    // exist.
    m_binding->dispose();
}

QWidget* EarningsView::section(const QString& title, const QString& subtitle,
                               QList<const char*> members, WrapLayout** flow) {
    // A key missing from this table gets a tile with an empty label.
    static const QHash<QString, QString> labels{
        {QStringLiteral("interestCents"), QStringLiteral("Juros recebidos")},
        {QStringLiteral("lateInterestCents"), QStringLiteral("Juros de mora")},
        {QStringLiteral("penaltyCents"), QStringLiteral("Multas e comissões")},
        {QStringLiteral("otherIncomeCents"), QStringLiteral("Outras receitas")},
        {QStringLiteral("expensesCents"), QStringLiteral("Total de despesas")},
        {QStringLiteral("collectedCents"), QStringLiteral("Recebido de clientes")},
        {QStringLiteral("principalRecoveredCents"), QStringLiteral("Capital recuperado")},
        {QStringLiteral("disbursedCents"), QStringLiteral("Créditos entregues")},
        {QStringLiteral("reversedCents"), QStringLiteral("Estornos")},
        {QStringLiteral("adjustmentsCents"), QStringLiteral("Ajustes manuais de saldo")},
        {QStringLiteral("balanceCents"), QStringLiteral("Saldo actual nas contas")},
        {QStringLiteral("pendingInterestCents"), QStringLiteral("Juros por receber")},
        {QStringLiteral("pendingPrincipalCents"), QStringLiteral("Capital por recuperar")},
    };
    const ThemeTokens& t = activeTokens();
    auto* block = new QWidget();
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(text(title, t.text.titleMedium, t.ink, "earnings-section-title"));
    column->addWidget(text(subtitle, t.text.bodySmall, t.muted, "earnings-section-subtitle"));
    auto* tiles = new QWidget();
    auto* wrap = new WrapLayout(tiles, 12, 12);
    wrap->setContentsMargins(0, 8, 0, 0);
    for (const char* member : members) {
        const QString key = QString::fromUtf8(member);
        auto* tile =
            new MetricTile(labels.value(key), moneyText(0), std::nullopt, std::nullopt, 220);
        tile->setObjectName(QStringLiteral("earnings-tile-") + key);
        wrap->addWidget(tile);
        // Tiles are keyed by the member name, which applyFigures also uses as the key into the
        // earnings JSON.
        m_tiles.insert(key, tile);
    }
    column->addWidget(tiles);
    // The wrap layout is handed out only when the caller asks for it, as the expenses section
    // does.
    if (flow) {
        *flow = wrap;
    }
    return block;
}

EarningsRange EarningsView::range() const {
    // The range is computed from the clock on every call, so a later refresh can move the dates of
    // the same period.
    return earningsRange(m_period, Clock::now());
}

void EarningsView::choose(EarningsPeriod period) {
    m_period = period;
    // Keeps the checked chip in step with the period. A period not in the list gives index -1, no
    // button, and no change.
    if (QAbstractButton* chip = m_chips->button(int(earningsPeriods().indexOf(period)))) {
        chip->setChecked(true);
    }
    detached(load(), QStringLiteral("earnings load"));
}

QCoro::Task<bool> EarningsView::load() {
    const EarningsRange dates = range();
    // The range text is set before the request, so the dates show while the report loads.
    m_range->setText(formatReadableDate(dates.from) + QStringLiteral(" a ") +
                     formatReadableDate(dates.to));
    return m_controller->load(FinanceArea::earnings, dates.from, dates.to);
}

void EarningsView::applyState() {
    // Binding callbacks can arrive while the view is not mounted; nothing is touched then.
    if (!m_binding || !m_binding->mounted()) {
        return;
    }
    const FinanceController& c = *m_controller;
    m_refresh->setEnabled(!c.loading());
    // An error takes precedence over loading, so a failed reload shows the notice even when older
    // figures exist.
    if (c.error()) {
        // The shared messages word a 404 in their own way ("não foi encontrado", "não está
        // disponível no servidor"), so the status decides as well as the text.
        const bool missing = missingOnServer(*c.error()) || c.earningsFailureStatus() == 404;
        m_failureDetail->setText(missing ? QStringLiteral("O servidor ainda não tem este "
                                                          "relatório. Publique a versão nova "
                                                          "do backend.")
                                         : *c.error());
        m_failure->retryButton()->setEnabled(!c.loading());
        m_body->setCurrentWidget(m_failure);
    } else if (c.loading() && c.earnings().empty()) {
        m_body->setCurrentWidget(m_loading);
    } else {
        m_body->setCurrentWidget(m_content);
    }
    applyFigures();
}

void EarningsView::applyFigures() {
    // The theme callback is set up in the constructor before the controller exists, hence this
    // check.
    if (!m_controller) {
        return;
    }
    const Json& e = m_controller->earnings();
    const ThemeTokens& t = activeTokens();
    // A net figure that cannot be read is neither a gain nor a loss: "—" in the plain ink.
    const std::optional<qint64> net = earningsFigure(e, "netCents");
    const bool loss = net && *net < 0;
    m_headlineLabel->setText(loss ? QStringLiteral("Prejuízo do período")
                                  : QStringLiteral("Ganho líquido do período"));
    // The headline shows the magnitude and the label carries the sign. A net of -2500 cents reads
    // "Prejuízo do período" with 2500 in the error colour.
    m_headlineValue->setText(moneyFigure(checkedAbs(net)));
    setLabelColor(m_headlineValue, !net ? t.ink : loss ? t.scheme.error : t.status.success);
    m_headlineDetail->setText(moneyFigure(earningsFigure(e, "grossCents")) +
                              QStringLiteral(" ganhos (juros, mora, multas e outras receitas) − ") +
                              moneyFigure(earningsFigure(e, "expensesCents")) +
                              QStringLiteral(" despesas da instituição"));
    // Each tile reads the member named by its key.
    for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it) {
        const std::string key = it.key().toStdString();
        QString value = moneyFigure(earningsFigure(e, key));
        // The reversals tile also shows how many payments were reversed.
        if (it.key() == QLatin1String("reversedCents")) {
            value += QStringLiteral(" · ") + countFigure(earningsFigure(e, "reversedCount"));
        }
        it.value()->setValue(value);
    }
    // One tile per expense category, after "Total de despesas"; kept tiles are reused.
    const QList<ExpenseCategoryFigure> categories = expenseCategoryFigures(e);
    // Surplus category tiles are deleted from the end; the ones kept are relabelled below.
    while (m_categories.size() > categories.size()) {
        delete m_categories.takeLast();
    }
    // New tiles are named by their index and appended to the expenses wrap layout, which section
    // set.
    while (m_categories.size() < categories.size()) {
        auto* tile = new MetricTile(QString(), QString(), std::nullopt, std::nullopt, 220);
        tile->setObjectName(QStringLiteral("earnings-category-%1").arg(m_categories.size()));
        m_expenses->addWidget(tile);
        m_categories.append(tile);
    }
    for (int i = 0; i < categories.size(); ++i) {
        m_categories.at(i)->labelView()->setText(categories.at(i).category);
        m_categories.at(i)->setValue(moneyFigure(categories.at(i).cents));
    }
}
