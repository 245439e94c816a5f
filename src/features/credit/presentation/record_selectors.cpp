/*
 * Searchable record selector fields and their modal picker. A RecordSelectorField shows the text
 * of its value in a read-only box. Activating the box runs pick, which opens a SelectorPicker
 * through showSelectorPicker with the options the field's Options function returns at that moment
 * and the current value. On each keystroke the picker filters with RecordSelectorRules::matching
 * and rebuilds its list. A row click stores that option's value and accepts the dialog, and the
 * field then takes the value, clears any shown message and emits changed. The three factories
 * differ only in where the options come from and which validator judges the value.
 */
#include "features/credit/presentation/record_selectors.h"

#include "theme/app_theme.h"
#include "theme/theme_follow.h"
#include "core/async/detached.h"
#include "kit/dialog_panel.h"
#include "kit/form_dialog.h"
#include "kit/icon_input.h"
#include "kit/icon_view.h"
#include "kit/kit_text.h"
#include "kit/titled_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <memory>

namespace {

// A custom item role that marks the row whose value equals the current one. The delegate reads
// this role because Qt's own selection is turned off in the list.
constexpr int kSelectedRole = Qt::UserRole + 1;
constexpr int kIconSize = 18;

// The red of the kit's field messages.
void repolish(QWidget* widget) {
    // Unpolishing and polishing again makes the style re-read dynamic properties such as "error",
    // so property-based style sheet rules take effect at once.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// One option row: its icon and text, a soft fill when it is the current choice, a hover fill,
// and a hairline under every row but the last.
class OptionDelegate : public QStyledItemDelegate {
public:
    OptionDelegate(IconGlyph icon, QObject* parent) : QStyledItemDelegate(parent), m_icon(icon) {}

    // Every row is 46 px high and as wide as the view.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), 46};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const ThemeTokens& t = activeTokens();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool selected = index.data(kSelectedRole).toBool();
        // The rounded fills are inset by 2 px so neighbouring rows' highlights do not touch.
        const QRectF box = QRectF(option.rect).adjusted(2, 2, -2, -2);
        if (selected) {
            QPainterPath path;
            path.addRoundedRect(box, 10, 10);
            painter->fillPath(path, t.soft);
        } else if (option.state & QStyle::State_MouseOver) {
            QPainterPath path;
            path.addRoundedRect(box, 10, 10);
            painter->fillPath(path, t.fill);
        }
        const QColor ink = selected ? t.accentText : t.ink;
        const QRect rect = option.rect.adjusted(14, 0, -14, 0);
        // Centres the 18 px icon vertically: in a 46 px row, top = rect.top() + (46 - 18) / 2 =
        // rect.top() + 14.
        const int top = rect.top() + (rect.height() - kIconSize) / 2;
        painter->drawPixmap(QPoint(rect.left(), top),
                            iconPixmap(m_icon, kIconSize, selected ? t.accentText : t.muted,
                                       painter->device()->devicePixelRatioF()));
        const QFont font = brandFont(t.fontFamily, 14, selected ? 600 : 400);
        painter->setFont(font);
        painter->setPen(ink);
        // The text starts after the icon plus a 12 px gap, 14 + 18 + 12 = 44 px from the row's
        // left edge, and is elided to fit what remains.
        const QRect text = rect.adjusted(kIconSize + 12, 0, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(),
                                                        Qt::ElideRight, text.width()));
        // Draws the hairline only between rows, so the last row has none.
        if (index.row() + 1 < index.model()->rowCount()) {
            painter->setPen(QPen(t.line, 1));
            // The half-pixel offset puts the 1 px line on pixel centres, so it stays crisp under
            // antialiasing.
            painter->drawLine(QPointF(option.rect.left() + 12, option.rect.bottom() + 0.5),
                              QPointF(option.rect.right() - 12, option.rect.bottom() + 0.5));
        }
        painter->restore();
    }

private:
    IconGlyph m_icon;
};

IconGlyph searchGlyph() {
    return fluentIcon(QStringLiteral("Search24Regular"));
}

} // namespace

// For example, the label "Responsável" gives "Selecionar Responsável", "Pesquisar Responsável" and
// the person row icon.
SelectorPickerLook SelectorPickerLook::searchable(const QString& label) {
    return {QStringLiteral("Selecionar ") + label, QStringLiteral("Pesquisar ") + label,
            QStringLiteral("Nenhum registo encontrado."), QSize(500, 360),
            RecordSelectorRules::rowIcon(label)};
}

