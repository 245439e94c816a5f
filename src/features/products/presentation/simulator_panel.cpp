/*
 * Runs a loan simulation for one credit product and shows its cost and payment schedule. The
 * constructor builds the form, summary and schedule cards, then starts loadProducts, which fetches
 * the products open to simulation, fills the product dropdown and calls choose with the wanted id.
 * choose sets m_selectedId, and applyProduct copies that product's rates into the read-only
 * fields. showProduct then rebuilds the visible fields, term hint and tier chips, and recalculate
 * runs LoanSimulator on amount, term and start date to refill the summary labels and the
 * SimulationScheduleModel. Typing an amount or term recalculates at once, and arrange stacks or
 * pairs the cards by width.
 */
#include "features/products/presentation/simulator_panel.h"

#include "theme/app_theme.h"
#include "theme/fluent_design.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "core/domain/clock.h"
#include "core/domain/formatters.h"
#include "core/domain/money.h"
#include "kit/app_dropdown.h"
#include "kit/data_table.h"
#include "kit/date_picker_field.h"
#include "kit/failure_notice.h"
#include "kit/field_grid.h"
#include "kit/form_dialog.h"
#include "kit/icon_input.h"
#include "kit/kit_text.h"
#include "kit/money_input_formatter.h"
#include "kit/text_input_formatter.h"
#include "kit/wrap_layout.h"
#include "features/credit/domain/credit_numbers.h"
#include "features/credit/domain/financing_rules.h"
#include "features/products/application/credit_product_commands.h"
#include "features/products/domain/product_form_rules.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>

#include <cmath>

