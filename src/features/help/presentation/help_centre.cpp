/*
 * Builds the help centre's content and the dialog that shows it. HelpCentreBody lays out a card of
 * numbered steps, a search field, category chips, a count line, an empty-state panel and one tile
 * per question, where tile i is built from helpQuestions()[i]. refresh alone turns the current
 * category and filter text into tile visibility, chip check state, the count and the empty panel.
 * It runs on construction, on every text change, and after selectCategory or showAll. Answers
 * start hidden and are toggled per tile, from the tile's head or its chevron. Filtering does not
 * touch answer visibility, so a hidden tile keeps its open or closed answer. HelpCentreDialog
 * wraps the body in a PremiumDialog and caps the height of its scroll area. showHelpCenter opens
 * the dialog only for a mounted context.
 */
#include "features/help/presentation/help_centre.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "kit/kit_text.h"
#include "kit/wrap_layout.h"
#include "features/help/application/help_centre_faq.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This is the dialog's height limit, header included. The constructor also keeps the dialog 48 px
// short of the media height.
constexpr int kMaxHeight = 760;

// Style sheets that select on dynamic properties are not re-evaluated when a property changes.
// Unpolishing and polishing forces the style to read the new "kind" value.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// The steps card and every question tile are made here. Each frame gets an object name and the
// "card" property.
QFrame* surface(QWidget* parent, const QString& name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setProperty("card", true);
    return frame;
}

// One step of the outline: its number in a small round badge, then its name.
QWidget* stepChip(int number, const QString& name, QWidget* parent) {
    // Object names run from "help-step-1" to "help-step-4", because the caller numbers the steps
    // from 1.
    auto* chip = new QFrame(parent);
    chip->setObjectName(QStringLiteral("help-step-%1").arg(number));
    chip->setProperty("helpStep", true);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 6, 14, 6);
    row->setSpacing(8);
    auto* badge = new QLabel(QString::number(number), chip);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(22, 22);
    row->addWidget(badge);
    const ThemeTokens& t = activeTokens();
    QLabel* text = kitLabel(name, t.text.bodyMedium.size, 600, t.ink,
                            Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, chip);
    // Wrapping is turned off so each chip keeps its name on one line; the wrap layout moves whole
    // chips to the next row instead.
    text->setWordWrap(false);
    row->addWidget(text);
    followTheme(chip, [chip, badge, text] {
        const ThemeTokens& tokens = activeTokens();
        // The rule is limited by the helpStep property because QLabel derives from QFrame. A plain
        // QFrame rule would also style the badge and the name label.
        chip->setStyleSheet(QStringLiteral("QFrame[helpStep=\"true\"] { background: %1; border: "
                                           "1px solid %2; border-radius: 12px; }")
                                .arg(cssColor(tokens.scheme.surfaceContainerLow),
                                     cssColor(withOpacity(tokens.scheme.outlineVariant, 0.7))));
        // A border radius of 11 is half of the badge's 22 px size, which makes the badge round.
        badge->setStyleSheet(
            QStringLiteral("QLabel { background: %1; color: %2; border-radius: 11px; "
                           "font-size: 12px; font-weight: 700; }")
                .arg(cssColor(tokens.primary), cssColor(tokens.onPrimary)));
        setLabelColor(text, tokens.ink);
    });
    return chip;
}

// The head of a question's tile: a click anywhere on it folds or unfolds the answer.
class TileHead : public QWidget {
public:
    TileHead(std::function<void()> toggle, QWidget* parent)
        : QWidget(parent), m_toggle(std::move(toggle)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The toggle fires only when the left button is released inside the head, so pressing and
    // dragging off the head cancels it. The chevron handles its own clicks through its clicked
    // signal.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_toggle();
        }
    }

private:
    std::function<void()> m_toggle;
};

} // namespace

