/*
 * Builds and runs the dialog that creates or edits a credit product. The constructor picks the
 * starting credit type code, builds the body's four sections (prefilled from the product when
 * editing), wraps them in the shared form frame and sizes it. Tier rows are added and removed at
 * run time, and renameTiers renumbers their names, hints and error labels after every change. Unit
 * changes and tier keystrokes refresh the help text and the worked example. submit checks for
 * empty fields and then the amount rules before running the save callback with the dialog still
 * open; the free functions below supply that callback and the credit type creation.
 */
#include "features/products/presentation/credit_product_form.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "core/domain/money.h"
#include "kit/app_dropdown.h"
#include "kit/form_dialog.h"
#include "kit/form_field.h"
#include "kit/kit_text.h"
#include "kit/money_input_formatter.h"
#include "kit/operation_feedback.h"
#include "kit/record_form.h"
#include "kit/snack_bar.h"
#include "kit/text_input_formatter.h"
#include "features/products/application/credit_product_commands.h"
#include "features/products/domain/product_texts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Handed both to finishFormDialog and to each fitFormDialog call, so the first layout and every
// refit use the same content width.
constexpr int kContentWidth = 700;
// Text that showError puts under a required field left empty.
const QString kRequired = QStringLiteral("Obrigatório");

// Keeps only the active types, in their original order; only these are offered in the dropdown,
// while m_types keeps every type for name lookups.
QList<CreditType> selectable(const QList<CreditType>& types) {
    QList<CreditType> active;
    for (const CreditType& type : types) {
        if (type.active) {
            active.append(type);
        }
    }
    return active;
}

// Looks up among all types, inactive ones included, and falls back to the code itself; when no
// dropdown item has that text, fillTypes selects the first entry.
QString typeName(const QList<CreditType>& types, const QString& code) {
    for (const CreditType& type : types) {
        if (type.code == code) {
            return type.name;
        }
    }
    return code;
}

// A section heading in a tinted box in the theme's primary colour.
QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("product-form-section"));
    label->setContentsMargins(12, 8, 12, 8);
    // The styling is applied through followTheme, and the colours are read from activeTokens()
    // inside the lambda rather than captured once.
    followTheme(label, [label] {
        const ThemeTokens& t = activeTokens();
        label->setFont(brandFont(t.fontFamily, 14, 700));
        label->setStyleSheet(
            QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; }")
                .arg(withOpacity(t.primary, 0.10).name(QColor::HexArgb), t.primary.name()));
    });
    return label;
}

// A caption, the control and its message, stacked.
QWidget* stacked(QLabel* caption, QWidget* control, QLabel* error, QWidget* parent) {
    // Reparents all three widgets into one box. This makes the error label a sibling of the
    // control, which errorOf depends on. The caption's buddy is how renameTiers later finds the
    // up-to caption. Dropdowns pass a null error, so they get no error label.
    auto* box = new QWidget(parent);
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    caption->setParent(box);
    control->setParent(box);
    column->addWidget(caption);
    column->addWidget(control);
    if (error) {
        error->setParent(box);
        column->addWidget(error);
    }
    caption->setBuddy(control);
    return box;
}

// A stylesheet selector on the dynamic "error" property is only re-evaluated after the widget is
// unpolished and polished again.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Clearing the text and hiding the label when nothing is missing also removes a mark left by an
// earlier submit.
void showError(QWidget* input, QLabel* label, bool missing) {
    label->setText(missing ? kRequired : QString());
    label->setVisible(missing);
    input->setProperty("error", missing);
    repolish(input);
}

// Searches the control's box for a label named "<input name>-error"; gives null when there is
// none. Tier rows depend on renameTiers keeping this name in step with the input's own name.
QLabel* errorOf(QWidget* input) {
    return input->parentWidget()->findChild<QLabel*>(input->objectName() +
                                                     QStringLiteral("-error"));
}

// setCurrentText only selects when its text matches one of these labels. "Meses" is also compared
// by text in renameTiers and showUnit.
const QStringList kUnits{QStringLiteral("Dias"), QStringLiteral("Semanas"),
                         QStringLiteral("Meses")};

} // namespace