namespace {

// Panel width at or above which the form and summary cards sit side by side; narrower panels stack
// them.
constexpr int kSideBySide = 900;
// Schedule column headers; their count is the model's column count, and data() serves the columns
// in this order.
const QStringList kScheduleHeaders{QStringLiteral("#"),         QStringLiteral("Vencimento"),
                                   QStringLiteral("Prestação"), QStringLiteral("Capital"),
                                   QStringLiteral("Juros"),     QStringLiteral("Saldo")};

// Maps a payment frequency code to its label; "monthly" and any unknown code, empty included, show
// "Mensal".
QString frequencyLabel(const QString& frequency) {
    if (frequency == QLatin1String("weekly")) {
        return QStringLiteral("Semanal");
    }
    if (frequency == QLatin1String("biweekly")) {
        return QStringLiteral("Quinzenal");
    }
    if (frequency == QLatin1String("quarterly")) {
        return QStringLiteral("Trimestral");
    }
    return QStringLiteral("Mensal");
}

// Always two decimals, e.g. 1.5 shows as "1.50".
QString twoDecimals(double value) {
    return QString::number(value, 'f', 2);
}

// The read of a number field: a money text in either notation, 0 when it is none.
double number(const QLineEdit* field) {
    return moneyValue(field->text()).value_or(0);
}

// A field of the form's grid: the caption over the input and its unit.
QWidget* cell(const QString& caption, QWidget* input, const QString& suffix, QLabel** suffixOut,
              QLabel** captionOut = nullptr) {
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Caption and unit names derive from the input's name, e.g. "simulator-term-caption" and
    // "simulator-term-suffix".
    QLabel* title = formCaption(caption, input->objectName() + QStringLiteral("-caption"), box);
    column->addWidget(title);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addWidget(input, 1);
    // The unit label is created whenever the caller wants it back, even with empty text, so
    // showProduct can rewrite the term's unit later; with neither, no label is added.
    if (suffixOut || !suffix.isEmpty()) {
        auto* unit = kitLabel(suffix, 13, 500, activeTokens().muted,
                              Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, box);
        unit->setObjectName(input->objectName() + QStringLiteral("-suffix"));
        row->addWidget(unit);
        if (suffixOut) {
            *suffixOut = unit;
        }
    }
    column->addLayout(row);
    column->addStretch(1);
    // The caption becomes the input's buddy, so its mnemonic moves focus to the input.
    title->setBuddy(input);
    if (captionOut) {
        *captionOut = title;
    }
    return box;
}

QLineEdit* input(const QString& name, bool readOnly) {
    auto* line = new QLineEdit();
    line->setObjectName(name);
    line->setReadOnly(readOnly);
    return line;
}

QWidget* sectionTitle(const char* icon, const QString& title, const QString& subtitle) {
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* glyph = new QLabel();
    glyph->setPixmap(iconPixmap(fluentIcon(QString::fromUtf8(icon)), 22, activeTokens().primary));
    row->addWidget(glyph, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(kitLabel(title, 16, 700, activeTokens().ink));
    auto* line = kitLabel(subtitle, 12, 400, activeTokens().muted);
    line->setWordWrap(true);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    return box;
}

// One summary line: the label at the left, the value in bold at the right.
QLabel* metricRow(QVBoxLayout* into, const QString& label, const QString& name, bool primary) {
    auto* row = new QHBoxLayout();
    row->addWidget(kitLabel(label, 14, 500, activeTokens().ink2), 1);
    // The value starts empty; callers keep the returned label and fill it on each recalculate.
    // Primary rows use a larger size and the primary colour.
    auto* value = kitLabel(QString(), primary ? 18 : 15, 700,
                           primary ? activeTokens().primary : activeTokens().ink,
                           Qt::AlignRight | Qt::AlignVCenter);
    value->setObjectName(name);
    row->addWidget(value);
    into->addLayout(row);
    return value;
}

} // namespace

QString simulationMoney(double amount) {
    // The amount is turned into cents before formatting; an amount unitsToCents cannot convert
    // shows as zero money.
    return Money(unitsToCents(amount).value_or(0)).toString();
}

SimulationScheduleModel::SimulationScheduleModel(QObject* parent) : QAbstractTableModel(parent) {}

void SimulationScheduleModel::setInstallments(QList<SimulationInstallment> rows) {
    // A full model reset, since each recalculate replaces the whole schedule.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int SimulationScheduleModel::rowCount(const QModelIndex& parent) const {
    // Flat table: any valid parent has no rows or columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SimulationScheduleModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(kScheduleHeaders.size());
}

QVariant SimulationScheduleModel::data(const QModelIndex& index, int role) const {
    // Only display text is served, and a row past the list yields nothing rather than an
    // out-of-range read.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const SimulationInstallment& row = m_rows.at(index.row());
    switch (index.column()) {
    case 0:
        return QString::number(row.number);
    case 1:
        return formatDate(row.dueDate);
    case 2:
        return simulationMoney(row.payment);
    case 3:
        return simulationMoney(row.principal);
    case 4:
        return simulationMoney(row.interest);
    case 5:
        return simulationMoney(row.balance);
    default:
        return {};
    }
}

QVariant SimulationScheduleModel::headerData(int section, Qt::Orientation orientation,
                                             int role) const {
    // Vertical headers, other roles and out-of-range sections give no value.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kScheduleHeaders.size()) {
        return {};
    }
    return kScheduleHeaders.at(section);
}

