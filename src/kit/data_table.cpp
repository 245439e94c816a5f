/*
 * Builds a card-styled table widget: a stack of pages (the rows, an empty label, a loading spinner
 * and a failure box) sits under a notice that shows when a refresh fails while rows stay visible.
 * Rows come from a source model, optionally through a sort-filter proxy, and pass through
 * DataTableColumns, which can append one painted actions column after the source columns.
 * DataTableDelegate paints every cell and handles hover and clicks on the buttons it paints,
 * asking DataTable for each row's commands. DataTableView adds opening by keyboard, the row menu
 * and a focus ring. Column widths are planned by fitColumns from the requested widths, the
 * measured content of the rows in view and the room the actions need; fits are usually deferred
 * through scheduleFit, and measurements are cached in m_actionsSeen and m_contentSeen until
 * forgetActionsWidth clears them.
 */
#include "kit/data_table.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/focus_ring.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "theme/widgets/tolvenar_progress_indicator.h"
#include "kit/failure_notice.h"
#include "kit/kit_text.h"
#include "kit/status_pill.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Object name of the single menu button that stands in for a row's commands when there are more
// than the inline limit; hover tracking and actionRect look buttons up by this name.
const QString kMoreName = QStringLiteral("data-table-more");
// Buttons are at most this tall, and an icon-only button is this wide; these constants and the
// 12-pixel side padding feed both the layout in actionSlots and the widths measured in
// actionsWidthOf, so the two stay in step.
constexpr int kButtonHeight = 32;
constexpr int kIconSize = 18;
constexpr int kButtonGap = 4;

// A stretching column asks for no more than this for its texts when room is short: a longer
// name is cut rather than push the other columns out of view.
constexpr int kFlexibleNeedLimit = 280;

// Header titles are put in capitals with the current locale's case rules.
QString inCapitals(const QString& text) {
    return QLocale().toUpper(text);
}

// The room the view leaves on either side of a plain cell's text: the theme's padding, or the
// style's own margin where that is more.
int textMargin(const QWidget* widget) {
    // Without a widget, the application's style and font are used.
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The sample option describes a plain left-aligned text cell, so that the style reports where
    // it would start drawing the text.
    QStyleOptionViewItem option;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Código");
    option.font = widget ? widget->font() : QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.rect = QRect(0, 0, 400, 40);
    // Example: a theme padding of 8 and a style text rect starting at 4 give 8. Both painting and
    // measuring subtract m_reclaimed from this value.
    return std::max(itemTextPadding(activeTokens()),
                    style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).left());
}

// The narrowest width at which a text breaks at its blanks onto at most two lines.
int twoLineWidth(const QString& text, const QFontMetricsF& metrics) {
    // Advances are rounded up to whole pixels, so a measured width is never short by a fraction.
    const auto advance = [&](QStringView part) {
        return int(std::ceil(metrics.horizontalAdvance(part.toString())));
    };
    int best = advance(text);
    // Each blank is tried as the single break, keeping the wider half. Example with 10-pixel
    // characters and "aa bbbb c": unbroken 90; break after "aa" gives max(20, 60) = 60; break
    // after "bbbb" gives max(70, 10) = 70; the result is 60.
    for (qsizetype at = text.indexOf(u' '); at >= 0; at = text.indexOf(u' ', at + 1)) {
        best = std::min(best, std::max(advance(QStringView(text).left(at)),
                                       advance(QStringView(text).mid(at + 1))));
    }
    return best;
}

QFont titleFont(const QFont& base) {
    QFont title = base;
    title.setWeight(QFont::DemiBold);
    return title;
}

QFont subtitleFont(const QFont& base) {
    QFont small = base;
    // Two pixels smaller than the base, never below 9. A font sized in points reports no pixel
    // size, so 14 is assumed: both a 14-pixel font and a point-sized one give 12.
    small.setPixelSize(std::max(9, (base.pixelSize() > 0 ? base.pixelSize() : 14) - 2));
    return small;
}

// The width a cell needs to show its content whole: a pill, a bold title over its subtitle, or
// its text (wrapped onto `lines` lines when it may). With `firm`, only what may never be cut
// counts: a pill, a title over its subtitle, or the longest word of a text (an amount or a code
// keeps every character; a text may wrap between its words or be cut after one).
int cellContentWidth(const QModelIndex& index, const QFont& font, int inset, int lines,
                     int margin, bool firm = false) {
    const QString text = index.data(Qt::DisplayRole).toString();
    const QVariant subtitle = index.data(DataTable::SubtitleRole);
    // A subtitle marks a titled cell. Its width mirrors paintTitled, which leaves 4 plus the inset
    // on the left and 8 on the right; one more pixel is added.
    if (subtitle.isValid()) {
        const int title = QFontMetrics(titleFont(font)).horizontalAdvance(text);
        const int small = QFontMetrics(subtitleFont(font)).horizontalAdvance(subtitle.toString());
        // Title and code each keep to one line, and are never cut.
        return 4 + inset + std::max(title, small) + 8 + 1;
    }
    // A pill cell with no text paints nothing and needs no room. Otherwise the 4-pixel margins on
    // each side match the rect that paint hands to paintStatusPill.
    if (index.data(DataTable::PillColorRole).isValid()) {
        if (text.isEmpty()) {
            return 0;
        }
        return 4 + inset +
               statusPillSize(text, index.data(DataTable::PillDotRole).toBool()).width() + 4;
    }
    const QFontMetricsF metrics(font);
    // The text is split at single blanks, skipping empty pieces, so a run of blanks does not count
    // as a word.
    const auto longestWord = [&] {
        int word = 0;
        for (const QStringView part : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
            word = std::max(word, int(std::ceil(metrics.horizontalAdvance(part.toString()))));
        }
        return word;
    };
    // With firm, only the longest word counts; two lines tries every break. Above two lines the
    // width is an estimate: a 300-pixel text over 3 lines with 7-pixel average characters gives
    // 100 + 28 = 128, unless one word is wider.
    int width = 0;
    if (firm) {
        width = longestWord();
    } else if (lines == 2) {
        width = twoLineWidth(text, metrics);
    } else if (lines > 2) {
        // Spread over the lines, with room for the breaks falling between words, and never
        // narrower than its longest word.
        width = std::max(longestWord(), int(std::ceil(metrics.horizontalAdvance(text))) / lines +
                                            int(metrics.averageCharWidth() * 4));
    } else {
        width = int(std::ceil(metrics.horizontalAdvance(text)));
    }
    // The inset is on the left only and the margin is on both sides, plus one pixel.
    return inset + width + 2 * margin + 1;
}

QFont buttonFont(const QFont& base) {
    // Buttons use a fixed 13-pixel demi-bold font whatever the view's font size, so the widths of
    // buttons do not follow the size of the table's text.
    QFont font = base;
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    return font;
}

// One painted button of a row's actions cell.
struct ActionSlot {
    // In the coordinates of the cell passed to actionSlots: viewport coordinates when painting and
    // hit-testing, and a cell at the origin when measuring.
    QRect rect;
    int action = -1; // index into the row's actions; -1 for the menu button
    QString name;
};