SelectorPickerLook SelectorPickerLook::client() {
    return {QStringLiteral("Selecionar cliente"), QStringLiteral("Pesquisar cliente"),
            QStringLiteral("Nenhum cliente encontrado."), QSize(460, 360),
            RecordSelectorRules::clientRowIcon()};
}

namespace RecordSelectorRules {

QList<int> matching(const QList<SelectorOption>& options, const QString& search) {
    // Example: the search "  Ana " becomes the needle "ana", which matches "Mariana" but not
    // "Anabela Sá" only if that text lacks "ana"; toLower keeps accents, so "ã" does not match
    // "a".
    const QString needle = search.trimmed().toLower();
    QList<int> found;
    for (int i = 0; i < options.size(); ++i) {
        if (needle.isEmpty() || options[i].text.toLower().contains(needle)) {
            found.append(i);
        }
    }
    return found;
}

IconGlyph fieldIcon(const QString& label) {
    // QString::contains is case-sensitive here, so "processo" in lower case falls through to the
    // generic icon. "Responsável" is tested first, so a label with both words gets the person
    // icon.
    if (label.contains(QStringLiteral("Responsável"))) {
        return fluentIcon(QStringLiteral("Person24Regular"));
    }
    if (label.contains(QStringLiteral("Processo")) || label.contains(QStringLiteral("contrato"))) {
        return fluentIcon(QStringLiteral("DocumentBulletList24Regular"));
    }
    return fluentIcon(QStringLiteral("TextBulletListSquare24Regular"));
}

IconGlyph rowIcon(const QString& label) {
    if (label.contains(QStringLiteral("Responsável"))) {
        return fluentIcon(QStringLiteral("Person24Regular"));
    }
    return fluentIcon(QStringLiteral("TextBulletListSquare24Regular"));
}

IconGlyph clientFieldIcon() {
    return fluentIcon(QStringLiteral("People24Regular"));
}

IconGlyph clientRowIcon() {
    return fluentIcon(QStringLiteral("Person24Regular"));
}

std::optional<QString> optionMessage(const QString& value) {
    if (value.isEmpty()) {
        return QStringLiteral("Seleccione uma opção.");
    }
    return std::nullopt;
}

std::optional<QString> clientMessage(const QString& value) {
    if (value.isEmpty()) {
        return QStringLiteral("Seleccione o cliente.");
    }
    return std::nullopt;
}

std::optional<QString> clientChoiceMessage(const QList<ClientChoice>& choices, const QString& id) {
    // A linear search by identifier. An empty id fails unless some choice has an empty id.
    for (const ClientChoice& choice : choices) {
        if (choice.id == id) {
            return std::nullopt;
        }
    }
    return QStringLiteral("Seleccione um cliente válido.");
}

QList<SelectorOption> textOptions(const QStringList& texts) {
    QList<SelectorOption> options;
    options.reserve(texts.size());
    for (const QString& text : texts) {
        // Value and text are the same string, so the field's value is the chosen text.
        options.append({text, text});
    }
    return options;
}

QList<SelectorOption> clientChoiceOptions(const QList<ClientChoice>& choices) {
    QList<SelectorOption> options;
    options.reserve(choices.size());
    for (const ClientChoice& choice : choices) {
        // A choice with no label is shown by its name.
        options.append({choice.id, choice.label.isEmpty() ? choice.name : choice.label});
    }
    return options;
}

} // namespace RecordSelectorRules

SelectorPicker::SelectorPicker(const DialogContext& context, SelectorPickerLook look,
                               QList<SelectorOption> options, QString current)
    : KitDialog(context, true), m_options(std::move(options)), m_current(std::move(current)) {
    setObjectName(QStringLiteral("selector-picker"));
    const TitledPanel frame = titledPanel(this, look.title, QStringLiteral("selector-picker-title"),
                                          QMargins(24, 22, 24, 18), DialogTitleSize::chooser);
    DialogPanel* panel = frame.panel;
    QVBoxLayout* column = frame.column;
    column->addSpacing(14);

    auto* body = new QWidget(panel);
    // The body has a fixed size, so the dialog keeps its size however many rows match. The list
    // and the empty label share this space.
    body->setFixedSize(look.contentSize);
    auto* content = new QVBoxLayout(body);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    m_search = new IconInput(searchGlyph(), std::nullopt, 17, body);
    m_search->setObjectName(QStringLiteral("selector-search"));
    m_search->setPlaceholderText(look.searchLabel);
    m_search->setAccessibleName(look.searchLabel);
    content->addWidget(m_search);
    content->addSpacing(10);

    m_list = new QListWidget(body);
    m_list->setObjectName(QStringLiteral("selector-list"));
    m_list->setItemDelegate(new OptionDelegate(look.rowIcon, m_list));
    m_list->setMouseTracking(true);
    // With selection off, a click leaves no Qt highlight behind; the current choice is drawn from
    // kSelectedRole instead.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; border: none; }"));
    content->addWidget(m_list, 1);
    m_empty = new QLabel(look.emptyText, body);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setObjectName(QStringLiteral("selector-empty"));
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_empty->setContentsMargins(0, 18, 0, 0);
    // The empty text takes the muted colour of the active tokens, applied through followTheme.
    followTheme(m_empty, [this] { setLabelColor(m_empty, activeTokens().muted); });
    content->addWidget(m_empty, 1);
    column->addWidget(body);
    column->addSpacing(14);

    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Fechar"), panel);
    close->setObjectName(QStringLiteral("selector-close"));
    close->setProperty("kind", "subtle");
    close->setAutoDefault(false);
    close->setCursor(Qt::PointingHandCursor);
    actions->addWidget(close);
    column->addLayout(actions);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    // Closing rejects without setting m_chosen, so the caller receives no value.
    connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { refresh(); });
    // The clicked item's row is an index into m_shown; choose maps it back to the option.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(m_list->row(item)); });
    // Fills the list once before the dialog is shown, with every option since the search text is
    // empty.
    refresh();
}