HelpCentreBody::HelpCentreBody(QWidget* parent) : QWidget(parent), m_category(helpAllCategories()) {
    setObjectName(QStringLiteral("help-centre-body"));
    setAttribute(Qt::WA_TranslucentBackground);
    const ThemeTokens& t = activeTokens();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QFrame* steps = surface(this, QStringLiteral("help-steps"));
    auto* stepsColumn = new QVBoxLayout(steps);
    stepsColumn->setContentsMargins(18, 18, 18, 18);
    stepsColumn->setSpacing(14);
    QLabel* stepsTitle = kitLabel(QStringLiteral("Uma operação, passo a passo"),
                                  t.text.titleMedium.size, 700, t.ink);
    stepsColumn->addWidget(stepsTitle);
    auto* stepsRow = new QWidget(steps);
    auto* stepsWrap = new WrapLayout(stepsRow, 10, 10);
    stepsWrap->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < helpSteps().size(); ++i) {
        stepsWrap->addWidget(stepChip(i + 1, helpSteps()[i], stepsRow));
    }
    stepsColumn->addWidget(stepsRow);
    column->addWidget(steps);
    column->addSpacing(24);

    QLabel* heading =
        kitLabel(QStringLiteral("Perguntas frequentes"), t.text.titleLarge.size, 700, t.ink);
    heading->setObjectName(QStringLiteral("help-faq-title"));
    column->addWidget(heading);
    column->addSpacing(14);

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("help-filter"));
    m_filter->setPlaceholderText(QStringLiteral("Pesquisar uma dúvida"));
    m_filter->setAccessibleName(QStringLiteral("Pesquisar uma dúvida"));
    // Both actions are created without icons; the followTheme callback below sets them.
    QAction* search = m_filter->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_clear = m_filter->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("help-filter-clear"));
    m_clear->setToolTip(QStringLiteral("Limpar pesquisa"));
    m_clear->setVisible(false);
    // Clearing the field emits textChanged, and the resulting refresh hides this action again.
    connect(m_clear, &QAction::triggered, this, [this] { m_filter->clear(); });
    // Every edit, including each keystroke, filters the list again.
    connect(m_filter, &QLineEdit::textChanged, this, &HelpCentreBody::refresh);
    column->addWidget(m_filter);
    column->addSpacing(14);

    auto* chips = new QWidget(this);
    chips->setObjectName(QStringLiteral("help-categories"));
    auto* chipsWrap = new WrapLayout(chips, 8, 8);
    chipsWrap->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < helpCategories().size(); ++i) {
        auto* chip = new QPushButton(helpCategories()[i], chips);
        chip->setObjectName(QStringLiteral("help-category-%1").arg(i));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setAutoDefault(false);
        chip->setCheckable(true);
        // The chip's name is captured by value. Because the chips are checkable, clicking the
        // selected chip unchecks it, but the refresh that follows checks it again, so exactly one
        // chip stays checked.
        connect(chip, &QPushButton::clicked, this,
                [this, name = helpCategories()[i]] { selectCategory(name); });
        chipsWrap->addWidget(chip);
        m_chips.append(chip);
    }
    column->addWidget(chips);
    column->addSpacing(14);

    // The label is created empty; the refresh at the end of the constructor fills in the count.
    m_count = kitLabel(QString(), t.text.bodySmall.size, 500, t.muted);
    m_count->setObjectName(QStringLiteral("help-count"));
    column->addWidget(m_count);
    column->addSpacing(12);

    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("help-empty"));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, 8, 0, 8);
    emptyColumn->setSpacing(8);
    QLabel* nothing = kitLabel(
        QStringLiteral("Nenhuma pergunta encontrada. Experimente outro termo ou categoria."),
        t.text.bodyMedium.size, 400, t.ink2);
    nothing->setObjectName(QStringLiteral("help-empty-text"));
    nothing->setWordWrap(true);
    emptyColumn->addWidget(nothing);
    auto* showAllButton = new QPushButton(QStringLiteral("Mostrar todas as perguntas"), m_empty);
    showAllButton->setObjectName(QStringLiteral("help-show-all"));
    showAllButton->setProperty("kind", QStringLiteral("subtle"));
    showAllButton->setCursor(Qt::PointingHandCursor);
    showAllButton->setAutoDefault(false);
    // This resets both the category and the filter, so every question is listed again.
    connect(showAllButton, &QPushButton::clicked, this, &HelpCentreBody::showAll);
    emptyColumn->addWidget(showAllButton, 0, Qt::AlignLeft);
    column->addWidget(m_empty);

    // These lists exist only so the followTheme callback can recolour each tile's parts; the
    // callback captures them by value.
    QList<QLabel*> questionLabels;
    QList<QLabel*> categoryLabels;
    QList<QLabel*> answerLabels;
    QList<QToolButton*> chevrons;
    for (int i = 0; i < helpQuestions().size(); ++i) {
        const HelpQuestion& entry = helpQuestions()[i];
        QFrame* tile = surface(this, QStringLiteral("help-question-%1").arg(i));
        auto* tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(18, 14, 14, 14);
        tileColumn->setSpacing(10);
        // The tile index is captured, so clicking anywhere on the head flips only that tile's
        // answer.
        auto* head = new TileHead([this, i] { setAnswerShown(i, !answerShown(i)); }, tile);
        head->setObjectName(QStringLiteral("help-question-head-%1").arg(i));
        auto* headRow = new QHBoxLayout(head);
        headRow->setContentsMargins(0, 0, 0, 0);
        headRow->setSpacing(10);
        auto* titles = new QVBoxLayout();
        titles->setSpacing(3);
        QLabel* question = kitLabel(entry.question, t.text.titleSmall.size, 600, t.ink,
                                    Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, head);
        question->setObjectName(QStringLiteral("help-question-title"));
        question->setWordWrap(true);
        titles->addWidget(question);
        QLabel* category = kitLabel(entry.category, t.text.bodySmall.size, 400, t.muted,
                                    Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, head);
        category->setObjectName(QStringLiteral("help-question-category"));
        titles->addWidget(category);
        headRow->addLayout(titles, 1);
        auto* chevron = new QToolButton(head);
        chevron->setObjectName(QStringLiteral("help-question-toggle-%1").arg(i));
        chevron->setIconSize(QSize(16, 16));
        // The chevron toggles the same answer as the head. Its click does not also reach the head,
        // so a click on it toggles once.
        connect(chevron, &QToolButton::clicked, this,
                [this, i] { setAnswerShown(i, !answerShown(i)); });
        headRow->addWidget(chevron, 0, Qt::AlignVCenter);
        tileColumn->addWidget(head);
        QLabel* answer = kitLabel(entry.answer, t.text.bodyMedium.size, 400, t.ink2,
                                  Qt::AlignLeft | Qt::AlignTop, std::nullopt, tile);
        answer->setObjectName(QStringLiteral("help-answer-%1").arg(i));
        answer->setWordWrap(true);
        answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Answers start hidden, so answerShown is false at first and every chevron points down.
        answer->hide();
        tileColumn->addWidget(answer);
        column->addWidget(tile);
        column->addSpacing(10);
        m_tiles.append(tile);
        m_answers.append(answer);
        questionLabels.append(question);
        categoryLabels.append(category);
        answerLabels.append(answer);
        chevrons.append(chevron);
    }
    // The trailing stretch keeps the tiles packed at the top when only a few match.
    column->addStretch(1);

    // The callback reads answerShown for each chevron, so the arrow direction of each tile
    // survives a recolour.
    followTheme(this, [this, search, stepsTitle, heading, nothing, questionLabels, categoryLabels,
                       answerLabels, chevrons] {
        const ThemeTokens& tokens = activeTokens();
        search->setIcon(iconOf(fluentIcon(QStringLiteral("Search24Regular")), tokens.muted, 18));
        m_clear->setIcon(iconOf(KitIcons::dismiss(), tokens.muted, 16));
        setLabelColor(stepsTitle, tokens.ink);
        setLabelColor(heading, tokens.ink);
        setLabelColor(nothing, tokens.ink2);
        setLabelColor(m_count, tokens.muted);
        for (QLabel* label : questionLabels) {
            setLabelColor(label, tokens.ink);
        }
        for (QLabel* label : categoryLabels) {
            setLabelColor(label, tokens.muted);
        }
        for (QLabel* label : answerLabels) {
            setLabelColor(label, tokens.ink2);
        }
        for (int i = 0; i < chevrons.size(); ++i) {
            chevrons[i]->setIcon(
                iconOf(fluentIcon(answerShown(i) ? QStringLiteral("ChevronUp20Regular")
                                                 : QStringLiteral("ChevronDown20Regular")),
                       tokens.ink2, 16));
        }
    });
    refresh();
}