// Where the buttons of a row's actions stand in its cell: one button per command, or one menu
// button when there are more than `inlineLimit`.
QList<ActionSlot> actionSlots(const QRect& cell, const QList<DataTableAction>& actions,
                              int inlineLimit, int inset, const QFont& font) {
    QList<ActionSlot> buttons;
    if (actions.isEmpty()) {
        return buttons;
    }
    // The button is centred vertically with one extra pixel on even heights. Example: a 48-pixel
    // cell at y 0 has centre 23, so top = 23 - 16 + 1 = 8, leaving 8 pixels above and below. Cells
    // shorter than 4 pixels give zero-height buttons.
    const int height = std::min(kButtonHeight, std::max(0, cell.height() - 4));
    const int top = cell.center().y() - height / 2 + (cell.height() % 2 == 0 ? 1 : 0);
    int x = cell.left() + 4 + inset;
    // Only more commands than inlineLimit collapse into the square menu button; exactly
    // inlineLimit still show inline, so a limit of 1 shows a lone command as its own button.
    if (actions.size() > inlineLimit) {
        buttons.append({QRect(x, top, kButtonHeight, height), -1, kMoreName});
        return buttons;
    }
    const QFontMetrics metrics(font);
    for (int i = 0; i < actions.size(); ++i) {
        const DataTableAction& action = actions.at(i);
        // An icon-only command is a 32-pixel square. A labelled one is its text plus 12 pixels on
        // each side, plus 24 for an icon: a 60-pixel label with an icon gives 60 + 24 + 24 = 108.
        int width = kButtonHeight;
        if (!action.text.isEmpty()) {
            width = metrics.horizontalAdvance(action.text) + 24 +
                    (action.icon.isNull() ? 0 : kIconSize + 6);
        }
        buttons.append({QRect(x, top, width, height), i, action.name});
        // Buttons run left to right from 4 pixels plus the inset, with kButtonGap between them;
        // nothing limits them to the cell's width.
        x += width + kButtonGap;
    }
    return buttons;
}

void runAction(const DataTableAction& action) {
    // A disabled command, or one without a callback, does nothing, whether it is reached from a
    // painted button or from the row menu.
    if (action.enabled && action.run) {
        action.run();
    }
}

// Paints every cell of the table: the row tint, the status pills and the buttons of the actions
// column. Clicks on those buttons arrive here too, so that no row needs a widget of its own.
class DataTableDelegate : public QStyledItemDelegate {
public:
    // Parented to the table, which therefore owns the delegate.
    DataTableDelegate(DataTable* table, DataTableColumns* columns)
        : QStyledItemDelegate(table), m_table(table), m_columns(columns) {}

    // Told the room a painted row's buttons needed, from the cell's left edge.
    std::function<void(int width)> onActionsPainted;

    // Forgets the hovered button and repaints only the actions cell that showed it. The view calls
    // this when the pointer leaves the viewport.
    void clearHover() {
        if (m_hoverRow >= 0) {
            const int row = m_hoverRow;
            m_hoverRow = -1;
            m_hoverName.clear();
            repaintActions(row);
        }
    }

    // Recomputes the buttons from the row's current visual rect and current commands instead of
    // keeping what was painted, so hit tests follow scrolling and resizing. The result is empty
    // when there is no actions column.
    QList<ActionSlot> slotsOf(int viewRow) const {
        const int column = m_columns->actionsColumn();
        if (column < 0) {
            return {};
        }
        const QRect cell = m_table->view()->visualRect(m_columns->index(viewRow, column));
        return actionSlots(cell, m_table->rowActions(viewRow), m_table->inlineLimit(),
                           m_table->cellInset(), buttonFont(m_table->view()->font()));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The tint is read from the row's first cell and filled first, under whatever each case
        // paints afterwards, so the whole row carries it, the actions cell included.
        const QVariant tint = index.siblingAtColumn(0).data(DataTable::RowTintRole);
        if (tint.isValid()) {
            painter->fillRect(option.rect, tint.value<QColor>());
        }
        // The cases are tried in order (actions column, titled cell, pill, line-limited text,
        // plain text) and the first that applies paints the whole cell.
        if (index.column() == m_columns->actionsColumn()) {
            paintBackground(painter, option, index);
            paintActions(painter, option, index);
            return;
        }
        const QVariant subtitle = index.data(DataTable::SubtitleRole);
        if (subtitle.isValid()) {
            paintBackground(painter, option, index);
            paintTitled(painter, option, index, subtitle.toString());
            return;
        }
        const QVariant pill = index.data(DataTable::PillColorRole);
        if (pill.isValid()) {
            paintBackground(painter, option, index);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (!text.isEmpty()) {
                paintStatusPill(
                    *painter, QRectF(option.rect.adjusted(4 + m_table->cellInset(), 0, -4, 0)),
                    text, pill.value<QColor>(), index.data(DataTable::PillDotRole).toBool());
            }
            return;
        }
        // A positive line limit for the column switches to wrapped painting; zero means the column
        // has no limit.
        const int lines = m_table->columnLineLimit(index.column());
        if (lines > 0) {
            paintBackground(painter, option, index);
            paintWrapped(painter, option, index, lines);
            return;
        }
        const int reclaimed = m_table->reclaimedPadding();
        // Without an inset and without reclaimed padding, the style's own painting is used as is.
        if (m_table->cellInset() == 0 && reclaimed == 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The background spans the whole cell; the text starts after the inset, and reaches
        // into the padding given back when room is short.
        paintBackground(painter, option, index);
        QStyleOptionViewItem inset = option;
        initStyleOption(&inset, index);
        // The left edge moves in by the inset less the reclaimed padding and the right edge moves
        // out by that padding. Example: inset 8 and reclaimed 5 move the left edge 3 pixels in and
        // the right edge 5 pixels out.
        inset.rect.adjust(m_table->cellInset() - reclaimed, 0, reclaimed, 0);
        // The background is already painted. Clearing the brush and the selected and hover states
        // keeps this second pass from drawing another background or highlight over it.
        inset.backgroundBrush = Qt::NoBrush;
        inset.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &inset, painter, widget);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Only the actions column gets special handling; other cells keep the default editing
        // behaviour.
        if (index.column() != m_columns->actionsColumn()) {
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const ActionSlot* slot = nullptr;
            const QList<ActionSlot> buttons = slotsOf(index.row());
            // No early exit: if rects overlapped, the last matching button would win.
            for (const ActionSlot& s : buttons) {
                if (s.rect.contains(mouse->position().toPoint())) {
                    slot = &s;
                }
            }
            const int row = slot ? index.row() : -1;
            const QString name = slot ? slot->name : QString();
            // Both the previously hovered row and the new one are repainted, so the highlight
            // leaves one button and lands on the other; repaintActions ignores -1.
            if (row != m_hoverRow || name != m_hoverName) {
                const int before = m_hoverRow;
                m_hoverRow = row;
                m_hoverName = name;
                repaintActions(before);
                repaintActions(row);
            }
            // Returning false lets the view go on with its own mouse tracking.
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A press on a button is the button's: it neither selects nor opens the row.
            return mouse->button() == Qt::LeftButton &&
                   slotAt(index.row(), mouse->position().toPoint()).has_value();
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) {
                return false;
            }
            const std::optional<ActionSlot> slot = slotAt(index.row(), mouse->position().toPoint());
            if (!slot) {
                return false;
            }
            // A negative action index marks the menu button. The menu drops from the button's
            // bottom-left corner, mapped from viewport to screen coordinates.
            if (slot->action < 0) {
                QTableView* view = m_table->view();
                m_table->openRowMenu(index.row(),
                                     view->viewport()->mapToGlobal(slot->rect.bottomLeft()));
            } else {
                // The list is asked again at the click: the row's commands may have changed
                // since it was painted.
                const QList<DataTableAction> actions = m_table->rowActions(index.row());
                if (slot->action < actions.size()) {
                    runAction(actions.at(slot->action));
                }
            }
            // The release is consumed, so the view neither selects nor activates the row for a
            // click on a button.
            return true;
        }
        default:
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        // Only tooltips over the actions column are handled here; other cells show their model
        // tooltip.
        if (event->type() != QEvent::ToolTip || index.column() != m_columns->actionsColumn()) {
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        }
        const std::optional<ActionSlot> slot = slotAt(index.row(), event->pos());
        // Over the actions cell but not over a button, any tooltip is hidden and the event is
        // consumed, so the cell shows no tooltip of its own.
        if (!slot) {
            QToolTip::hideText();
            return true;
        }
        QString tip = QStringLiteral("Mais acções");
        // The menu button has a fixed tip. A command shows its tooltip, or its label when it has
        // none.
        if (slot->action >= 0) {
            const QList<DataTableAction> actions = m_table->rowActions(index.row());
            const DataTableAction& action = actions.at(slot->action);
            tip = action.toolTip.isEmpty() ? action.text : action.toolTip;
        }
        QToolTip::showText(event->globalPos(), plainToolTip(tip), view->viewport(), slot->rect);
        return true;
    }

