/*
 * Keeps a shared list of guarantee drafts and one card per draft in the same order, so a card's
 * position in m_cards is also its draft's index. Each card's inputs write their text straight back
 * into that draft as the user types. Adding or removing a guarantee changes the draft and the card
 * at the same index, renumbers the titles and runs the change callback. Each card lays its five
 * fields in a grid of one to three columns, chosen from its width. validate shows the description
 * and value failures of every row, and applyColours repaints labels and icons from the active
 * theme tokens.
 */
#include "features/credit/presentation/guarantee_list_editor.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "kit/app_dropdown.h"
#include "kit/form_dialog.h"
#include "kit/kit_text.h"
#include "kit/money_input_formatter.h"
#include "kit/text_input_formatter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Narrower inputs would cut the longer captions.
constexpr int kMinFieldWidth = 230;
// The gap between grid columns; it also counts in the column arithmetic of resizeEvent.
constexpr int kFieldSpacing = 12;
constexpr int kMaxFieldColumns = 3;
// The card's left, right and bottom margin; resizeEvent subtracts it twice from the card width.
constexpr int kCardPadding = 16;

// The parts of one captioned field: the wrapper placed in the grid, its caption and its failure
// line.
struct FieldBox {
    QWidget* box = nullptr;
    QLabel* caption = nullptr;
    QLabel* error = nullptr;
};

// A captioned input with its failure line below it (hidden until validation).
FieldBox fieldBox(const QString& caption, QWidget* control, QWidget* parent) {
    FieldBox field;
    field.box = new QWidget(parent);
    field.box->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(field.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    field.caption = kitLabel(caption, 13, 500, activeTokens().scheme.onSurfaceVariant,
                             Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, field.box);
    field.caption->setObjectName(QStringLiteral("guarantee-caption"));
    // The caption's mnemonic moves focus to the control, which is reparented into the wrapper just
    // below.
    field.caption->setBuddy(control);
    column->addWidget(field.caption);
    control->setParent(field.box);
    column->addWidget(control);
    field.error = formErrorLabel(QString(), field.box);
    column->addWidget(field.error);
    // Keeps caption and input at the top when a grid row is taller than this field.
    column->addStretch(1);
    return field;
}

QLineEdit* lineInput(const QString& name, QWidget* parent) {
    auto* input = new QLineEdit(parent);
    input->setObjectName(name);
    return input;
}

// No message clears the label, hides it and sets the "error" property to false.
void showError(QLineEdit* input, QLabel* label, const std::optional<QString>& message) {
    label->setText(message.value_or(QString()));
    label->setVisible(message.has_value());
    input->setProperty("error", message.has_value());
    // The style sheet reads the property only when the widget is polished again.
    input->style()->unpolish(input);
    input->style()->polish(input);
}

} // namespace

GuaranteeCard::GuaranteeCard(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("guarantee-card"));
}

void GuaranteeCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Inset by half a pixel so the one-pixel border is drawn inside the widget rather than clipped
    // at its edges.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    const ThemeTokens& t = activeTokens();
    paintPanel(painter, path, t.scheme.surfaceContainerLow,
               withOpacity(t.line, t.dark ? 0.9 : 0.7));
}

// Zeroing m_columns forces placeFields to lay out the new fields, even at a column count equal to
// the previous one; three columns hold until the first resize.
void GuaranteeCard::setFields(QGridLayout* grid, const QList<QWidget*>& fields) {
    m_grid = grid;
    m_fields = fields;
    m_columns = 0;
    placeFields(kMaxFieldColumns);
}

void GuaranteeCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // At least 1, so a card narrower than its padding still gets one column.
    const int available = std::max(1, event->size().width() - 2 * kCardPadding);
    // n columns need n*230 + (n-1)*12 pixels, so n = (available + 12) / 242. For example, width
    // 600 gives available 568 and 580/242 = 2 columns; width 800 gives 768 and 780/242 = 3.
    placeFields(std::clamp((available + kFieldSpacing) / (kMinFieldWidth + kFieldSpacing), 1,
                           kMaxFieldColumns));
}

void GuaranteeCard::placeFields(int columns) {
    // Nothing to lay out before setFields, and an unchanged count keeps the current layout.
    if (m_grid == nullptr || columns == m_columns) {
        return;
    }
    m_columns = columns;
    for (QWidget* field : m_fields) {
        m_grid->removeWidget(field);
    }
    // Unused columns get no stretch, so they take no width.
    for (int c = 0; c < kMaxFieldColumns; ++c) {
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
    }
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        // Row-major order: with two columns the five fields sit at (0,0), (0,1), (1,0), (1,1) and
        // (2,0).
        m_grid->addWidget(m_fields[i], int(i / columns), int(i % columns), Qt::AlignTop);
    }
}