CreditProductForm::CreditProductForm(const DialogContext& context, QList<CreditType> types,
                                     std::optional<CreditProduct> product)
    : KitDialog(context), m_product(std::move(product)), m_types(std::move(types)) {
    setObjectName(QStringLiteral("product-form"));
    const QList<CreditType> choices = selectable(m_types);
    // The type code is set before buildBody because fillTypes, run at its end, selects the item
    // for it. With no product and no active types it starts as "individual".
    m_typeCode = m_product
                     ? m_product->typeCode()
                     : (choices.isEmpty() ? QStringLiteral("individual") : choices.first().code);
    // m_scroll is still null during buildBody, so the fit() calls made inside it (from showLate,
    // for instance) return without doing anything until the frame exists.
    m_body = buildBody();
    const QString title = m_product ? QStringLiteral("Editar produto de crédito")
                                    : QStringLiteral("Novo produto de crédito");
    const FormDialogFrame form =
        buildFormDialog(this, title, QStringLiteral("product-form-title"),
                        QStringLiteral("product-form"), m_body, QStringLiteral("Guardar produto"));
    m_scroll = form.scroll;
    m_cancel = form.cancel;
    m_confirm = form.confirm;
    connect(form.cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(form.confirm, &QPushButton::clicked, this, &CreditProductForm::submit);
    // The returned chrome size is kept for every later fit() refit.
    m_chrome = finishFormDialog(this, form, kContentWidth);
    fit();
}

// Creates a line edit named `name`, with a caption "<name>-caption" and an error label
// "<name>-error" stacked around it. Money fields get the shared money formatter. The returned
// input's parentWidget() is that stacked box, which every shown caller adds to its own layout,
// since each passes a null `into`.
QLineEdit* CreditProductForm::lineField(const QString& name, const QString& label,
                                        const QString& hint, bool money, QWidget* parent,
                                        QVBoxLayout* into) {
    auto* input = new QLineEdit(parent);
    input->setObjectName(name);
    input->setPlaceholderText(hint);
    if (money) {
        input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        FormattedInput::attach(input, MoneyInputFormatter::instance());
    }
    QWidget* box = stacked(formCaption(label, name + QStringLiteral("-caption"), parent), input,
                           formErrorLabel(name + QStringLiteral("-error"), parent), parent);
    if (into) {
        into->addWidget(box);
    }
    return input;
}

QWidget* CreditProductForm::buildBody() {
    auto* body = new QWidget();
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(16);

    // 1. Identification.
    column->addWidget(sectionTitle(QStringLiteral("1. Identificação"), body));
    auto* names = new QHBoxLayout();
    names->setSpacing(12);
    auto* namesHost = new QWidget(body);
    namesHost->setLayout(names);
    // Both fields are parented to namesHost; their stacked boxes are then placed side by side with
    // equal stretch.
    m_name = lineField(QStringLiteral("product-name"), QStringLiteral("Nome do produto"), {}, false,
                       namesHost, nullptr);
    m_code = lineField(QStringLiteral("product-code"), QStringLiteral("Código único"), {}, false,
                       namesHost, nullptr);
    names->setContentsMargins(0, 0, 0, 0);
    names->addWidget(m_name->parentWidget(), 1, Qt::AlignTop);
    names->addWidget(m_code->parentWidget(), 1, Qt::AlignTop);
    column->addWidget(namesHost);

    auto* typeRow = new QWidget(body);
    auto* typeLayout = new QHBoxLayout(typeRow);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->setSpacing(12);
    // The type dropdown gets no error label, so submit never marks it.
    m_type = new AppDropdownBox(typeRow);
    m_type->setObjectName(QStringLiteral("product-type"));
    auto* typeBox =
        stacked(formCaption(QStringLiteral("Categoria (ex.: Agrícola, Rápido, Salário)"),
                            QStringLiteral("product-type-caption"), typeRow),
                m_type, nullptr, typeRow);
    typeLayout->addWidget(typeBox, 1, Qt::AlignBottom);
    auto* typeButton = new QPushButton(QStringLiteral("Nova categoria"), typeRow);
    typeButton->setObjectName(QStringLiteral("product-new-type"));
    typeButton->setProperty("kind", QStringLiteral("outlined"));
    typeButton->setIcon(
        iconOf(fluentIcon(QStringLiteral("Add24Regular")), activeTokens().primary, 18));
    typeLayout->addWidget(typeButton, 0, Qt::AlignBottom);
    column->addWidget(typeRow);
    // Only user picks emit activated, so the clear/addItem calls in fillTypes never reach this.
    // The shown name is mapped back to a code by scanning the active types from the last to the
    // first, so with duplicate names the last one wins. The "Pessoal" placeholder matches no type
    // and leaves m_typeCode as it was.
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        const QList<CreditType> choices = selectable(m_types);
        const QString picked = m_type->itemText(index);
        for (qsizetype i = choices.size() - 1; i >= 0; --i) {
            if (choices[i].name == picked) {
                m_typeCode = choices[i].code;
                break;
            }
        }
    });
    // The coroutine is started without being awaited; newType itself checks that the dialog still
    // exists after its own await.
    connect(typeButton, &QPushButton::clicked, this,
            [this] { detached(newType(), QStringLiteral("credit type")); });

    m_description = new QPlainTextEdit(body);
    m_description->setObjectName(QStringLiteral("product-description"));
    m_description->setTabChangesFocus(true);
    // Polishing first makes the measured font the one the stylesheet sets. The height fits two
    // text lines plus a fixed allowance and the document margin on both sides: with a line spacing
    // of 18 and a margin of 4 it is 36 + 2 × 13 = 62.
    m_description->ensurePolished();
    const QFontMetrics metrics(m_description->font());
    const int margin = static_cast<int>(m_description->document()->documentMargin());
    m_description->setFixedHeight(metrics.lineSpacing() * 2 + 2 * (8 + 1 + margin));
    // Kept as a member because the description is not a QLineEdit, so submit calls showError on it
    // directly instead of going through errorOf.
    m_descriptionError = formErrorLabel(QStringLiteral("product-description-error"), body);
    column->addWidget(stacked(formCaption(QStringLiteral("Descrição comercial"),
                                          QStringLiteral("product-description-caption"), body),
                              m_description, m_descriptionError, body));

    // 2. Amounts.
    column->addWidget(sectionTitle(QStringLiteral("2. Quanto se pode emprestar"), body));
    auto* amountsHost = new QWidget(body);
    auto* amounts = new QHBoxLayout(amountsHost);
    amounts->setContentsMargins(0, 0, 0, 0);
    amounts->setSpacing(12);
    m_min = lineField(QStringLiteral("product-min-amount"), QStringLiteral("Montante mínimo"),
                      QStringLiteral("0,00"), true, amountsHost, nullptr);
    m_max = lineField(QStringLiteral("product-max-amount"), QStringLiteral("Montante máximo"),
                      QStringLiteral("0,00"), true, amountsHost, nullptr);
    amounts->addWidget(m_min->parentWidget(), 1, Qt::AlignTop);
    amounts->addWidget(m_max->parentWidget(), 1, Qt::AlignTop);
    column->addWidget(amountsHost);

    // 3. Terms and interest.
    column->addWidget(sectionTitle(QStringLiteral("3. Prazos e juros"), body));
    m_unit = new AppDropdownBox(body);
    m_unit->setObjectName(QStringLiteral("product-term-unit"));
    m_unit->addItems(kUnits);
    column->addWidget(stacked(formCaption(QStringLiteral("O prazo conta-se em"),
                                          QStringLiteral("product-term-unit-caption"), body),
                              m_unit, nullptr, body));
    m_help = kitLabel(QString(), 13, 400, activeTokens().ink2, Qt::AlignLeft | Qt::AlignVCenter,
                      std::nullopt, body);
    m_help->setObjectName(QStringLiteral("product-term-help"));
    m_help->setWordWrap(true);
    column->addWidget(m_help);
    // Tier rows are parented to this container; addTier reaches it through
    // m_tierColumn->parentWidget().
    auto* tiers = new QWidget(body);
    m_tierColumn = new QVBoxLayout(tiers);
    m_tierColumn->setContentsMargins(0, 0, 0, 0);
    m_tierColumn->setSpacing(10);
    column->addWidget(tiers);
    auto* addTierButton = new QPushButton(QStringLiteral("Adicionar prazo"), body);
    addTierButton->setObjectName(QStringLiteral("product-tier-add"));
    addTierButton->setProperty("kind", QStringLiteral("outlined"));
    auto* addRow = new QHBoxLayout();
    addRow->addWidget(addTierButton);
    addRow->addStretch(1);
    column->addLayout(addRow);
    m_example = kitLabel(QString(), 13, 500, activeTokens().ink, Qt::AlignLeft | Qt::AlignVCenter,
                         std::nullopt, body);
    m_example->setObjectName(QStringLiteral("product-tier-example"));
    m_example->setWordWrap(true);
    m_example->setContentsMargins(12, 10, 12, 10);
    followTheme(m_example, [this] {
        m_example->setStyleSheet(
            QStringLiteral("QLabel { background: %1; border-radius: 10px; }")
                .arg(withOpacity(activeTokens().primary, 0.08).name(QColor::HexArgb)));
    });
    column->addWidget(m_example);
    // A new row makes the body taller, so the dialog is refitted straight away.
    connect(addTierButton, &QPushButton::clicked, this, [this] {
        addTier();
        fit();
    });
    // Connected after addItems, so filling the list does not call showUnit. The setCurrentText
    // calls below do call it whenever they change the index.
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this] { showUnit(); });

    // 4. Late payment.
    column->addWidget(sectionTitle(QStringLiteral("4. Mora por atraso (opcional)"), body));
    m_late = new QCheckBox(QStringLiteral("Cobrar mora neste produto"), body);
    m_late->setObjectName(QStringLiteral("product-late"));
    column->addWidget(m_late);
    auto* lateLine =
        kitLabel(QStringLiteral("Juros e multa aplicados depois do limite de pagamento."), 12, 400,
                 activeTokens().muted, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, body);
    lateLine->setWordWrap(true);
    column->addWidget(lateLine);
    // Shown only while m_late is checked; showLate keeps the two in step.
    m_lateFields = new QWidget(body);
    auto* lateGrid = new QHBoxLayout(m_lateFields);
    lateGrid->setContentsMargins(0, 0, 0, 0);
    lateGrid->setSpacing(12);
    m_daily =
        lineField(QStringLiteral("product-late-daily"), QStringLiteral("Juros de mora ao dia (%)"),
                  {}, false, m_lateFields, nullptr);
    m_tolerance = lineField(QStringLiteral("product-late-tolerance"),
                            QStringLiteral("Tolerância (dias)"), {}, false, m_lateFields, nullptr);
    m_penalty = lineField(QStringLiteral("product-late-penalty"), QStringLiteral("Multa fixa (MT)"),
                          QStringLiteral("0,00"), true, m_lateFields, nullptr);
    m_cap =
        lineField(QStringLiteral("product-late-cap"),
                  QStringLiteral("Tecto da mora (% do capital)"), {}, false, m_lateFields, nullptr);
    for (QLineEdit* input : {m_daily, m_tolerance, m_penalty, m_cap}) {
        lateGrid->addWidget(input->parentWidget(), 1, Qt::AlignTop);
    }
    column->addWidget(m_lateFields);
    connect(m_late, &QCheckBox::toggled, this, [this] { showLate(); });
    column->addStretch(1);

    // Initial values.
    if (m_product) {
        const CreditProduct& p = *m_product;
        m_name->setText(p.name());
        m_code->setText(p.code());
        m_description->setPlainText(p.description());
        m_min->setText(moneyAmount(p.minAmountCents()));
        m_max->setText(moneyAmount(p.maxAmountCents()));
        m_unit->setCurrentText(ProductFormRules::unitLabel(p.termUnit()));
        for (const RateTier& tier : p.rateTiers()) {
            addTier(QString::number(tier.upTo), ProductFormRules::percentText(tier.rateBps));
        }
        m_late->setChecked(p.lateInterestEnabled());
        if (p.lateInterestDailyBps() != 0) {
            m_daily->setText(ProductFormRules::percentText(p.lateInterestDailyBps()));
        }
        m_tolerance->setText(QString::number(p.lateToleranceDays()));
        if (p.latePenaltyCents() != 0) {
            m_penalty->setText(moneyFieldText(p.latePenaltyCents()));
        }
        if (const std::optional<qint64> cap = p.lateInterestCapBps()) {
            m_cap->setText(ProductFormRules::percentText(*cap));
        }
    } else {
        m_unit->setCurrentText(QStringLiteral("Meses"));
        m_tolerance->setText(QStringLiteral("0"));
    }
    // Guarantees at least one tier row; removeTier never goes below one.
    if (m_tiers.isEmpty()) {
        addTier();
    }
    // These run once the constructor has set m_typeCode, and they set the initial dropdown choice,
    // help text, tier captions and late-field visibility.
    fillTypes();
    showUnit();
    showLate();
    return body;
}