void HelpCentreBody::selectCategory(const QString& category) {
    m_category = category;
    refresh();
}

// isHidden reflects refresh's setVisible calls even before the dialog is on screen. The result is
// the visible tile indexes, in ascending order.
QList<int> HelpCentreBody::listed() const {
    QList<int> shown;
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (!m_tiles[i]->isHidden()) {
            shown.append(i);
        }
    }
    return shown;
}

// The index must be a tile index from 0 to 9.
bool HelpCentreBody::answerShown(int index) const {
    return !m_answers.at(index)->isHidden();
}

void HelpCentreBody::setAnswerShown(int index, bool shown) {
    m_answers.at(index)->setVisible(shown);
    // The chevron is found by its object name inside the tile, and its icon and tooltip are
    // updated to match the new state.
    if (auto* chevron = m_tiles.at(index)->findChild<QToolButton*>(
            QStringLiteral("help-question-toggle-%1").arg(index))) {
        chevron->setIcon(iconOf(fluentIcon(shown ? QStringLiteral("ChevronUp20Regular")
                                                 : QStringLiteral("ChevronDown20Regular")),
                                activeTokens().ink2, 16));
        chevron->setToolTip(shown ? QStringLiteral("Recolher resposta")
                                  : QStringLiteral("Mostrar resposta"));
    }
}