private:
    std::optional<ActionSlot> slotAt(int viewRow, const QPoint& at) const {
        // Returns the first button whose rect holds the point, or none.
        for (const ActionSlot& slot : slotsOf(viewRow)) {
            if (slot.rect.contains(at)) {
                return slot;
            }
        }
        return std::nullopt;
    }

    // Only the actions cell of that row is invalidated. A negative row or a missing actions column
    // does nothing.
    void repaintActions(int viewRow) const {
        const int column = m_columns->actionsColumn();
        if (viewRow >= 0 && column >= 0) {
            m_table->view()->viewport()->update(
                m_table->view()->visualRect(m_columns->index(viewRow, column)));
        }
    }

    static void paintBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
        // Wraps the shared background painter so every branch of paint draws the same cell
        // background.
        paintCellBackground(painter, option, index);
    }

    // The display text in bold over the subtitle in small muted type, both elided to the cell.
    void paintTitled(QPainter* painter, const QStyleOptionViewItem& option,
                     const QModelIndex& index, const QString& subtitle) const {
        const ThemeTokens& tokens = activeTokens();
        // Leaves 4 plus the inset on the left and 8 on the right, the same room that
        // cellContentWidth adds for titled cells.
        const QRect area = option.rect.adjusted(4 + m_table->cellInset(), 0, -8, 0);
        const QFont title = titleFont(option.font);
        const QFont small = subtitleFont(option.font);
        const QFontMetrics titleMetrics(title);
        const QFontMetrics smallMetrics(small);
        const int height = titleMetrics.height() + 2 + smallMetrics.height();
        // The two lines are centred as one block. Example: a 48-pixel row with a 17-pixel title
        // and a 15-pixel subtitle holds 34 pixels, so the title starts 7 pixels down.
        const int top = area.top() + std::max(0, (area.height() - height) / 2);
        painter->save();
        painter->setFont(title);
        painter->setPen(tokens.ink);
        painter->drawText(QRect(area.left(), top, area.width(), titleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                  Qt::ElideRight, area.width()));
        painter->setFont(small);
        painter->setPen(tokens.muted);
        painter->drawText(QRect(area.left(), top + titleMetrics.height() + 2, area.width(),
                                smallMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(subtitle, Qt::ElideRight, area.width()));
        painter->restore();
    }

    // The display text wrapped at word boundaries onto at most `limit` lines, centred
    // vertically; what does not fit ends the last line with an ellipsis.
    void paintWrapped(QPainter* painter, const QStyleOptionViewItem& option,
                      const QModelIndex& index, int limit) const {
        // The same margin as cellContentWidth uses when measuring, so a column fitted to two lines
        // wraps where the measurement expected.
        const int margin = textMargin(option.widget) - m_table->reclaimedPadding();
        const QRect area =
            option.rect.adjusted(m_table->cellInset() + margin, 0, -margin, 0);
        // A cell too narrow for any text paints nothing beyond its background.
        if (area.width() <= 0) {
            return;
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFontMetrics metrics(option.font);
        QTextLayout layout(text, option.font);
        QTextOption wrap;
        // Text wraps between words first; a single word wider than the cell is broken anywhere.
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrap);
        QStringList shown;
        layout.beginLayout();
        // At most limit lines are laid out, and the loop stops early when the text runs out.
        for (int n = 0; n < limit; ++n) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLineWidth(area.width());
            // The last allowed line shows all the remaining text, elided, so nothing past it is
            // silently dropped.
            if (n == limit - 1) {
                // The last line room holds the rest of the text, cut when it is longer.
                shown.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight,
                                                area.width()));
            } else {
                // Earlier lines are trimmed of the blanks at their break.
                shown.append(text.mid(line.textStart(), line.textLength()).trimmed());
            }
        }
        layout.endLayout();
        // Example: two 17-pixel lines in a 48-pixel row hold 34 pixels and start 7 pixels below
        // the top.
        const int height = int(shown.size()) * metrics.height();
        int top = area.top() + std::max(0, (area.height() - height) / 2);
        // Selected rows use the palette's highlighted text colour, as the style would for plain
        // cells.
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText
                                                      : QPalette::Text));
        for (const QString& line : std::as_const(shown)) {
            painter->drawText(QRect(area.left(), top, area.width(), metrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, line);
            top += metrics.height();
        }
        painter->restore();
    }

    void paintActions(QPainter* painter, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const {
        // Commands are asked for again on every paint. The callback receives the source row
        // through rowActions.
        const QList<DataTableAction> actions = m_table->rowActions(index.row());
        const QFont font = buttonFont(option.font);
        const QList<ActionSlot> buttons =
            actionSlots(option.rect, actions, m_table->inlineLimit(), m_table->cellInset(), font);
        if (buttons.isEmpty()) {
            return;
        }
        // Reports the room from the cell's left edge to 4 pixels past the last button, the same
        // sum that actionsWidthOf computes, so a row painted after the fit can still widen the
        // column.
        if (onActionsPainted) {
            onActionsPainted(buttons.last().rect.right() + 1 + 4 - option.rect.left());
        }
        const ThemeTokens& tokens = activeTokens();
        const bool tableEnabled = m_table->isEnabled();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setFont(font);
        for (const ActionSlot& slot : buttons) {
            const DataTableAction* action = slot.action >= 0 ? &actions.at(slot.action) : nullptr;
            // A disabled table greys every button; the menu button is otherwise always enabled.
            const bool enabled = tableEnabled && (action == nullptr || action->enabled);
            const bool hovered = enabled && index.row() == m_hoverRow && slot.name == m_hoverName;
            const QRectF area = QRectF(slot.rect).adjusted(0.5, 0.5, -0.5, -0.5);
            const bool text = action != nullptr && !action->text.isEmpty();
            // Labelled buttons always get a filled rounded background; icon-only buttons and the
            // menu button get one only while hovered.
            if (text || hovered) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(hovered ? withOpacity(tokens.ink, 0.10) : tokens.fill);
                painter->drawRoundedRect(area, 8, 8);
            }
            // The menu button has no command, so its glyph comes from moreIcon in the theme's
            // primary colour.
            QIcon icon = action != nullptr ? action->icon : moreIcon(tokens.primary);
            QRect iconRect(0, 0, kIconSize, kIconSize);
            if (text) {
                // Inside a labelled button the icon starts 12 pixels in and the label 6 pixels
                // after it, the spacing that actionSlots counted. Without an icon the label starts
                // at 12.
                int left = slot.rect.left() + 12;
                if (!icon.isNull()) {
                    iconRect.moveCenter(QPoint(left + kIconSize / 2, slot.rect.center().y()));
                    icon.paint(painter, iconRect, Qt::AlignCenter,
                               enabled ? QIcon::Normal : QIcon::Disabled);
                    left += kIconSize + 6;
                }
                painter->setPen(enabled ? tokens.ink : tokens.muted);
                painter->drawText(
                    QRect(left, slot.rect.top(), slot.rect.right() - 12 - left, slot.rect.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, action->text);
            } else {
                // Icon-only buttons centre their glyph in the square.
                iconRect.moveCenter(slot.rect.center());
                icon.paint(painter, iconRect, Qt::AlignCenter,
                           enabled ? QIcon::Normal : QIcon::Disabled);
            }
        }
        painter->restore();
    }

    const QIcon& moreIcon(const QColor& color) const {
        // The glyph is built again only when the requested colour changes or none exists yet. The
        // cache members are mutable because painting is const.
        if (color != m_moreColor || m_more.isNull()) {
            m_moreColor = color;
            m_more =
                iconOf(fluentIcon(QStringLiteral("MoreHorizontal24Regular")), color, kIconSize);
        }
        return m_more;
    }

    DataTable* m_table;
    DataTableColumns* m_columns;
    int m_hoverRow = -1;
    QString m_hoverName;
    mutable QColor m_moreColor;
    mutable QIcon m_more;
};