// Rebuilds the dropdown from the active types, adding a lone "Pessoal" entry when there are none.
// It then selects the item whose text is the name of m_typeCode, or the first item. newType calls
// it again once the list of types has changed.
void CreditProductForm::fillTypes() {
    const QList<CreditType> choices = selectable(m_types);
    m_type->clear();
    if (choices.isEmpty()) {
        m_type->addItem(QStringLiteral("Pessoal"));
    }
    for (const CreditType& type : choices) {
        m_type->addItem(type.name);
    }
    const int shown = m_type->findText(typeName(m_types, m_typeCode));
    m_type->setCurrentIndex(shown < 0 ? 0 : shown);
}

// A new row first gets unnumbered names ("product-tier-upto", "product-tier-upto-error");
// renameTiers, called after the append, gives it its index suffix and caption.
void CreditProductForm::addTier(const QString& upTo, const QString& rate) {
    TierRow tier;
    tier.row = new QWidget(m_tierColumn->parentWidget());
    auto* line = new QHBoxLayout(tier.row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    tier.upTo =
        lineField(QStringLiteral("product-tier-upto"), QString(), {}, false, tier.row, nullptr);
    tier.rate = lineField(QStringLiteral("product-tier-rate"),
                          QStringLiteral("Juros nesse prazo (%)"), {}, false, tier.row, nullptr);
    tier.upTo->setText(upTo);
    tier.rate->setText(rate);
    line->addWidget(tier.upTo->parentWidget(), 1, Qt::AlignTop);
    line->addWidget(tier.rate->parentWidget(), 1, Qt::AlignTop);
    tier.remove = new QPushButton(tier.row);
    tier.remove->setIcon(
        iconOf(fluentIcon(QStringLiteral("Delete24Regular")), activeTokens().scheme.error, 18));
    tier.remove->setToolTip(QStringLiteral("Remover prazo"));
    tier.remove->setProperty("kind", QStringLiteral("subtle"));
    tier.remove->setFixedSize(40, 40);
    line->addWidget(tier.remove, 0, Qt::AlignVCenter);
    m_tierColumn->addWidget(tier.row);
    QWidget* row = tier.row;
    // The row pointer is captured rather than an index, because removals shift indices; the
    // current index is looked up when the button is clicked.
    connect(tier.remove, &QPushButton::clicked, this, [this, row] {
        for (int i = 0; i < m_tiers.size(); ++i) {
            if (m_tiers[i].row == row) {
                removeTier(i);
                return;
            }
        }
    });
    // The example follows every keystroke; nothing else is rebuilt.
    connect(tier.upTo, &QLineEdit::textChanged, this, [this] { showExample(); });
    connect(tier.rate, &QLineEdit::textChanged, this, [this] { showExample(); });
    // Appended before renameTiers so the new row is numbered and the remove buttons are enabled
    // again once there are two rows.
    m_tiers.append(tier);
    renameTiers();
    showExample();
}

// Ignored when only one row is left or the index is out of range. The row is hidden at once, while
// deleteLater lets the clicked signal of its own remove button finish before the row is destroyed.
void CreditProductForm::removeTier(int index) {
    if (m_tiers.size() <= 1 || index < 0 || index >= m_tiers.size()) {
        return;
    }
    TierRow tier = m_tiers.takeAt(index);
    tier.row->hide();
    tier.row->deleteLater();
    renameTiers();
    showExample();
    fit();
}

// Renumbers every row after an add, a remove or a unit change. Falls back to "Meses" when the unit
// dropdown is not built yet. The first three rows get their own hints, and later rows reuse the
// third: row 5 takes min(5, 2) = 2, so "12" in months. Remove buttons are enabled only when there
// is more than one row.
void CreditProductForm::renameTiers() {
    const QString unit = m_unit ? m_unit->currentText() : QStringLiteral("Meses");
    const bool months = unit == QLatin1String("Meses");
    const QStringList upToHints =
        months ? QStringList{"3", "6", "12"} : QStringList{"14", "30", "60"};
    const QStringList rateHints{"10", "20", "30"};
    for (int i = 0; i < m_tiers.size(); ++i) {
        TierRow& tier = m_tiers[i];
        const QString suffix = QStringLiteral("-%1").arg(i);
        tier.upTo->setObjectName(QStringLiteral("product-tier-upto") + suffix);
        tier.rate->setObjectName(QStringLiteral("product-tier-rate") + suffix);
        tier.remove->setObjectName(QStringLiteral("product-tier-remove") + suffix);
        tier.upTo->setPlaceholderText(upToHints.at(std::min(i, 2)));
        tier.rate->setPlaceholderText(rateHints.at(std::min(i, 2)));
        tier.remove->setEnabled(m_tiers.size() > 1);
        // The up-to caption is found through its buddy and reads, for example, "Devolve até
        // (meses)". Error labels are found by their "-error" suffix and renamed after their input,
        // so after row 0 is removed the old row 1 answers to "product-tier-upto-0" and
        // "product-tier-upto-0-error".
        const QList<QLabel*> labels = tier.upTo->parentWidget()->findChildren<QLabel*>();
        for (QLabel* label : labels) {
            if (label->buddy() == tier.upTo) {
                label->setText(QStringLiteral("Devolve até (") + unit.toLower() + QLatin1Char(')'));
            } else if (label->objectName().endsWith(QStringLiteral("-error"))) {
                label->setObjectName(tier.upTo->objectName() + QStringLiteral("-error"));
            }
        }
        for (QLabel* label : tier.rate->parentWidget()->findChildren<QLabel*>()) {
            if (label->objectName().endsWith(QStringLiteral("-error"))) {
                label->setObjectName(tier.rate->objectName() + QStringLiteral("-error"));
            }
        }
    }
}

// The help's last sentence depends on whether the unit is "Meses". The captions, hints and example
// are then redone because each of them names the unit.
void CreditProductForm::showUnit() {
    const QString unit = m_unit->currentText();
    m_help->setText(
        QStringLiteral("Indique até quando o cliente pode devolver e quanto paga de "
                       "juros nesse prazo. A taxa é cobrada uma vez sobre o capital. ") +
        (unit == QLatin1String("Meses") ? QStringLiteral("O cliente paga em prestações mensais.")
                                        : QStringLiteral("O cliente paga tudo no fim do prazo.")));
    renameTiers();
    showExample();
}

// Reads every row's raw text on each keystroke. When parseTiers gives none, the example is emptied
// and hidden; otherwise tierExample receives the tiers and the lower-cased unit.
void CreditProductForm::showExample() {
    QList<std::pair<QString, QString>> rows;
    for (const TierRow& tier : std::as_const(m_tiers)) {
        rows.append({tier.upTo->text(), tier.rate->text()});
    }
    const std::optional<QList<RateTier>> tiers = ProductFormRules::parseTiers(rows);
    const std::optional<QString> example =
        tiers ? tierExample(*tiers, m_unit->currentText().toLower()) : std::nullopt;
    m_example->setText(example.value_or(QString()));
    m_example->setVisible(example.has_value());
}

void CreditProductForm::showLate() {
    m_lateFields->setVisible(m_late->isChecked());
    fit();
}

// Texts are passed untrimmed and unparsed. The type comes from m_typeCode, not from the dropdown's
// text.
ProductFormValues CreditProductForm::values() const {
    ProductFormValues v;
    v.name = m_name->text();
    v.code = m_code->text();
    v.description = m_description->toPlainText();
    v.typeCode = m_typeCode;
    v.minAmount = m_min->text();
    v.maxAmount = m_max->text();
    v.unitLabel = m_unit->currentText();
    for (const TierRow& tier : m_tiers) {
        v.tiers.append({tier.upTo->text(), tier.rate->text()});
    }
    v.lateEnabled = m_late->isChecked();
    v.lateDaily = m_daily->text();
    v.lateTolerance = m_tolerance->text();
    v.latePenalty = m_penalty->text();
    v.lateCap = m_cap->text();
    return v;
}

// Text made only of spaces counts as empty because it is trimmed. The late fields are required
// only while the box is checked; otherwise any marks left from an earlier submit are cleared.
// Refitting is needed because error labels change the body's height. After this step come the
// amount rules, reported in a snack bar, and then the save. With no save callback the dialog is
// simply accepted.
void CreditProductForm::submit() {
    QList<QLineEdit*> required{m_name, m_code, m_min, m_max};
    for (const TierRow& tier : std::as_const(m_tiers)) {
        required << tier.upTo << tier.rate;
    }
    if (m_late->isChecked()) {
        required << m_daily << m_tolerance << m_penalty << m_cap;
    }
    bool missing = false;
    for (QLineEdit* input : required) {
        const bool empty = input->text().trimmed().isEmpty();
        if (QLabel* error = errorOf(input)) {
            showError(input, error, empty);
        }
        missing = missing || empty;
    }
    for (QLineEdit* input : {m_daily, m_tolerance, m_penalty, m_cap}) {
        if (!m_late->isChecked()) {
            showError(input, errorOf(input), false);
        }
    }
    const bool noDescription = m_description->toPlainText().trimmed().isEmpty();
    showError(m_description, m_descriptionError, noDescription);
    missing = missing || noDescription;
    fit();
    if (missing) {
        return;
    }
    if (const std::optional<QString> refusal = ProductFormRules::validateAmounts(values())) {
        showSnackBar(DialogContext(this), *refusal);
        return;
    }
    if (!m_save) {
        done(QDialog::Accepted);
        return;
    }
    saveWhileOpen(this, {m_cancel, m_confirm}, m_save);
}

// The QPointer guard covers the dialog being closed while the type dialog is awaited. The types
// are refreshed from m_typesNow before the new code is selected. Without that refresh, the code
// would have no name to look up and fillTypes would show the first entry.
QCoro::Task<> CreditProductForm::newType() {
    if (!m_createType) {
        co_return;
    }
    QPointer<CreditProductForm> self(this);
    const std::optional<QString> code = co_await m_createType();
    if (!self || !code) {
        co_return;
    }
    if (m_typesNow) {
        m_types = m_typesNow();
    }
    m_typeCode = *code;
    fillTypes();
}

// Does nothing until the constructor has stored m_scroll.
void CreditProductForm::fit() {
    if (m_scroll) {
        fitFormDialog(this, m_scroll, m_body, kContentWidth, m_chrome);
    }
}

namespace {

// Building the body, saving and reloading all sit inside one try block, so a throw from reload
// also gives false even though the save returned. The failure dialog is shown only while the form
// is still mounted; it is awaited before false is returned.
QCoro::Task<bool> saveProduct(DialogContext form, Repository* repository,
                              std::optional<CreditProduct> product, ProductFormValues values,
                              std::function<QCoro::Task<>()> reload) {
    std::optional<QString> failure;
    try {
        const Json body = ProductFormRules::body(values, product);
        co_await CreditProductCommands(*repository).save(product, body);
        if (reload) {
            co_await reload();
        }
    } catch (...) {
        failure = feedbackMessage(std::current_exception());
    }
    if (!failure) {
        co_return true;
    }
    if (form.mounted()) {
        FeedbackOptions options;
        options.success = false;
        options.title = QStringLiteral("Produto não guardado");
        co_await showFeedbackDialog(form, *failure, options);
    }
    co_return false;
}

} // namespace

// The name field is required, while the description is optional and two lines high. A cancel or an
// unmounted context gives none. The code is built from the trimmed name: "A" gives "a", a single
// character, which is refused with a four-second snack bar. On success the code built here is
// returned, and the type is added to the controller's list only if the controller still exists.
QCoro::Task<std::optional<QString>> createCreditType(DialogContext context,
                                                     QPointer<CreditProductsController> controller,
                                                     Repository* repository) {
    Field name;
    name.key = QStringLiteral("typeName");
    name.label = QStringLiteral("Nome do tipo");
    Field description;
    description.key = QStringLiteral("description");
    description.label = QStringLiteral("Descrição");
    description.optional = true;
    description.lines = 2;
    const std::optional<Json> values =
        co_await form(context, *repository, QStringLiteral("Novo tipo de crédito"),
                      {name, description}, {}, QStringLiteral("Criar tipo"));
    if (!values || !context.mounted()) {
        co_return std::nullopt;
    }
    const QString typeName = readText(*values, "typeName").trimmed();
    const QString code = creditTypeCode(typeName);
    if (code.size() < 2) {
        showSnackBar(context, QStringLiteral("Use um nome com pelo menos duas letras ou dígitos."),
                     4000);
        co_return std::nullopt;
    }
    try {
        const CreditType type =
            co_await CreditProductCommands(*repository)
                .createType(code, typeName, readText(*values, "description").trimmed());
        if (controller) {
            controller->creditTypes().append(type);
            controller->notifyChanged();
        }
    } catch (...) {
        if (context.mounted()) {
            showSnackBar(context, QStringLiteral("Tipo não criado: ") +
                                      feedbackMessage(std::current_exception()));
        }
        co_return std::nullopt;
    }
    co_return code;
}

// The form gets a copy of the controller's types. Both callbacks are stored in the editor and
// called from its submit and newType, and they read the values at save time through `confirmed`.
// The types callback gives an empty list once the controller is gone. The success report is shown
// over the original context, and only after the dialog ends accepted.
QCoro::Task<> openCreditProductForm(DialogContext context,
                                    QPointer<CreditProductsController> controller,
                                    Repository* repository, std::optional<CreditProduct> product,
                                    std::function<QCoro::Task<>()> reload) {
    if (!controller || !context.mounted()) {
        co_return;
    }
    QPointer<CreditProductForm> editor(
        new CreditProductForm(context, controller->creditTypes(), product));
    CreditProductForm* confirmed = editor.data();
    editor->setSave([confirmed, repository, product, reload] {
        return saveProduct(DialogContext(confirmed), repository, product, confirmed->values(),
                           reload);
    });
    editor->setCreateType(
        [confirmed, controller, repository] {
            return createCreditType(DialogContext(confirmed), controller, repository);
        },
        [controller] { return controller ? controller->creditTypes() : QList<CreditType>(); });
    const int result = co_await presentDialog(editor);
    if (result != QDialog::Accepted || !context.mounted()) {
        co_return;
    }
    FeedbackOptions options;
    options.success = true;
    options.title = QStringLiteral("Produto guardado");
    co_await showFeedbackDialog(
        context, QStringLiteral("O produto de crédito foi confirmado pelo servidor."), options);
}