QList<SelectorOption> SelectorPicker::shown() const {
    QList<SelectorOption> shown;
    // m_shown holds indices into m_options, in option order.
    for (int index : m_shown) {
        shown.append(m_options[index]);
    }
    return shown;
}

void SelectorPicker::showEvent(QShowEvent* event) {
    KitDialog::showEvent(event);
    // The search box gets the focus each time the dialog appears, so typing filters at once.
    m_search->setFocus(Qt::PopupFocusReason);
}

void SelectorPicker::refresh() {
    m_shown = RecordSelectorRules::matching(m_options, m_search->text());
    // The items are rebuilt on every change of the search text rather than hidden and shown.
    m_list->clear();
    for (int index : m_shown) {
        const SelectorOption& option = m_options[index];
        auto* item = new QListWidgetItem(option.text, m_list);
        // The current choice is recognised by its value, not its text.
        item->setData(kSelectedRole, option.value == m_current);
        item->setToolTip(plainToolTip(option.text));
    }
    // Exactly one of the list and the empty message is visible.
    m_list->setVisible(!m_shown.isEmpty());
    m_empty->setVisible(m_shown.isEmpty());
}

void SelectorPicker::choose(int row) {
    // Once a value is chosen, later clicks are ignored until the dialog closes; rows outside the
    // shown range are ignored too.
    if (m_chosen || row < 0 || row >= m_shown.size()) {
        return;
    }
    m_chosen = m_options[m_shown[row]].value;
    done(QDialog::Accepted);
}

QCoro::Task<std::optional<QString>> showSelectorPicker(DialogContext context,
                                                       SelectorPickerLook look,
                                                       QList<SelectorOption> options,
                                                       QString current) {
    // The QPointer becomes null if the picker is destroyed while it is being presented, and the
    // result is then none.
    QPointer<SelectorPicker> picker(
        new SelectorPicker(context, std::move(look), std::move(options), std::move(current)));
    co_await presentDialog(picker);
    if (!picker) {
        co_return std::nullopt;
    }
    co_return picker->chosen();
}

RecordSelectorField::RecordSelectorField(QString label, IconGlyph icon, SelectorPickerLook look,
                                         Options options, Validator validator, QString value,
                                         QWidget* parent)
    : QWidget(parent), m_value(std::move(value)), m_look(std::move(look)),
      m_options(std::move(options)), m_validator(std::move(validator)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_caption = kitLabel(label, 13, 500, activeTokens().scheme.onSurfaceVariant,
                         Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, this);
    followTheme(m_caption,
                [this] { setLabelColor(m_caption, activeTokens().scheme.onSurfaceVariant); });
    column->addWidget(m_caption);
    auto* input = new IconInput(icon, searchGlyph(), 17, this);
    input->setReadOnly(true);
    input->setCursor(Qt::PointingHandCursor);
    input->setAccessibleName(label);
    // Activation starts pick as a detached task, so the handler returns without waiting for the
    // dialog.
    input->onActivate = [this] { detached(pick(), QStringLiteral("record selector")); };
    m_input = input;
    // Making the box the caption's buddy lets the caption's mnemonic move the focus to it.
    m_caption->setBuddy(m_input);
    column->addWidget(m_input);
    m_error = formErrorLabel(QString(), this);
    column->addWidget(m_error);
    m_input->setText(shownText());
    // The parts are found by the field's name.
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) {
        m_input->setObjectName(name + QStringLiteral("-input"));
        m_error->setObjectName(name + QStringLiteral("-error"));
        m_caption->setObjectName(name + QStringLiteral("-caption"));
    });
}