// The table's view: with the keyboard focus it rings its current row; Return or Enter on that
// row open it as a double-click does (the view lets those keys go by otherwise), and the menu key
// or Shift+F10 open its menu of commands.
class DataTableView : public QTableView {
public:
    // Callbacks installed by DataTable; rows passed to them are view rows. Any of them may be left
    // unset.
    std::function<void(int row)> onOpen;
    std::function<void(int row, QPoint globalPos)> onMenu;
    std::function<void()> onViewportResize;
    // Set by DataTable so the view can test double-clicks against painted buttons and clear hover;
    // may stay null.
    DataTableDelegate* delegate = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool open = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Return or Enter opens only without modifiers and with a current row. The key is taken
        // even when no onOpen is set.
        if (open && event->modifiers() == Qt::NoModifier && currentIndex().isValid()) {
            event->accept();
            if (onOpen) {
                onOpen(currentIndex().row());
            }
            return;
        }
        const bool menu = event->key() == Qt::Key_Menu ||
                          (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
        // The menu key or Shift+F10 opens the current row's menu below the current cell.
        if (menu && currentIndex().isValid()) {
            event->accept();
            if (onMenu) {
                const QRect row = visualRect(currentIndex());
                onMenu(currentIndex().row(), viewport()->mapToGlobal(row.bottomLeft()));
            }
            return;
        }
        QTableView::keyPressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // The base handler runs first. Opening then happens only for a left double-click on a row,
        // and not on one of its painted buttons.
        QTableView::mouseDoubleClickEvent(event);
        const QModelIndex index = indexAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && index.isValid() && onOpen &&
            !onButton(index, event->position().toPoint())) {
            onOpen(index.row());
        }
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        // The menu key arrives as a context-menu event too; its position is the current row's.
        const QModelIndex index =
            event->reason() == QContextMenuEvent::Keyboard ? currentIndex() : indexAt(event->pos());
        // Without a row or a handler the event is left unaccepted.
        if (index.isValid() && onMenu) {
            onMenu(index.row(), event->globalPos());
            event->accept();
        }
    }
    bool viewportEvent(QEvent* event) override {
        // Leaving the viewport clears any hovered button, since no further move event would reach
        // the delegate.
        if (event->type() == QEvent::Leave && delegate != nullptr) {
            delegate->clearHover();
        }
        // Every viewport resize, including one caused by a scroll bar showing or hiding, refits
        // the columns to the new width.
        if (event->type() == QEvent::Resize && onViewportResize) {
            onViewportResize();
        }
        return QTableView::viewportEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QTableView::focusInEvent(event);
        // The focus ring is drawn only while the view has focus, so gaining or losing focus
        // repaints the viewport.
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QTableView::focusOutEvent(event);
        viewport()->update();
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        viewport()->update(); // the ring moves with the row
    }
    void paintEvent(QPaintEvent* event) override {
        QTableView::paintEvent(event);
        const QModelIndex current = currentIndex();
        // Without focus, a current row or a model, no ring is drawn.
        if (!hasFocus() || !current.isValid() || model() == nullptr) {
            return;
        }
        // The ring spans from the first to the last column of the current row, inset by one pixel
        // with a radius of 8, and is drawn after the base pass so it lies over the cells.
        const QRect first = visualRect(model()->index(current.row(), 0));
        const QRect last = visualRect(model()->index(current.row(), model()->columnCount() - 1));
        QPainter painter(viewport());
        paintFocusRing(painter, QRectF(first.united(last)).adjusted(1, 1, -1, -1), 8);
    }

private:
    // True when the point falls on one of the row's painted buttons, as laid out now; always false
    // without a delegate.
    bool onButton(const QModelIndex& index, const QPoint& at) const {
        if (delegate == nullptr) {
            return false;
        }
        for (const ActionSlot& slot : delegate->slotsOf(index.row())) {
            if (slot.rect.contains(at)) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

// Builds an icon-only command with the glyph drawn in the given colour. Its label stays empty, so
// it paints as a square button and the menu shows its tooltip instead.
DataTableAction iconAction(QString name, QString toolTip, const QString& iconName,
                           const QColor& color, bool enabled, std::function<void()> run) {
    DataTableAction entry;
    entry.name = std::move(name);
    entry.toolTip = std::move(toolTip);
    // Rows ask for their commands whenever they are painted: each glyph is drawn once per colour.
    const QString key = QStringLiteral("data-table-action:%1:%2").arg(iconName).arg(color.rgba());
    QPixmap pixmap;
    // QPixmapCache may evict entries; when that happens the glyph is simply drawn again and
    // reinserted.
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = iconPixmap(fluentIcon(iconName), 18, color, 2.0);
        QPixmapCache::insert(key, pixmap);
    }
    entry.icon = QIcon(pixmap);
    entry.enabled = enabled;
    entry.run = std::move(run);
    return entry;
}

// Used for every custom-painted cell, so they share the style's background, selection and hover
// look with plain cells.
void paintCellBackground(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) {
    QStyleOptionViewItem plain = option;
    plain.index = index;
    plain.text.clear();
    // With the text and its feature flag cleared, the style draws only the item's background,
    // selection and hover, and the caller paints the content.
    plain.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
}

// ---- columns ----

DataTableColumns::DataTableColumns(QObject* parent) : QAbstractProxyModel(parent) {}

void DataTableColumns::setSourceModel(QAbstractItemModel* source) {
    // The swap is wrapped in one reset, so views see a single change from the old source to the
    // new one.
    beginResetModel();
    // Connections to a previous source are dropped first, so its signals no longer reach this
    // proxy.
    for (const QMetaObject::Connection& connection : m_connections) {
        disconnect(connection);
    }
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source != nullptr) {
        using M = QAbstractItemModel;
        // Flat tables only: the source's changes are all at the top level.
        m_connections << connect(source, &M::modelAboutToBeReset, this,
                                 [this] { beginResetModel(); })
                      << connect(source, &M::modelReset, this, [this] { endResetModel(); })
                      << connect(source, &M::rowsAboutToBeInserted, this,
                                 [this](const QModelIndex&, int first, int last) {
                                     beginInsertRows({}, first, last);
                                 })
                      << connect(source, &M::rowsInserted, this, [this] { endInsertRows(); })
                      << connect(source, &M::rowsAboutToBeRemoved, this,
                                 [this](const QModelIndex&, int first, int last) {
                                     beginRemoveRows({}, first, last);
                                 })
                      << connect(source, &M::rowsRemoved, this, [this] { endRemoveRows(); })
                      << connect(source, &M::rowsAboutToBeMoved, this,
                                 [this](const QModelIndex&, int first, int last, const QModelIndex&,
                                        int to) { beginMoveRows({}, first, last, {}, to); })
                      << connect(source, &M::rowsMoved, this, [this] { endMoveRows(); })
                      << connect(source, &M::columnsAboutToBeInserted, this,
                                 [this](const QModelIndex&, int first, int last) {
                                     beginInsertColumns({}, first, last);
                                 })
                      << connect(source, &M::columnsInserted, this, [this] { endInsertColumns(); })
                      << connect(source, &M::columnsAboutToBeRemoved, this,
                                 [this](const QModelIndex&, int first, int last) {
                                     beginRemoveColumns({}, first, last);
                                 })
                      << connect(source, &M::columnsRemoved, this, [this] { endRemoveColumns(); })
                      << connect(source, &M::columnsAboutToBeMoved, this,
                                 [this](const QModelIndex&, int first, int last, const QModelIndex&,
                                        int to) { beginMoveColumns({}, first, last, {}, to); })
                      << connect(source, &M::columnsMoved, this, [this] { endMoveColumns(); })
                      << connect(source, &M::layoutAboutToBeChanged, this,
                                 &DataTableColumns::sourceLayoutAboutToChange)
                      << connect(source, &M::layoutChanged, this,
                                 &DataTableColumns::sourceLayoutChanged)
                      << connect(source, &M::dataChanged, this,
                                 [this](const QModelIndex& from, const QModelIndex& to,
                                        const QList<int>& roles) {
                                     // Rows and source columns map one to one, so each signal is
                                     // forwarded with the same numbers at the top level.
                                     QModelIndex last = mapFromSource(to);
                                     // A row's commands may follow its data: its actions cell
                                     // repaints with it.
                                     if (m_actions && to.column() == sourceColumns() - 1) {
                                         // Example: with 4 source columns, a change ending at
                                         // column 3 of row 5 is widened to end at column 4, the
                                         // actions cell.
                                         last = index(to.row(), sourceColumns());
                                     }
                                     emit dataChanged(mapFromSource(from), last, roles);
                                 })
                      << connect(source, &M::headerDataChanged, this, &M::headerDataChanged);
    }
    endResetModel();
}