SimulatorPanel::SimulatorPanel(Repository& repository, QString productId, QWidget* parent)
    : QWidget(parent), m_repository(&repository), m_wanted(std::move(productId)),
      m_startDate(Clock::now()) {
    setObjectName(QStringLiteral("simulator-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* header = new QHBoxLayout();
    auto* titles = new QVBoxLayout();
    titles->setSpacing(4);
    titles->addWidget(
        kitLabel(QStringLiteral("Simulador de microcrédito"), 22, 700, activeTokens().ink));
    auto* subtitle = kitLabel(
        QStringLiteral("Configure condições, compare custos e consulte o plano de pagamentos."), 14,
        400, activeTokens().muted);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto* reset = new FluentActionButton(
        QStringLiteral("Limpar"), [this] { this->reset(); },
        fluentIcon(QStringLiteral("ArrowClockwise24Regular")), FluentActionKind::subtle);
    reset->setObjectName(QStringLiteral("simulator-reset"));
    header->addWidget(reset, 0, Qt::AlignTop);
    column->addLayout(header);

    m_cards = new QBoxLayout(QBoxLayout::LeftToRight);
    m_cards->setSpacing(16);
    // buildForm and buildSummary create the member widgets (m_term, m_amount, m_installment and
    // the rest) that the connections and showProduct below use, so they must run first.
    m_formCard = new FluentSurface(buildForm(), 20);
    m_formCard->setObjectName(QStringLiteral("simulator-form-card"));
    m_summaryCard = new FluentSurface(buildSummary(), 20);
    m_summaryCard->setObjectName(QStringLiteral("simulator-summary-card"));
    // Stretch 3 to 2 gives the form three fifths of the row, the same share arrange uses when it
    // sizes the form grid.
    m_cards->addWidget(m_formCard, 3);
    m_cards->addWidget(m_summaryCard, 2);
    column->addLayout(m_cards);

    auto* schedule = new QWidget();
    auto* scheduleColumn = new QVBoxLayout(schedule);
    scheduleColumn->setContentsMargins(0, 0, 0, 0);
    scheduleColumn->setSpacing(12);
    scheduleColumn->addWidget(sectionTitle("CalendarLtr24Regular",
                                           QStringLiteral("Plano de pagamentos"),
                                           QStringLiteral("Calendário detalhado da simulação.")));
    m_schedule = new SimulationScheduleModel(this);
    m_table = new DataTable();
    m_table->setObjectName(QStringLiteral("simulator-schedule"));
    m_table->setModel(m_schedule);
    m_table->setRowHeight(40);
    m_table->setVisibleRowLimit(12);
    m_table->setFramed(false);
    m_table->setColumnWidths({60, 130, 150, 150, 150, 0});
    m_table->setCellInset(6);
    m_table->setEmptyText(QStringLiteral("Sem prestações para mostrar."));
    scheduleColumn->addWidget(m_table);
    auto* scheduleCard = new FluentSurface(schedule, 20);
    scheduleCard->setObjectName(QStringLiteral("simulator-schedule-card"));
    column->addWidget(scheduleCard);
    column->addStretch(1);

    // A term change first realigns the tier rate and chips, then recalculates; an amount change
    // only recalculates.
    connect(m_term, &QLineEdit::textChanged, this, [this] {
        syncTierRate();
        recalculate();
    });
    connect(m_amount, &QLineEdit::textChanged, this, [this] { recalculate(); });
    // Before any product loads, showProduct and recalculate run with no selection, so frequency
    // and method show "—" and the summary shows the simulator's result for no product.
    showProduct();
    recalculate();
    detached(loadProducts(), QStringLiteral("simulator products"));
}

QWidget* SimulatorPanel::buildForm() {
    auto* form = new QWidget();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(
        sectionTitle("Options24Regular", QStringLiteral("Parâmetros da simulação"),
                     QStringLiteral("Ajuste os valores para recalcular em tempo real.")));

    // Holds the tier chips; showProduct shows it only for tiered products and refills its
    // WrapLayout each time.
    m_tierBox = new QWidget(form);
    auto* tierColumn = new QVBoxLayout(m_tierBox);
    tierColumn->setContentsMargins(0, 0, 0, 0);
    tierColumn->setSpacing(8);
    tierColumn->addWidget(kitLabel(QStringLiteral("Escolha em quanto tempo o cliente devolve:"), 13,
                                   500, activeTokens().ink2));
    auto* chips = new QWidget(m_tierBox);
    m_tierChips = new WrapLayout(chips, 8, 8);
    m_tierChips->setContentsMargins(0, 0, 0, 0);
    tierColumn->addWidget(chips);
    column->addWidget(m_tierBox);

    m_product = new AppDropdownBox();
    m_product->setObjectName(QStringLiteral("simulator-product"));
    m_product->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_product->setMinimumContentsLength(8);
    auto* productCell = new QWidget();
    auto* productColumn = new QVBoxLayout(productCell);
    productColumn->setContentsMargins(0, 0, 0, 0);
    productColumn->setSpacing(6);
    productColumn->addWidget(formCaption(QStringLiteral("Produto de crédito"),
                                         QStringLiteral("simulator-product-caption"), productCell));
    productColumn->addWidget(m_product);
    m_productFailure = new FailureNotice(FailureNotice::Shape::stacked, productCell);
    m_productFailure->setObjectName(QStringLiteral("simulator-product-failure"));
    m_productFailure->setPartNames(QStringLiteral("simulator-product-error"),
                                   QStringLiteral("simulator-product-retry"));
    m_productFailure->setMessageStyle(12, 500, activeTokens().status.danger);
    m_productFailure->hide();
    productColumn->addWidget(m_productFailure);
    // Retry returns to the loading state: showProduct disables the dropdown, and the notice stays
    // hidden until the new load reports.
    connect(m_productFailure, &FailureNotice::retryRequested, this, [this] {
        m_loading = true;
        m_error.reset();
        m_productFailure->hide();
        showProduct();
        detached(loadProducts(), QStringLiteral("simulator products"));
    });
    productColumn->addStretch(1);
    // activated fires only on the user's choice, not on the setCurrentIndex call in applyProduct,
    // so choose is not re-entered from there.
    connect(m_product, &QComboBox::activated, this,
            [this](int index) { choose(m_product->itemData(index).toString()); });

    m_amount = input(QStringLiteral("simulator-amount"), false);
    m_amount->setPlaceholderText(QStringLiteral("Montante em MT"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Amounts are typed through the money formatter; number() reads them back with moneyValue.
    FormattedInput::attach(m_amount, MoneyInputFormatter::instance());
    m_term = input(QStringLiteral("simulator-term"), false);
    m_term->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_rate = input(QStringLiteral("simulator-rate"), true);
    m_openingFee = input(QStringLiteral("simulator-opening-fee"), true);
    m_insurance = input(QStringLiteral("simulator-insurance"), true);
    m_frequency = input(QStringLiteral("simulator-frequency"), true);
    m_method = input(QStringLiteral("simulator-method"), true);
    auto* date = new IconInput(fluentIcon(QStringLiteral("Calendar24Regular")));
    date->setObjectName(QStringLiteral("simulator-date"));
    date->setReadOnly(true);
    // The date field is read-only; activating it opens the picker as a detached task.
    date->onActivate = [this] { detached(pickDate(), QStringLiteral("simulator date")); };
    m_date = date;
    auto* client = new IconInput(fluentIcon(QStringLiteral("Person24Regular")));
    client->setObjectName(QStringLiteral("simulator-client"));
    m_client = client;
    auto* phone = new IconInput(fluentIcon(QStringLiteral("Person24Regular")));
    phone->setObjectName(QStringLiteral("simulator-phone"));
    m_phone = phone;

    // Order matters: showProduct tests indexes 4 and 5 (opening fee, insurance) and 6 and 7
    // (frequency, method) when deciding which cells to show.
    m_cells = {
        productCell,
        cell(QStringLiteral("Capital"), m_amount, QStringLiteral("MT"), nullptr),
        cell(QStringLiteral("Prazo"), m_term, QStringLiteral("meses"), &m_termSuffix),
        cell(QStringLiteral("Taxa anual"), m_rate, QStringLiteral("%"), nullptr, &m_rateCaption),
        cell(QStringLiteral("Taxa de abertura"), m_openingFee, QStringLiteral("%"), nullptr),
        cell(QStringLiteral("Seguro"), m_insurance, QStringLiteral("%"), nullptr),
        cell(QStringLiteral("Frequência"), m_frequency, QString(), nullptr),
        cell(QStringLiteral("Método de juros"), m_method, QString(), nullptr),
        cell(QStringLiteral("Data da operação"), m_date, QString(), nullptr),
        cell(QStringLiteral("Cliente (opcional)"), m_client, QString(), nullptr),
        cell(QStringLiteral("Telefone (opcional)"), m_phone, QString(), nullptr)};
    // Created empty; showProduct fills it with the visible cells.
    m_grid = new FieldGrid({}, 3, 12, 12, form);
    column->addWidget(m_grid);
    column->addStretch(1);
    return form;
}

QWidget* SimulatorPanel::buildSummary() {
    auto* summary = new QWidget();
    auto* column = new QVBoxLayout(summary);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(sectionTitle("DataPie24Regular", QStringLiteral("Resumo da simulação"),
                                   QStringLiteral("Valores calculados para a proposta actual.")));
    m_installment = metricRow(column, QStringLiteral("Prestação estimada"),
                              QStringLiteral("simulator-installment"), true);
    auto* divider = new QFrame();
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("simulator-divider"));
    column->addWidget(divider);
    m_financed = metricRow(column, QStringLiteral("Capital financiado"),
                           QStringLiteral("simulator-amount-financed"), false);
    m_interest = metricRow(column, QStringLiteral("Juros totais"),
                           QStringLiteral("simulator-interest"), false);
    m_fees = metricRow(column, QStringLiteral("Taxas e seguro"), QStringLiteral("simulator-fees"),
                       false);
    m_total =
        metricRow(column, QStringLiteral("Custo total"), QStringLiteral("simulator-total"), true);
    auto* count = new QFrame();
    count->setObjectName(QStringLiteral("simulator-periods-box"));
    auto* countRow = new QHBoxLayout(count);
    countRow->setContentsMargins(12, 10, 12, 10);
    auto* check = new QLabel();
    check->setPixmap(iconPixmap(KitIcons::checkmark(), 18, activeTokens().status.success));
    countRow->addWidget(check);
    m_periods = kitLabel(QString(), 14, 700, activeTokens().ink);
    m_periods->setObjectName(QStringLiteral("simulator-periods"));
    countRow->addWidget(m_periods, 1);
    // The periods box is tinted with the theme's primary colour at 8% opacity.
    followTheme(count, [count] {
        count->setStyleSheet(
            QStringLiteral("#simulator-periods-box { background: %1; border-radius: 12px; }")
                .arg(withOpacity(activeTokens().primary, 0.08).name(QColor::HexArgb)));
    });
    // The stretch pushes the periods box to the bottom of the summary card.
    column->addStretch(1);
    column->addWidget(count);
    return summary;
}

std::optional<SimulationProduct> SimulatorPanel::selectedProduct() const {
    // With no products there is no selection; a missing id, or one not in the list, falls back to
    // the first product.
    if (m_products.isEmpty()) {
        return std::nullopt;
    }
    if (m_selectedId) {
        for (const SimulationProduct& product : m_products) {
            if (product.id == *m_selectedId) {
                return product;
            }
        }
    }
    return m_products.first();
}

QCoro::Task<> SimulatorPanel::loadProducts() {
    QPointer<SimulatorPanel> self(this);
    QList<SimulationProduct> products;
    std::optional<QString> failure;
    try {
        // Only products returned by activeForSimulation can be chosen in the simulator.
        products = co_await CreditProductCommands(*m_repository).activeForSimulation();
    } catch (...) {
        failure = feedbackMessage(std::current_exception());
    }
    // The panel may be destroyed during the fetch; then nothing is touched.
    if (!self) {
        co_return;
    }
    m_loading = false;
    m_error = failure;
    // A failed load keeps any products and dropdown items from an earlier load; only a successful
    // one replaces them.
    if (!failure) {
        m_products = std::move(products);
        m_product->clear();
        for (const SimulationProduct& product : std::as_const(m_products)) {
            m_product->addItem(product.name, product.id);
        }
    }
    m_productFailure->setMessage(m_error.value_or(QString()));
    m_productFailure->setVisible(m_error.has_value());
    // The wanted id is applied after each load, failed or not, so an id set through setProduct
    // while loading takes effect here.
    choose(m_wanted);
}

void SimulatorPanel::setProduct(const QString& productId) {
    m_wanted = productId;
    // While a load runs, only the wanted id is stored; loadProducts applies it when it finishes.
    if (!m_loading) {
        choose(productId);
    }
}

void SimulatorPanel::choose(const QString& productId) {
    const auto known = std::find_if(m_products.cbegin(), m_products.cend(),
                                    [&](const SimulationProduct& p) { return p.id == productId; });
    // Either branch ends in applyProduct, which clears amount and term even when the same product
    // is chosen again.
    if (known != m_products.cend()) {
        m_selectedId = productId;
    } else {
        // The default product: a quick credit by name or code, else the first.
        QList<Json> rows;
        for (const SimulationProduct& p : std::as_const(m_products)) {
            rows.append(Json{{"name", ss(p.name)}, {"code", ss(p.code)}});
        }
        const int index = FinancingRules::defaultProductIndex(rows);
        // A negative index from defaultProductIndex leaves no id, and selectedProduct then falls
        // back to the first product.
        m_selectedId = index < 0 ? std::nullopt : std::optional<QString>(m_products[index].id);
    }
    applyProduct();
}

void SimulatorPanel::applyProduct() {
    const std::optional<SimulationProduct> product = selectedProduct();
    if (product) {
        // The dropdown entry is found by product id, which each item carries as its data.
        m_product->setCurrentIndex(m_product->findData(product->id));
        // The amount and term typed for another product mean nothing for this one.
        const QSignalBlocker amount(m_amount);
        const QSignalBlocker term(m_term);
        // These clears happen under the blockers above, so no textChanged fires; recalculate runs
        // once at the end instead of per field.
        m_amount->clear();
        m_term->clear();
        // A tiered product has no single rate: the field stays empty until syncTierRate finds the
        // tier for a typed term.
        m_rate->setText(product->tiered() ? QString()
                                          : ProductFormRules::percentText(product->annualRateBps));
        m_openingFee->setText(twoDecimals(product->openingFeePercent));
        m_insurance->setText(twoDecimals(product->insurancePercent));
    }
    showProduct();
    recalculate();
}

void SimulatorPanel::showProduct() {
    const std::optional<SimulationProduct> product = selectedProduct();
    const bool tiered = product && product->tiered();
    const QString unit = product ? product->unitWord() : QStringLiteral("meses");
    // The dropdown stays disabled while products are loading.
    m_product->setEnabled(!m_loading);
    m_termSuffix->setText(unit);
    if (!product) {
        m_term->setPlaceholderText(QString());
    } else if (tiered) {
        // The tiered hint runs from 1 to the last tier's bound, e.g. tiers up to 7 and 30 give
        // "1–30" and the unit word; other products show their min and max term.
        m_term->setPlaceholderText(QStringLiteral("1–") +
                                   QString::number(product->rateTiers.last().upTo) +
                                   QLatin1Char(' ') + unit);
    } else {
        m_term->setPlaceholderText(QString::number(product->minTerm()) + QStringLiteral("–") +
                                   QString::number(product->maxTerm()) + QLatin1Char(' ') + unit);
    }
    // Tiered products show the rate for the period; others show monthly or annual from ratePeriod,
    // annual being the default, also with no product.
    m_rateCaption->setText(tiered ? QStringLiteral("Taxa no período")
                           : product && product->ratePeriod == QLatin1String("monthly")
                               ? QStringLiteral("Taxa mensal")
                               : QStringLiteral("Taxa anual"));
    m_frequency->setText(product ? frequencyLabel(product->paymentFrequency) : QStringLiteral("—"));
    m_method->setText(product ? product->methodLabel() : QStringLiteral("—"));
    m_date->setText(formatDate(m_startDate));

    // The chips of the tiers.
    for (QPushButton* chip : std::as_const(m_chips)) {
        // Old chips are removed with deleteLater and new ones built on each call, since the tiers
        // change with the product.
        chip->deleteLater();
    }
    m_chips.clear();
    m_tierBox->setVisible(tiered);
    if (tiered) {
        for (int i = 0; i < product->rateTiers.size(); ++i) {
            const RateTier tier = product->rateTiers.at(i);
            auto* chip = new QPushButton(QStringLiteral("Até %1 %2 · %3% de juros")
                                             .arg(QString::number(tier.upTo), unit,
                                                  ProductFormRules::percentText(tier.rateBps)),
                                         m_tierBox);
            chip->setObjectName(QStringLiteral("simulator-tier-%1").arg(i));
            chip->setCheckable(true);
            chip->setProperty("kind", QStringLiteral("outlined"));
            // A chip click writes its upper bound as the term; the resulting textChanged lets
            // syncTierRate check the matching chip and the panel recalculate.
            connect(chip, &QPushButton::clicked, this,
                    [this, tier] { m_term->setText(QString::number(tier.upTo)); });
            m_tierChips->addWidget(chip);
            m_chips.append(chip);
        }
    }

    // The grid holds the fields this product shows, in their order.
    QList<QWidget*> shown;
    for (int i = 0; i < m_cells.size(); ++i) {
        // Example: opening fee 0, insurance 1.5, not tiered — cell 4 is hidden while 5, 6 and 7
        // are shown; a tiered product also hides 6 and 7. With no product, 4 and 5 are hidden.
        const bool visible = (i != 4 || (product && product->openingFeePercent > 0)) &&
                             (i != 5 || (product && product->insurancePercent > 0)) &&
                             ((i != 6 && i != 7) || !tiered);
        m_cells[i]->setVisible(visible);
        if (visible) {
            shown.append(m_cells[i]);
        }
    }
    FieldGridLayout* grid = m_grid->grid();
    while (grid->count() > 0) {
        // Only the layout items are deleted; the cell widgets survive and are added back below in
        // their order.
        delete grid->takeAt(0);
    }
    for (QWidget* widget : std::as_const(shown)) {
        grid->addWidget(widget);
    }
    syncTierRate();
    // Card heights depend on whether the product is tiered, so the layout is recomputed for the
    // current width.
    arrange(width());
}

void SimulatorPanel::syncTierRate() {
    const std::optional<SimulationProduct> product = selectedProduct();
    // Non-tiered products keep the rate applyProduct set; only the chips are unchecked.
    if (!product || !product->tiered()) {
        for (QPushButton* chip : std::as_const(m_chips)) {
            chip->setChecked(false);
        }
        return;
    }
    // A term that is not a whole number gives no tier, which empties the rate field and unchecks
    // every chip; the rate text is written only when it differs.
    const std::optional<qint64> term = wholeNumber(m_term->text().trimmed());
    const std::optional<RateTier> tier =
        term ? rateTierFor(product->rateTiers, *term) : std::optional<RateTier>();
    const QString rate = tier ? ProductFormRules::percentText(tier->rateBps) : QString();
    if (m_rate->text() != rate) {
        m_rate->setText(rate);
    }
    // The tier's position in rateTiers picks the chip to check, because the chips were built in
    // that same order.
    const qsizetype selected = tier ? product->rateTiers.indexOf(*tier) : -1;
    for (int i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setChecked(i == selected);
    }
}

void SimulatorPanel::recalculate() {
    // Both amount and term go through number(), so empty or unreadable text counts as 0.
    m_simulation =
        LoanSimulator(selectedProduct(), number(m_amount), number(m_term), m_startDate).simulate();
    m_installment->setText(simulationMoney(m_simulation.installment));
    m_financed->setText(simulationMoney(m_simulation.amount));
    m_interest->setText(simulationMoney(m_simulation.totalInterest));
    m_fees->setText(simulationMoney(m_simulation.fees));
    m_total->setText(simulationMoney(m_simulation.totalCost));
    m_periods->setText(QString::number(m_simulation.periods) +
                       QStringLiteral(" prestações previstas"));
    // The schedule model is replaced whole on each run.
    m_schedule->setInstallments(m_simulation.installments);
}

void SimulatorPanel::reset() {
    m_client->clear();
    m_phone->clear();
    // An empty id never matches, so choose picks the default product and applyProduct clears
    // amount and term; the start date is kept.
    choose(QString());
}

void SimulatorPanel::setStartDate(const QDateTime& date) {
    // The date field and the simulation follow the new date at once.
    m_startDate = date;
    m_date->setText(formatDate(m_startDate));
    recalculate();
}

QCoro::Task<> SimulatorPanel::pickDate() {
    QPointer<SimulatorPanel> self(this);
    // The picker opens on the current start date and offers days from the start of 2020 to the
    // start of 2100.
    const std::optional<QDate> chosen = co_await showDatePicker(
        DialogContext(this), m_startDate.date(), QDate(2020, 1, 1), QDate(2100, 1, 1));
    // A cancelled picker or a destroyed panel leaves the date unchanged; a chosen day starts at
    // midnight.
    if (self && chosen) {
        setStartDate(QDateTime(*chosen, QTime(0, 0)));
    }
}

void SimulatorPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Each resize re-evaluates the card direction, card heights and grid columns.
    arrange(event->size().width());
}

void SimulatorPanel::arrange(int width) {
    m_sideBySide = width >= kSideBySide;
    m_cards->setDirection(m_sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const std::optional<SimulationProduct> product = selectedProduct();
    // Side by side, both cards get one fixed height, taller for tiered products; when stacked, the
    // height limits are lifted.
    const int height = product && product->tiered() ? 480 : 420;
    for (QWidget* card : {m_formCard, m_summaryCard}) {
        if (m_sideBySide) {
            card->setFixedHeight(height);
        } else {
            card->setMinimumHeight(0);
            card->setMaximumHeight(QWIDGETSIZE_MAX);
        }
    }
    // Three columns when the form card is wider than 580, else two.
    const int formWidth = m_sideBySide ? (width - 16) * 3 / 5 : width;
    // Worked: width 1200 gives (1184×3)/5 = 710, and 710−40 = 670 > 580, so three columns; width
    // 900 gives 530 and 490, so two; a stacked width of 700 gives 660, so three again.
    m_grid->setColumns(formWidth - 40 > 580 ? 3 : 2);
}