void RecordSelectorField::setValue(const QString& value) {
    m_value = value;
    m_input->setText(shownText());
    // Puts the cursor at the start, so a long text shows its beginning.
    m_input->setCursorPosition(0);
}

QString RecordSelectorField::shownText() const {
    if (m_value.isEmpty()) {
        return {};
    }
    // m_options() is called on every lookup; for clientSelector this reads the controller's
    // clients again.
    for (const SelectorOption& option : m_options()) {
        if (option.value == m_value) {
            return option.text;
        }
    }
    // A value matching no option is shown as it is, for example a stored text that is no longer
    // offered.
    return m_value;
}

bool RecordSelectorField::validate() {
    // A field without a validator always passes.
    showMessage(m_validator ? m_validator(m_value) : std::nullopt);
    return !m_message;
}

void RecordSelectorField::showMessage(const std::optional<QString>& message) {
    m_message = message;
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
    // The "error" property lets the style sheet draw the box in its error state once it is
    // repolished.
    m_input->setProperty("error", message.has_value());
    repolish(m_input);
}

QCoro::Task<> RecordSelectorField::pick() {
    // Guards against re-entry: activating the box while its picker is open returns at once.
    if (m_picking) {
        co_return;
    }
    m_picking = true;
    QPointer<RecordSelectorField> self(this);
    const std::optional<QString> chosen =
        co_await showSelectorPicker(DialogContext(this), m_look, m_options(), m_value);
    // If the field was destroyed during the picker, none of its members may be touched.
    if (!self) {
        co_return;
    }
    // The flag is reset before the result is checked, so a cancelled picker can be opened again.
    m_picking = false;
    if (!chosen) {
        co_return;
    }
    setValue(*chosen);
    // A stale message goes with the choice it was about; the form validates again on confirm.
    if (m_message) {
        showMessage(std::nullopt);
    }
    // changed is emitted for every choice, including choosing the current value again.
    emit changed(m_value);
}

RecordSelectorField* searchableSelector(const QString& label, const QStringList& options,
                                        const std::optional<QString>& value,
                                        std::function<void(const QString&)> onChanged,
                                        QWidget* parent) {
    // The options are built once and captured by value; the Options function returns this same
    // list on every call.
    const QList<SelectorOption> list = RecordSelectorRules::textOptions(options);
    auto* field = new RecordSelectorField(
        label, RecordSelectorRules::fieldIcon(label), SelectorPickerLook::searchable(label),
        [list] { return list; }, &RecordSelectorRules::optionMessage, value.value_or(QString()),
        parent);
    if (onChanged) {
        // The field is the connection's context object, so the callback is dropped along with the
        // field.
        QObject::connect(field, &RecordSelectorField::changed, field, std::move(onChanged));
    }
    return field;
}

RecordSelectorField* clientSelector(const CreditStagesController* controller,
                                    const std::optional<QString>& value,
                                    std::function<void(const QString&)> onChanged,
                                    QWidget* parent) {
    // A QPointer lets the options function return an empty list once the controller is destroyed,
    // instead of reading freed memory.
    QPointer<const CreditStagesController> source(controller);
    auto* field = new RecordSelectorField(
        QStringLiteral("Cliente"), RecordSelectorRules::clientFieldIcon(),
        SelectorPickerLook::client(),
        [source] {
            return source ? RecordSelectorRules::textOptions(source->clients())
                          : QList<SelectorOption>();
        },
        &RecordSelectorRules::clientMessage, value.value_or(QString()), parent);
    if (onChanged) {
        QObject::connect(field, &RecordSelectorField::changed, field, std::move(onChanged));
    }
    return field;
}

RecordSelectorField* clientRecordField(QList<ClientChoice> choices, const QString& selectedId,
                                       std::function<void(const QString&)> onChanged,
                                       QWidget* parent) {
    // The options are built from `choices` here, before the validator's capture moves `choices`
    // away below.
    const QList<SelectorOption> list = RecordSelectorRules::clientChoiceOptions(choices);
    auto* field = new RecordSelectorField(
        QStringLiteral("Cliente"), RecordSelectorRules::clientFieldIcon(),
        SelectorPickerLook::client(), [list] { return list; },
        [choices = std::move(choices)](const QString& id) {
            return RecordSelectorRules::clientChoiceMessage(choices, id);
        },
        selectedId, parent);
    if (onChanged) {
        QObject::connect(field, &RecordSelectorField::changed, field, std::move(onChanged));
    }
    return field;
}