void DataTableColumns::sourceLayoutAboutToChange(const QList<QPersistentModelIndex>&,
                                                 QAbstractItemModel::LayoutChangeHint hint) {
    emit layoutAboutToBeChanged({}, hint);
    // Every persistent proxy index is saved together with the source cell in column 0 of its row,
    // since an actions-column index has no source cell of its own.
    m_layoutIndexes = persistentIndexList();
    m_layoutSources.clear();
    m_layoutSources.reserve(m_layoutIndexes.size());
    for (const QModelIndex& proxy : std::as_const(m_layoutIndexes)) {
        // The actions cell follows the row of its first cell.
        m_layoutSources.append(QPersistentModelIndex(sourceModel()->index(proxy.row(), 0)));
    }
}

// Each saved proxy index moves to the new row of its saved source cell, keeping its column.
void DataTableColumns::sourceLayoutChanged(const QList<QPersistentModelIndex>&,
                                           QAbstractItemModel::LayoutChangeHint hint) {
    QModelIndexList moved;
    moved.reserve(m_layoutIndexes.size());
    for (qsizetype i = 0; i < m_layoutIndexes.size(); ++i) {
        const QPersistentModelIndex& source = m_layoutSources.at(i);
        const int column = m_layoutIndexes.at(i).column();
        // A row that vanished, or a column no longer present, leaves the persistent index invalid.
        moved.append(source.isValid() && column < columnCount() ? index(source.row(), column)
                                                                : QModelIndex());
    }
    changePersistentIndexList(m_layoutIndexes, moved);
    m_layoutIndexes.clear();
    m_layoutSources.clear();
    emit layoutChanged({}, hint);
}

void DataTableColumns::setActionsColumn(bool shown, QString title) {
    // With the same visibility, only a new title matters, and a header change is emitted only
    // while the column is shown.
    if (shown == m_actions) {
        if (title != m_actionsTitle) {
            m_actionsTitle = std::move(title);
            if (m_actions) {
                emit headerDataChanged(Qt::Horizontal, sourceColumns(), sourceColumns());
            }
        }
        return;
    }
    // The actions column always sits right after the last source column.
    const int column = sourceColumns();
    if (shown) {
        beginInsertColumns({}, column, column);
    } else {
        beginRemoveColumns({}, column, column);
    }
    // The flag flips between begin and end, so columnCount changes exactly inside the bracket.
    m_actions = shown;
    m_actionsTitle = std::move(title);
    if (shown) {
        endInsertColumns();
    } else {
        endRemoveColumns();
    }
}

int DataTableColumns::sourceColumns() const {
    // Zero without a source, which also keeps the actions column at index 0 in that case.
    return sourceModel() != nullptr ? sourceModel()->columnCount() : 0;
}

QModelIndex DataTableColumns::index(int row, int column, const QModelIndex& parent) const {
    // Indexes are made for any cell in range, the actions column included; child requests and
    // out-of-range cells give an invalid index.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) {
        return {};
    }
    return createIndex(row, column);
}

QModelIndex DataTableColumns::parent(const QModelIndex&) const {
    return {};
}

int DataTableColumns::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || sourceModel() == nullptr) {
        return 0;
    }
    return sourceModel()->rowCount();
}

int DataTableColumns::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || sourceModel() == nullptr) {
        return 0;
    }
    return sourceColumns() + (m_actions ? 1 : 0);
}

QVariant DataTableColumns::data(const QModelIndex& index, int role) const {
    // The actions column holds no data in any role; its content is painted by the delegate.
    if (!index.isValid() || index.column() >= sourceColumns()) {
        return {};
    }
    if (role == Qt::ToolTipRole) {
        // Tooltips from the source pass through plainToolTip before they reach the view.
        return plainToolTip(sourceModel()->data(mapToSource(index), role).toString());
    }
    return sourceModel()->data(mapToSource(index), role);
}

QVariant DataTableColumns::headerData(int section, Qt::Orientation orientation, int role) const {
    // The actions header shows only a display title, in capitals. Other horizontal display titles
    // are capitalised too; vertical ones and other roles pass through unchanged.
    if (orientation == Qt::Horizontal && section == sourceColumns() && m_actions) {
        return role == Qt::DisplayRole ? QVariant(inCapitals(m_actionsTitle)) : QVariant();
    }
    if (sourceModel() == nullptr) {
        return {};
    }
    const QVariant value = sourceModel()->headerData(section, orientation, role);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return inCapitals(value.toString());
    }
    return value;
}

Qt::ItemFlags DataTableColumns::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Actions cells are enabled but neither selectable nor editable.
    if (index.column() >= sourceColumns()) {
        return Qt::ItemIsEnabled;
    }
    return sourceModel()->flags(mapToSource(index));
}

QModelIndex DataTableColumns::buddy(const QModelIndex& index) const {
    // The actions cell has no source cell to lend it a buddy: it is its own.
    if (index.isValid() && index.column() >= sourceColumns()) {
        return index;
    }
    return QAbstractProxyModel::buddy(index);
}

QModelIndex DataTableColumns::mapToSource(const QModelIndex& proxy) const {
    // The actions column has no source cell and maps to an invalid index.
    if (!proxy.isValid() || sourceModel() == nullptr || proxy.column() >= sourceColumns()) {
        return {};
    }
    return sourceModel()->index(proxy.row(), proxy.column());
}

QModelIndex DataTableColumns::mapFromSource(const QModelIndex& source) const {
    // Source cells map to the same row and column; invalid input gives an invalid index.
    if (!source.isValid()) {
        return {};
    }
    return index(source.row(), source.column());
}

// ---- table ----