void HelpCentreBody::showAll() {
    m_category = helpAllCategories();
    // clear emits textChanged only if the field held text. The explicit refresh below covers an
    // already-empty filter, where the category change would otherwise not be applied.
    m_filter->clear();
    refresh();
}

void HelpCentreBody::refresh() {
    // For example, category "Administração" with filter "perfil" matches indexes 7 and 9 and gives
    // "2 perguntas". Index 2 also mentions "perfil", but it belongs to another category.
    const QList<int> matches = helpMatches(m_category, m_filter->text());
    for (int i = 0; i < m_tiles.size(); ++i) {
        m_tiles[i]->setVisible(matches.contains(i));
    }
    for (QPushButton* chip : m_chips) {
        // Chip texts are compared with the selected category. Since the chip texts are distinct,
        // only one chip is selected.
        const bool selected = chip->text() == m_category;
        chip->setChecked(selected);
        // The property is written and the chip repolished only when its value actually changes, so
        // chips that keep their state are not restyled.
        if (chip->property("kind").toString() !=
            (selected ? QStringLiteral("filled") : QString())) {
            chip->setProperty("kind", selected ? QStringLiteral("filled") : QString());
            repolish(chip);
        }
    }
    // QList::size returns qsizetype, so it is narrowed to int for the count text.
    m_count->setText(helpCountText(int(matches.size())));
    // The empty panel appears only when nothing matches, for example when the filter finds nothing
    // in the chosen category.
    m_empty->setVisible(matches.isEmpty());
    // Spaces are text too: the user may want to clear them.
    m_clear->setVisible(!m_filter->text().isEmpty());
}

HelpCentreDialog::HelpCentreDialog(const DialogContext& context)
    : HelpCentreDialog(context, new HelpCentreBody()) {}

HelpCentreDialog::HelpCentreDialog(const DialogContext& context, HelpCentreBody* body)
    : PremiumDialog(context, QStringLiteral("Centro de ajuda"), body, {},
                    QStringLiteral("Respostas práticas para o seu dia a dia."),
                    fluentIcon(QStringLiteral("QuestionCircle24Regular")), 820),
      m_body(body) {
    setObjectName(QStringLiteral("help-centre"));
    // The close button is looked up by name; if none is found, its tooltip stays as it was.
    if (auto* close = findChild<QToolButton*>(QStringLiteral("premium-dialog-close"))) {
        close->setToolTip(QStringLiteral("Fechar ajuda"));
    }
    // At most 760 high, header included.
    auto* title = findChild<QLabel*>(QStringLiteral("premium-dialog-title"));
    if (auto* scroll = findChild<QScrollArea*>(); scroll && title) {
        // The header height is taken from the size hint of the title label's parent.
        const int header = title->parentWidget()->sizeHint().height();
        // The room is min(760, media height − 48) minus the header, but never below 160. A 900 px
        // media height with an 80 px header gives 680; a 200 px media height gives 72, which is
        // raised to 160.
        const int room = std::max(160, std::min(kMaxHeight, mediaSize().height() - 48) - header);
        // Both limits can only be lowered here, never raised, so a tighter limit already set on
        // the scroll area is kept.
        scroll->setMaximumHeight(std::min(scroll->maximumHeight(), room));
        scroll->setMinimumHeight(std::min(scroll->minimumHeight(), room));
    }
}

QCoro::Task<> showHelpCenter(DialogContext context) {
    // For an unmounted context the task ends without creating the dialog.
    if (!context.mounted()) {
        co_return;
    }
    co_await showPremiumDialog(new HelpCentreDialog(context));
}