// A null list is replaced by a fresh one. Because the list is shared, the caller sees every edit.
// The list is made non-empty and trimmed from the end to at most kMaxGuarantees before any card is
// built.
GuaranteeListEditor::GuaranteeListEditor(std::shared_ptr<Drafts> drafts,
                                         std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), m_drafts(drafts ? std::move(drafts) : std::make_shared<Drafts>()),
      m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("guarantee-list-editor"));
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_drafts->isEmpty()) {
        m_drafts->append(GuaranteeDraft());
    }
    while (m_drafts->size() > kMaxGuarantees) {
        m_drafts->removeLast();
    }

    const ThemeTokens& t = activeTokens();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* heading = new QVBoxLayout();
    heading->setSpacing(3);
    m_heading = kitLabel(QStringLiteral("Garantias verificadas"), 15, 600, t.ink,
                         Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, this);
    m_heading->setObjectName(QStringLiteral("guarantee-heading"));
    heading->addWidget(m_heading);
    m_subtitle = kitLabel(
        QStringLiteral("Registe cada bem ou aval verificado. Entram no contrato de garantia."), 13,
        400, t.muted, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, this);
    m_subtitle->setObjectName(QStringLiteral("guarantee-subtitle"));
    m_subtitle->setWordWrap(true);
    heading->addWidget(m_subtitle);
    column->addLayout(heading);

    m_cardColumn = new QVBoxLayout();
    m_cardColumn->setSpacing(12);
    column->addLayout(m_cardColumn);
    // One card per draft, in draft order; every later method relies on this alignment.
    for (const GuaranteeDraft& draft : *m_drafts) {
        GuaranteeCard* card = buildCard(draft);
        m_cards.append(card);
        m_cardColumn->addWidget(card);
    }

    m_add = new QPushButton(QStringLiteral("Adicionar garantia"), this);
    m_add->setObjectName(QStringLiteral("guarantee-add"));
    connect(m_add, &QPushButton::clicked, this, [this] { addGuarantee(); });
    column->addWidget(m_add, 0, Qt::AlignLeft);

    // Must run after m_add exists, since renumber enables or disables it.
    renumber();
    followTheme(this, [this] { applyColours(); });
}