DataTable::DataTable(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("data-table"));
    setProperty("card", true);
    // No outer margins here; setFramed adds them when the table is framed.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const ThemeTokens& tokens = activeTokens();

    // The notice of a failed refresh over rows that stay shown.
    m_staleNotice = new FailureNotice(FailureNotice::Shape::inline_);
    m_staleNotice->setObjectName(QStringLiteral("data-table-stale"));
    m_staleNotice->setPartNames(QStringLiteral("data-table-stale-text"),
                                QStringLiteral("data-table-stale-retry"));
    m_staleNotice->setStyleSheet(
        QStringLiteral("QFrame#data-table-stale { background: %1; border-radius: 10px; }")
            .arg(cssColor(withOpacity(tokens.scheme.error, 0.10))));
    m_staleNotice->retryButton()->setProperty("kind", QStringLiteral("subtle"));
    connect(m_staleNotice, &FailureNotice::retryRequested, this, &DataTable::retryRequested);
    m_staleNotice->hide();
    column->addWidget(m_staleNotice);

    // The stack holds four pages (rows, empty label, loading, failure), and updateState picks
    // which one shows.
    m_pages = new QStackedWidget();
    column->addWidget(m_pages);

    m_columns = new DataTableColumns(this);
    auto* view = new DataTableView();
    // Opening reports the source row, mapped through the filter, while menus keep working with
    // view rows.
    view->onOpen = [this](int row) { emit rowActivated(sourceRow(row)); };
    view->onMenu = [this](int row, QPoint at) { openRowMenu(row, at); };
    // Resizes of the viewport refit the columns at once rather than waiting for a queued fit.
    view->onViewportResize = [this] { fitColumns(); };
    m_view = view;
    m_view->setObjectName(QStringLiteral("data-table-view"));
    // Tab leaves the table (arrows move within it); a row's commands are in its menu.
    m_view->setTabKeyNavigation(false);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(false);
    m_view->setWordWrap(true);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setMouseTracking(true); // the painted buttons light up under the pointer
    m_view->verticalHeader()->hide();
    // Row heights are fixed at m_rowHeight, which is what fitHeight and the two-line test in
    // planWidths rely on.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_rowHeight);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->horizontalHeader()->setMinimumHeight(44);
    // fitColumns switches this off while an actions column is shown, since that column then takes
    // the leftover width.
    m_view->horizontalHeader()->setStretchLastSection(true);
    auto* delegate = new DataTableDelegate(this, m_columns);
    // Rows painted with wider buttons than measured so far can widen the actions column
    // afterwards.
    delegate->onActionsPainted = [this](int width) { notePaintedActionsWidth(width); };
    view->delegate = delegate;
    m_view->setItemDelegate(delegate);
    m_pages->addWidget(m_view);

    // Shown with no rows and no failure; while loading without a spinner it holds the loading text
    // instead, as set by setState.
    m_empty = new QLabel(m_state.emptyText);
    m_empty->setObjectName(QStringLiteral("data-table-empty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(12, 12, 12, 12);
    m_pages->addWidget(m_empty);

    m_loading = new QWidget();
    m_loading->setObjectName(QStringLiteral("data-table-loading"));
    auto* loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->setContentsMargins(12, 24, 12, 24);
    loadingColumn->setSpacing(12);
    auto* spinner = new TolvenarProgressIndicator(24);
    spinner->setObjectName(QStringLiteral("data-table-spinner"));
    loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    m_loadingText = new QLabel();
    m_loadingText->setObjectName(QStringLiteral("data-table-loading-text"));
    m_loadingText->setTextFormat(Qt::PlainText);
    m_loadingText->setWordWrap(true);
    m_loadingText->setAlignment(Qt::AlignHCenter);
    // Stays hidden while the loading text is empty.
    m_loadingText->hide();
    loadingColumn->addWidget(m_loadingText);
    m_pages->addWidget(m_loading);

    m_failureBox = new FailureNotice(FailureNotice::Shape::stacked);
    m_failureBox->setObjectName(QStringLiteral("data-table-failure"));
    m_failureBox->setPartNames(QStringLiteral("data-table-failure-text"),
                               QStringLiteral("data-table-retry"));
    connect(m_failureBox, &FailureNotice::retryRequested, this, &DataTable::retryRequested);
    m_pages->addWidget(m_failureBox);

    // The view always shows the column proxy; setModel only changes that proxy's source.
    m_view->setModel(m_columns);
    // Row counts change the state shown and the table's height. Rows that replace all others
    // may be offered other commands: their buttons are measured afresh.
    connect(m_columns, &QAbstractItemModel::rowsInserted, this, &DataTable::updateState);
    connect(m_columns, &QAbstractItemModel::rowsRemoved, this, &DataTable::updateState);
    connect(m_columns, &QAbstractItemModel::modelReset, this, [this] {
        forgetActionsWidth();
        updateState();
    });
    // Layout changes can change the row count that updateState reads, so they refresh the page and
    // height too.
    connect(m_columns, &QAbstractItemModel::layoutChanged, this, &DataTable::updateState);
    // Run once so that the right page and height are set before any model arrives.
    updateState();
}

DataTable::~DataTable() = default;

void DataTable::setModel(QAbstractItemModel* model, QSortFilterProxyModel* filter) {
    m_source = model;
    m_filter = filter;
    // The filter, when given, is what the view shows; sourceRow maps its rows back to the model's.
    QAbstractItemModel* shown =
        filter != nullptr ? static_cast<QAbstractItemModel*>(filter) : model;
    m_columns->setSourceModel(shown);
    // Measurements of the old rows no longer apply. Reapplying the requested widths refits the
    // columns at once.
    forgetActionsWidth();
    setColumnWidths(m_widths);
    updateState();
}

void DataTable::setRowActions(RowActions actions, QString title, int inlineLimit) {
    m_actions = std::move(actions);
    m_inlineLimit = inlineLimit;
    // An empty callback removes the actions column and a set one adds it after the source columns.
    // A changed inline limit changes button widths, so they are measured afresh.
    m_columns->setActionsColumn(bool(m_actions), std::move(title));
    forgetActionsWidth();
    setColumnWidths(m_widths);
    m_view->viewport()->update();
}

void DataTable::setState(const DataTableState& state) {
    // An identical state does nothing, so repeated calls cause no relayout.
    if (state == m_state) {
        return;
    }
    m_state = state;
    // While loading, the empty page shows the loading text; it is the page shown when there is no
    // spinner to show.
    m_empty->setText(m_state.loading ? m_state.loadingText : m_state.emptyText);
    m_loadingText->setText(m_state.loadingText);
    m_loadingText->setVisible(!m_state.loadingText.isEmpty());
    const QString failure = m_state.failure.value_or(QString());
    m_failureBox->setMessage(failure);
    // Both failure views carry the same message; updateState decides which one is visible.
    m_staleNotice->setMessage(failure);
    updateState();
}

void DataTable::setEmptyText(const QString& text) {
    DataTableState state = m_state;
    state.emptyText = text;
    setState(state);
}

// A width above zero fixes a column; zero or a missing entry lets it stretch. The list is kept so
// that later fits and model changes reapply it.
void DataTable::setColumnWidths(const QList<int>& widths) {
    m_widths = widths;
    fitColumns();
}

int DataTable::actionsWidthOf(int viewRow, const QFont& font) const {
    // Lays the buttons out in a very wide cell at the origin. Example: one icon-only command with
    // no inset starts at 4, ends at pixel 35, and gives 35 + 1 + 4 = 40.
    const QList<ActionSlot> buttons = actionSlots(QRect(0, 0, 100000, m_rowHeight),
                                                  rowActions(viewRow), m_inlineLimit, m_cellInset,
                                                  font);
    return buttons.isEmpty() ? 0 : buttons.last().rect.right() + 1 + 4;
}

std::pair<int, int> DataTable::measuredRows() const {
    // Before the view is shown or laid out, the first 40 rows stand in for the rows in view.
    constexpr int kUnlaidRows = 40;
    const int rows = m_columns->rowCount();
    int first = 0;
    int last = std::min(rows, kUnlaidRows) - 1;
    const int height = m_view->viewport()->height();
    if (m_view->isVisible() && height > 0) {
        first = std::max(0, m_view->rowAt(0));
        const int bottom = m_view->rowAt(height - 1);
        last = bottom >= 0 ? bottom : rows - 1;
        // At most one screenful plus one row is measured. Example: a 400-pixel viewport with
        // 48-pixel rows whose first visible row is 10 measures rows 10 to at most 19.
        last = std::min(last, first + height / std::max(1, m_rowHeight) + 1);
    }
    return {first, last};
}

int DataTable::actionsWidth() const {
    // No actions column, or no rows, needs no room.
    if (m_columns->actionsColumn() < 0 || m_columns->rowCount() == 0) {
        return 0;
    }
    // Rows may be offered different commands: the buttons of the rows in view, laid out from the
    // cell's left edge, and the widest seen before. Rows out of view are measured when painted.
    const auto [first, last] = measuredRows();
    const QFont font = buttonFont(m_view->font());
    for (int row = first; row <= last; ++row) {
        // m_actionsSeen only grows here, so scrolling to rows with fewer commands never narrows
        // the column; forgetActionsWidth resets it.
        m_actionsSeen = std::max(m_actionsSeen, actionsWidthOf(row, font));
    }
    return m_actionsSeen;
}

int DataTable::contentWidth(int column, int lines) const {
    int& seen = m_contentSeen[column * 8 + std::clamp(lines, 0, 7)];
    const auto [first, last] = measuredRows();
    const QFont font = m_view->font();
    const int margin = textMargin(m_view) - m_reclaimed;
    // Each measurement is kept as the largest seen, so the width only grows until the cache is
    // cleared.
    for (int row = first; row <= last; ++row) {
        seen = std::max(seen, cellContentWidth(m_columns->index(row, column), font, m_cellInset,
                                               std::max(1, lines), margin, lines == 0));
    }
    // Never narrower than what the header needs for the column's title.
    return std::max(seen, m_view->horizontalHeader()->sectionSizeHint(column));
}

void DataTable::notePaintedActionsWidth(int width) {
    // Widths no wider than those already seen change nothing.
    if (width <= m_actionsSeen) {
        return;
    }
    m_actionsSeen = width;
    const int column = m_columns->actionsColumn();
    // A refit is needed only when the painted buttons overflow the current section. It is queued,
    // since this call arrives while a cell is being painted.
    if (column >= 0 && width > m_view->horizontalHeader()->sectionSize(column)) {
        scheduleFit();
    }
}

void DataTable::forgetActionsWidth() {
    // Also drops the text measurements, so the next fit measures everything afresh.
    m_actionsSeen = 0;
    m_contentSeen.clear();
}

void DataTable::scheduleFit() {
    // Calls made before the queued fit runs are merged into one fit on the event loop.
    if (m_fitPending) {
        return;
    }
    m_fitPending = true;
    QMetaObject::invokeMethod(this, [this] { flushFit(); }, Qt::QueuedConnection);
}

// Runs a pending fit now instead of waiting for the queued one; actionRect uses this so rects
// match the final widths.
void DataTable::flushFit() const {
    if (m_fitPending) {
        auto* self = const_cast<DataTable*>(this);
        self->m_fitPending = false;
        self->fitColumns();
    }
}

void DataTable::fitColumns() {
    // Resizing sections can resize the viewport and call back in here; the flag keeps such nested
    // calls from starting another fit.
    if (m_fitting) {
        return;
    }
    m_fitting = true;
    // A fit made now makes any queued one redundant: the queued call finds the flag clear and
    // returns.
    m_fitPending = false;
    QHeaderView* header = m_view->horizontalHeader();
    const int count = m_columns->columnCount();
    const int actionsColumn = m_columns->actionsColumn();
    // Only without an actions column does the header stretch its last section.
    if (header->stretchLastSection() != (actionsColumn < 0)) {
        header->setStretchLastSection(actionsColumn < 0);
    }
    const int actions =
        actionsColumn >= 0 ? std::max(actionsWidth(), header->sectionSizeHint(actionsColumn)) : 0;
    const int reclaimedBefore = m_reclaimed;
    QHash<int, int> widths;
    bool stretching = false;
    // The first plan keeps full padding; a positive deficit is the number of pixels still missing
    // once every allowed cut has been made.
    const int deficit = planWidths(actions, 0, widths, stretching);
    if (deficit > 0 && m_columns->rowCount() > 0 && m_view->isVisible()) {
        // Still short of room: the plain cells give back most of their padding before anything
        // is cut or the view scrolls sideways.
        const int reclaimed = std::max(0, textMargin(m_view) - 3);
        if (reclaimed > 0) {
            widths.clear();
            stretching = false;
            planWidths(actions, reclaimed, widths, stretching);
        }
    }
    int used = 0;
    for (int c = 0; c < count; ++c) {
        if (c == actionsColumn) {
            continue;
        }
        // Planned columns get their exact width and can be dragged; the rest stretch to share what
        // is left.
        if (widths.contains(c)) {
            header->setSectionResizeMode(c, QHeaderView::Interactive);
            header->resizeSection(c, widths.value(c));
            // The size the header actually gave is counted toward the width used.
            used += header->sectionSize(c);
        } else {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
        }
    }
    if (actionsColumn >= 0) {
        // The actions keep the room their buttons need (the table scrolls sideways rather than
        // cut them); without a stretching column they take what is left of the width.
        header->setSectionResizeMode(actionsColumn, QHeaderView::Fixed);
        // With a stretching column the actions take exactly their need. Without one they take the
        // rest of the viewport, never less than their need. Example: a 900-pixel viewport, 700
        // used and a need of 120 gives 200.
        header->resizeSection(actionsColumn,
                              stretching ? actions
                                         : std::max(actions, m_view->viewport()->width() - used));
    }
    // Plain cells paint their text with the reclaimed padding, so a change repaints the whole
    // viewport.
    if (m_reclaimed != reclaimedBefore) {
        m_view->viewport()->update();
    }
    m_fitting = false;
}

int DataTable::planWidths(int actions, int reclaimed, QHash<int, int>& widths,
                          bool& stretching) const {
    // Records the padding for this plan; that is why fitColumns compares m_reclaimed before and
    // after.
    if (reclaimed != m_reclaimed) {
        // The texts' widths were measured with the padding they had.
        m_reclaimed = reclaimed;
        m_contentSeen.clear();
    }
    QHeaderView* header = m_view->horizontalHeader();
    const int count = m_columns->columnCount();
    const int actionsColumn = m_columns->actionsColumn();
    // A column is never narrower than its own title, nor than the longest word, pill or name of
    // the rows in view: an amount or a code given too little room would lose characters.
    int fixed = 0;
    int flexible = 0;
    const bool rows = m_columns->rowCount() > 0;
    for (int c = 0; c < count; ++c) {
        if (c == actionsColumn) {
            continue;
        }
        // A requested width above zero fixes the column. Its planned width never falls below the
        // title's hint or, with rows, the widest unbreakable word, pill or title among the rows in
        // view.
        const int width = m_widths.value(c, 0);
        if (width > 0) {
            widths.insert(c, std::max({width, header->sectionSizeHint(c),
                                       rows ? contentWidth(c, 0) : 0}));
            fixed += widths.value(c);
        } else {
            // A stretching column only adds to the need: with rows, its one-line text capped at
            // kFlexibleNeedLimit, never below its header.
            stretching = true;
            flexible += rows ? std::max(header->sectionSizeHint(c),
                                        std::min(contentWidth(c, 1), kFlexibleNeedLimit))
                             : header->sectionSizeHint(c);
        }
    }
    // Short of room, the columns give up what their texts do not use, each fixed one in
    // proportion to its spare room, before the view scrolls sideways: first the fixed columns
    // down to their texts on one line; then, when the rows hold two lines, down to their texts
    // wrapped onto two, and the names onto two; last the fixed columns down to their titles or
    // their longest words, where a long text wraps or is cut between words, but never a word
    // (an amount, a code), a pill or a name.
    const int room = m_view->viewport()->width() - actions;
    // Positive means short of room. Example: fixed columns of 500, names needing 280 and 700
    // pixels of room leave a deficit of 80.
    int deficit = fixed + flexible - room;
    // Rows count as holding two lines when they fit two lines of the font plus 8 pixels: with
    // 17-pixel lines that takes 42.
    const bool twoLines = m_rowHeight >= 2 * QFontMetrics(m_view->font()).height() + 8;
    // Shares the cut among the fixed columns in proportion to their room above least, rounding
    // each share up but never past its spare. Example: a deficit of 30 and spares of 40 and 20
    // take 20 and 10. Rounding up can leave the deficit slightly below zero.
    const auto giveUp = [&](const std::function<int(int column)>& least) {
        QHash<int, int> spare;
        int spareTotal = 0;
        for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
            const int extra = std::max(0, it.value() - least(it.key()));
            spare.insert(it.key(), extra);
            spareTotal += extra;
        }
        if (spareTotal <= 0) {
            return;
        }
        const int cut = std::min(deficit, spareTotal);
        for (auto it = widths.begin(); it != widths.end(); ++it) {
            // The product is taken in 64 bits, so large widths cannot overflow.
            const qint64 share = qint64(cut) * spare.value(it.key());
            const int given =
                std::min(spare.value(it.key()), int((share + spareTotal - 1) / spareTotal));
            it.value() -= given;
            deficit -= given;
        }
    };
    // A column's own line limit caps the lines its text is measured at.
    const auto wrapped = [this](int column, int lines) {
        const int limit = columnLineLimit(column);
        return contentWidth(column, limit > 0 ? std::min(limit, lines) : lines);
    };
    // Without rows, with the view hidden, or with no fixed column, nothing is cut and the deficit
    // is returned as it is.
    const bool shortOfRoom = rows && m_view->isVisible() && !widths.isEmpty();
    if (shortOfRoom && deficit > 0) {
        // First step: the fixed columns shrink to their texts on one line.
        giveUp([&](int c) { return wrapped(c, 1); });
    }
    if (shortOfRoom && deficit > 0 && twoLines) {
        // Second step, when rows hold two lines: fixed columns shrink to their texts wrapped onto
        // two.
        giveUp([&](int c) { return wrapped(c, 2); });
        if (deficit > 0 && stretching) {
            // The names wrap onto two lines.
            int names = 0;
            for (int c = 0; c < count; ++c) {
                if (c != actionsColumn && !widths.contains(c)) {
                    names += std::max(header->sectionSizeHint(c),
                                      std::min(wrapped(c, 2), kFlexibleNeedLimit));
                }
            }
            // Stretching columns get no planned width; the room their names save by wrapping only
            // lowers the deficit, and the stretch itself shrinks them.
            deficit -= std::max(0, flexible - names);
        }
    }
    if (shortOfRoom && deficit > 0) {
        // Last step: down to the title or the firm width. Fixed columns started at or above this,
        // so it is the least they can take.
        giveUp([&](int c) { return std::max(header->sectionSizeHint(c), contentWidth(c, 0)); });
    }
    return deficit;
}

