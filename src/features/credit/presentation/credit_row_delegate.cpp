/*
 * Paints each cell of the credit tables. First it lays a selection tint taken from the row's first
 * cell, not from the view's own selection. Cells without a chip colour are then drawn by the base
 * delegate, shifted right by kInset. Cells with a chip colour are drawn as a rounded pill, with an
 * optional dot and an elided label, centred vertically at the cell's left.
 */
#include "features/credit/presentation/credit_row_delegate.h"

#include "app/theme/app_theme.h"
#include "app/theme/design_tokens.h"
#include "features/credit/presentation/credit_case_table_model.h"

#include <QPainter>

namespace {

// This offset places both plain text and pills so they line up with the column titles.
constexpr int kInset = 7;

} // namespace

void CreditRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const ThemeTokens& tokens = activeTokens();
    // The actions cell has no data of its own: the row's first cell tells whether it is selected.
    if (index.sibling(index.row(), 0).data(CreditCaseTableModel::SelectedRole).toBool()) {
        painter->fillRect(option.rect, withOpacity(tokens.primary, tokens.dark ? 0.22 : 0.10));
    }
    const QVariant chip = index.data(CreditCaseTableModel::ChipColorRole);
    if (!chip.isValid()) {
        // The texts start where their column titles do.
        QStyleOptionViewItem inset = option;
        inset.rect.adjust(kInset, 0, 0, 0);
        QStyledItemDelegate::paint(painter, inset, index);
        return;
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    const QColor color = chip.value<QColor>();
    const bool dot = index.data(CreditCaseTableModel::ChipDotRole).toBool();
    QFont font = option.font;
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    const int dotSpace = dot ? 12 : 0;
    // The pill is the font height plus 10 tall and its text advance plus 22 (11 on each side) plus
    // 12 for a dot wide. The width is capped at the cell width minus kInset minus 4. Example: a
    // 60-pixel label with a dot gives 94, but in an 80-pixel cell it is capped at 69.
    const int height = metrics.height() + 10;
    const int width =
        std::min(option.rect.width() - kInset - 4, metrics.horizontalAdvance(text) + 22 + dotSpace);
    const QRectF pill(option.rect.left() + kInset, option.rect.center().y() - height / 2.0, width,
                      height);
    // The painter state is saved and restored around the pill, so its pen, brush and font do not
    // carry over into other cells.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(withOpacity(color, tokens.dark ? 0.20 : 0.12));
    painter->drawRoundedRect(pill, height / 2.0, height / 2.0);
    QRectF textArea = pill.adjusted(11, 0, -11, 0);
    if (dot) {
        painter->setBrush(color);
        // The 3-pixel-radius dot sits 3 pixels into the text area. The text then starts 12 pixels
        // later, leaving a 6-pixel gap after the dot.
        painter->drawEllipse(QPointF(textArea.left() + 3, pill.center().y()), 3, 3);
        textArea.setLeft(textArea.left() + dotSpace);
    }
    painter->setPen(color);
    painter->setFont(font);
    // The label is elided to the text area's width, which matters when the pill was capped by the
    // cell width.
    painter->drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                      metrics.elidedText(text, Qt::ElideRight, int(textArea.width())));
    painter->restore();
}