// Builds a card from the draft's values but leaves it out of m_cards and the layout; the caller
// adds it. The initial texts and type are set before their change handlers are connected, so
// filling the card writes nothing back.
GuaranteeCard* GuaranteeListEditor::buildCard(const GuaranteeDraft& draft) {
    auto* card = new GuaranteeCard(this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(kCardPadding, 12, kCardPadding, kCardPadding);
    column->setSpacing(10);

    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(8);
    card->title = kitLabel(QString(), 14, 600, activeTokens().ink, Qt::AlignLeft | Qt::AlignVCenter,
                           std::nullopt, card);
    card->title->setObjectName(QStringLiteral("guarantee-title"));
    titleRow->addWidget(card->title, 1);
    card->remove = new QToolButton(card);
    card->remove->setObjectName(QStringLiteral("guarantee-remove"));
    card->remove->setToolTip(QStringLiteral("Remover garantia"));
    card->remove->setAccessibleName(QStringLiteral("Remover garantia"));
    card->remove->setIconSize(QSize(18, 18));
    card->remove->setCursor(Qt::PointingHandCursor);
    // Captures the card, not its index, because indices shift once an earlier card is removed.
    connect(card->remove, &QToolButton::clicked, this, [this, card] {
        const qsizetype index = m_cards.indexOf(card);
        if (index >= 0) {
            removeGuarantee(int(index));
        }
    });
    titleRow->addWidget(card->remove, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(titleRow);

    auto* inputs = new QWidget(card);
    inputs->setAttribute(Qt::WA_TranslucentBackground);
    auto* grid = new QGridLayout(inputs);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kFieldSpacing);
    grid->setVerticalSpacing(10);

    card->type = new AppDropdownBox(inputs);
    card->type->setObjectName(QStringLiteral("guarantee-type"));
    card->type->addItems(guaranteeTypes());
    // A type absent from guaranteeTypes gives -1, leaving the box with no selection.
    card->type->setCurrentIndex(int(guaranteeTypes().indexOf(draft.type)));
    connect(card->type, &QComboBox::currentIndexChanged, this, [this, card](int index) {
        GuaranteeDraft* row = draftOf(card);
        // A cleared choice keeps the type the row had.
        if (row == nullptr || index < 0) {
            return;
        }
        row->type = card->type->itemText(index);
        if (m_onChanged) {
            m_onChanged();
        }
    });

    card->description = lineInput(QStringLiteral("guarantee-description"), inputs);
    card->description->setPlaceholderText(QStringLiteral("Ex.: Toyota Hilux 2018, conta BCI"));
    card->description->setText(draft.description);

    card->value = lineInput(QStringLiteral("guarantee-value"), inputs);
    card->value->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    card->value->setText(draft.value);
    FormattedInput::attach(card->value, MoneyInputFormatter::instance());

    card->registration = lineInput(QStringLiteral("guarantee-registration"), inputs);
    card->registration->setText(draft.registration);
    card->owner = lineInput(QStringLiteral("guarantee-owner"), inputs);
    card->owner->setText(draft.owner);

    // Binds one input to one QString member of the card's current draft through a pointer to
    // member.
    const auto keep = [this, card](QString GuaranteeDraft::*member, QLineEdit* input) {
        connect(input, &QLineEdit::textChanged, this, [this, card, member, input] {
            // Read the text, not the signal's argument: a formatted edit reports the raw one.
            if (GuaranteeDraft* row = draftOf(card)) {
                row->*member = input->text();
            }
        });
    };
    keep(&GuaranteeDraft::description, card->description);
    keep(&GuaranteeDraft::value, card->value);
    keep(&GuaranteeDraft::registration, card->registration);
    keep(&GuaranteeDraft::owner, card->owner);

    // Created in display order, which is also the order the Tab key follows.
    const FieldBox type = fieldBox(QStringLiteral("Tipo"), card->type, inputs);
    const FieldBox description = fieldBox(QStringLiteral("Descrição"), card->description, inputs);
    const FieldBox value = fieldBox(QStringLiteral("Valor estimado (MT)"), card->value, inputs);
    const FieldBox registration =
        fieldBox(QStringLiteral("Matrícula / registo (opcional)"), card->registration, inputs);
    const FieldBox owner =
        fieldBox(QStringLiteral("Proprietário (se não for o cliente)"), card->owner, inputs);
    // Only description and value get named failure lines, as they are the only fields validate
    // checks.
    card->descriptionError = description.error;
    card->descriptionError->setObjectName(QStringLiteral("guarantee-description-error"));
    card->valueError = value.error;
    card->valueError->setObjectName(QStringLiteral("guarantee-value-error"));
    card->setFields(grid, {type.box, description.box, value.box, registration.box, owner.box});
    column->addWidget(inputs);
    return card;
}

// Finds the draft by the card's current position. It returns null for a card no longer in m_cards,
// such as one removed but not yet deleted, and for an index past the drafts.
GuaranteeDraft* GuaranteeListEditor::draftOf(const GuaranteeCard* card) {
    const qsizetype index = m_cards.indexOf(const_cast<GuaranteeCard*>(card));
    if (index < 0 || index >= m_drafts->size()) {
        return nullptr;
    }
    return &(*m_drafts)[index];
}

void GuaranteeListEditor::addGuarantee() {
    // At the limit nothing is added; renumber has already disabled the button there.
    if (m_drafts->size() >= kMaxGuarantees) {
        return;
    }
    m_drafts->append(GuaranteeDraft());
    GuaranteeCard* card = buildCard(m_drafts->last());
    m_cards.append(card);
    m_cardColumn->addWidget(card);
    // At once, not after the layout's queued show: the new row is there to be typed in.
    card->show();
    renumber();
    applyColours();
    if (m_onChanged) {
        m_onChanged();
    }
}

void GuaranteeListEditor::removeGuarantee(int index) {
    // An out-of-range index, or a list already at kMinGuarantees, is ignored.
    if (index < 0 || index >= m_cards.size() || m_drafts->size() <= kMinGuarantees) {
        return;
    }
    // Draft and card are removed at the same index to keep the two lists aligned.
    m_drafts->removeAt(index);
    GuaranteeCard* card = m_cards.takeAt(index);
    m_cardColumn->removeWidget(card);
    card->hide();
    // Its own button's click is still being delivered.
    card->deleteLater();
    renumber();
    if (m_onChanged) {
        m_onChanged();
    }
}

// Checks every row without stopping at the first failure, so each failing field shows its message.
// It reads the drafts, which the input handlers keep equal to the typed text.
bool GuaranteeListEditor::validate() {
    bool valid = true;
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        GuaranteeCard* card = m_cards[i];
        const GuaranteeDraft& draft = m_drafts->at(i);
        const auto description = guaranteeDescriptionError(draft.description);
        const auto value = guaranteeValueError(draft.value);
        showError(card->description, card->descriptionError, description);
        showError(card->value, card->valueError, value);
        // A single failing field in any row makes the whole result false.
        valid = valid && !description && !value;
    }
    return valid;
}

void GuaranteeListEditor::renumber() {
    // Remove buttons are shown only while there are more cards than kMinGuarantees.
    const bool removable = m_cards.size() > kMinGuarantees;
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        m_cards[i]->title->setText(QStringLiteral("Garantia %1").arg(i + 1));
        m_cards[i]->remove->setVisible(removable);
    }
    m_add->setEnabled(m_drafts->size() < kMaxGuarantees);
}

// Icons are re-rendered in the current colours. update() repaints each card, because paintEvent
// reads the theme tokens on every paint.
void GuaranteeListEditor::applyColours() {
    const ThemeTokens& t = activeTokens();
    setLabelColor(m_heading, t.ink);
    setLabelColor(m_subtitle, t.muted);
    m_add->setIcon(
        iconOf(fluentIcon(QStringLiteral("Add24Regular")), t.dark ? t.ink : t.primary, 16));
    for (GuaranteeCard* card : m_cards) {
        setLabelColor(card->title, t.ink);
        card->remove->setIcon(
            iconOf(fluentIcon(QStringLiteral("Delete24Regular")), t.scheme.error, 18));
        // Finds the captions by the object name that fieldBox gives them.
        for (QLabel* caption : card->findChildren<QLabel*>(QStringLiteral("guarantee-caption"))) {
            setLabelColor(caption, t.scheme.onSurfaceVariant);
        }
        card->update();
    }
}