void DataTable::setColumnLineLimit(int column, int lines) {
    // A limit of zero or below removes the column's limit, so it paints as plain one-line text.
    if (lines > 0) {
        m_lineLimits.insert(column, lines);
    } else {
        m_lineLimits.remove(column);
    }
    scheduleFit();
    m_view->viewport()->update();
}

void DataTable::setVisibleRowLimit(int rows) {
    // At least one row is always given room.
    m_rowLimit = std::max(1, rows);
    fitHeight();
}

void DataTable::setRowHeight(int height) {
    // Row height is fixed and also decides whether texts may be planned on two lines.
    m_rowHeight = height;
    m_view->verticalHeader()->setDefaultSectionSize(height);
    fitHeight();
}

void DataTable::setStriped(bool striped) {
    // The alternate colour is set only when the striping actually changes.
    if (m_view->alternatingRowColors() == striped) {
        return;
    }
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::AlternateBase, activeTokens().scheme.surfaceContainerLow);
    m_view->setPalette(palette);
    m_view->setAlternatingRowColors(striped);
}

void DataTable::setFramed(bool framed) {
    // A framed table keeps 8 pixels of margin on each side; an unframed one keeps none.
    setProperty("card", framed);
    setContentsMargins(framed ? QMargins(8, 8, 8, 8) : QMargins());
}

void DataTable::setCellInset(int inset) {
    // A negative inset counts as none.
    m_cellInset = std::max(0, inset);
    // The inset moves the buttons too: they are measured afresh.
    forgetActionsWidth();
    scheduleFit();
    m_view->viewport()->update();
}

int DataTable::sourceRow(int viewRow) const {
    // The column proxy's rows are the filter's rows, so a view row maps through the filter to the
    // model's row.
    if (m_filter) {
        return m_filter->mapToSource(m_filter->index(viewRow, 0)).row();
    }
    return viewRow;
}

QList<DataTableAction> DataTable::rowActions(int viewRow) const {
    // Without a callback, or with a row out of range, a row has no commands.
    if (!m_actions || viewRow < 0 || viewRow >= m_columns->rowCount()) {
        return {};
    }
    return m_actions(sourceRow(viewRow));
}

QRect DataTable::actionRect(int viewRow, const QString& name) const {
    // Empty when there is no actions column or no button has that name.
    const int column = m_columns->actionsColumn();
    if (column < 0) {
        return {};
    }
    // A queued fit is applied first, so the rect reflects the final column widths.
    flushFit();
    const QRect cell = m_view->visualRect(m_columns->index(viewRow, column));
    const QList<ActionSlot> buttons = actionSlots(cell, rowActions(viewRow), m_inlineLimit,
                                                  m_cellInset, buttonFont(m_view->font()));
    for (const ActionSlot& slot : buttons) {
        if (slot.name == name) {
            return slot.rect;
        }
    }
    return {};
}

QMenu* DataTable::openRowMenu(int viewRow, const QPoint& globalPos) {
    const QList<DataTableAction> actions = rowActions(viewRow);
    // With no commands no menu opens and nullptr is returned.
    if (actions.isEmpty()) {
        return nullptr;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("data-table-row-menu"));
    // The menu deletes itself once closed; the returned pointer is only good until then.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const DataTableAction& action : actions) {
        QAction* entry =
            menu->addAction(action.icon, action.text.isEmpty() ? action.toolTip : action.text);
        entry->setObjectName(action.name);
        entry->setEnabled(action.enabled);
        // Each entry captures its own copy of the command, so it runs what was offered when the
        // menu opened, with the enabled check of runAction.
        connect(entry, &QAction::triggered, this, [action] { runAction(action); });
    }
    menu->popup(globalPos);
    return menu;
}

void DataTable::updateState() {
    // Rows always win over the other pages; the failure box shows only with no rows, and the
    // loading page only when a spinner was asked for.
    const bool rows = m_columns->rowCount() > 0;
    if (!rows) {
        // The rows that come next are measured afresh.
        forgetActionsWidth();
    }
    scheduleFit();
    if (rows) {
        m_pages->setCurrentWidget(m_view);
    } else if (m_state.failure) {
        m_pages->setCurrentWidget(m_failureBox);
    } else if (m_state.loading && m_state.spinner) {
        m_pages->setCurrentWidget(m_loading);
    } else {
        m_pages->setCurrentWidget(m_empty);
    }
    // The stale notice shows a failure only above rows that are still shown.
    m_staleNotice->setVisible(rows && m_state.failure.has_value());
    fitHeight();
}

void DataTable::fitHeight() {
    // Other pages keep the height they ask for.
    if (m_pages->currentWidget() != m_view) {
        m_pages->setFixedHeight(m_pages->currentWidget()->sizeHint().height());
        return;
    }
    const int rows = std::min(m_columns->rowCount(), m_rowLimit);
    const int header = std::max(44, m_view->horizontalHeader()->sizeHint().height());
    const int scrollBar = m_view->horizontalScrollBar()->sizeHint().height();
    // Header (at least 44) plus the rows, up to the limit, plus the horizontal scroll bar and 2
    // pixels. Example: 3 rows of 48 with limit 10, a 44-pixel header and a 12-pixel bar give 44 +
    // 144 + 12 + 2 = 202.
    m_pages->setFixedHeight(header + rows * m_rowHeight + scrollBar + 2);
}

void DataTable::setDetailsAction(QString name, QString toolTip, QString title,
                                 std::function<bool(int)> shown, std::function<void(int)> run) {
    // Each run of this callback builds the eye icon from the current theme tokens and installs the
    // row actions again with it.
    followTheme(this, [this, name, toolTip, title, shown, run] {
        const QIcon open =
            iconOf(fluentIcon(QStringLiteral("Eye24Regular")), activeTokens().ink2, 18);
        setRowActions(
            [name, toolTip, open, shown, run](int row) {
                QList<DataTableAction> actions;
                // Rows for which shown is false get no commands and so no button.
                if (shown(row)) {
                    actions.append({name, QString(), toolTip, open, [shown, run, row] {
                                        // shown is checked again at the click, since the row may
                                        // have changed since the button was painted.
                                        if (shown(row)) {
                                            run(row);
                                        }
                                    }});
                }
                return actions;
            },
            title, 1);
        m_view->viewport()->update();
    });
}
