/*
 * Builds the framed detail dialog and the label/value tile grid it often carries. The
 * PremiumDialog constructor fills a PremiumPanel with three parts: a header row (badge, titles and
 * close button), a scroll area around the body, and a wrapping footer of actions when any are
 * given. It then sizes the panel from the window's media size. PremiumPanel draws separators from
 * the geometry of the header and footer widgets the dialog hands it. DetailFields places its
 * DetailTile children by hand: rowHeights measures and caches row heights for one width, arrange
 * positions tiles on each resize, and font or style changes drop the cache.
 */
#include "kit/premium_dialog.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "kit/dialog_panel.h"
#include "kit/kit_text.h"
#include "kit/transparent_scroll.h"
#include "kit/wrap_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Draws a hairline under the header and a tinted band with a top hairline behind the footer.
// Either part is skipped while its pointer is null; the dialog sets both after building them.
class PremiumPanel : public DialogPanel {
public:
    using DialogPanel::DialogPanel;
    // Children of this panel, so their geometry() is already in the panel's coordinates where
    // paintInside draws.
    QWidget* header = nullptr;
    QWidget* footer = nullptr;

protected:
    void paintInside(QPainter& painter) override {
        const ThemeTokens& t = activeTokens();
        painter.setRenderHint(QPainter::Antialiasing);
        // One pen shared by both separators, 0.8 wide in the outline-variant colour.
        const QPen hairline(t.scheme.outlineVariant, 0.8);
        if (header != nullptr) {
            const QRectF h = QRectF(header->geometry());
            painter.setPen(hairline);
            // Converted to QRectF, bottom() is the first row below the header, so the line sits
            // half a pixel into that row and runs one unit past the right edge.
            painter.drawLine(QPointF(h.left(), h.bottom() + 0.5),
                             QPointF(h.right() + 1, h.bottom() + 0.5));
        }
        if (footer != nullptr) {
            const QRectF f = QRectF(footer->geometry());
            // The band is filled before its hairline so the line is painted on top of it.
            painter.fillRect(f, t.scheme.surfaceContainerLow);
            painter.setPen(hairline);
            painter.drawLine(f.topLeft(), f.topRight());
        }
    }
};

// The icon badge of the header: inner margin 10, the primary colour at 12 %, icon 20.
class HeaderBadge : public QWidget {
public:
    // 40 square: the 20 icon plus the inner margin of 10 on each side.
    HeaderBadge(IconGlyph icon, QWidget* parent) : QWidget(parent), m_icon(icon) {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor primary = activeTokens().primary;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Rounded shape of radius 12 in the theme's primary colour at 12 % opacity, under the
        // icon.
        painter.fillPath(FluentTokens::shape(QRectF(rect()), 12), withOpacity(primary, 0.12));
        // Rendered at the widget's device pixel ratio so the glyph stays sharp on scaled screens.
        painter.drawPixmap(QPointF(10, 10), iconPixmap(m_icon, 20, primary, devicePixelRatioF()));
    }

private:
    IconGlyph m_icon;
};

// A tile of the detail grid paints its own rounded background and border: a style sheet on each
// of dozens of tiles made opening a long record's details several times slower.
class DetailTile : public QWidget {
public:
    // Both colours are read once from the active tokens here; paintEvent reuses them and does not
    // read the theme again.
    explicit DetailTile(QWidget* parent) : QWidget(parent) {
        const ThemeTokens& t = activeTokens();
        m_fill = t.scheme.surfaceContainerLow;
        m_border = withOpacity(t.scheme.outlineVariant, 0.65);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_border, 1));
        painter.setBrush(m_fill);
        // Inset by half a pixel so the 1-wide border falls on whole pixels inside the tile; the
        // 9.5 radius matches that inset.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    }

private:
    QColor m_fill;
    QColor m_border;
};

} // namespace

// Assembles the panel top to bottom in one column and sizes the panel from the media size so that
// it fits the window. The body widget is optional. The close button rejects, and there is no other
// close path in this constructor.
PremiumDialog::PremiumDialog(const DialogContext& context, const QString& title, QWidget* body,
                             QList<QWidget*> actions, std::optional<QString> subtitle,
                             IconGlyph icon, int maxWidth)
    : KitDialog(context) {
    setObjectName(QStringLiteral("premium-dialog"));
    const ThemeTokens& t = activeTokens();
    auto* panel = new PremiumPanel(22, t.elevated, t.scheme.outlineVariant, this);
    panel->setObjectName(QStringLiteral("premium-dialog-panel"));

    auto* header = new QWidget(panel);
    auto* headerRow = new QHBoxLayout(header);
    // Header padding: 24 left, 22 top, 16 right and 20 bottom, with 16 between badge, titles and
    // close button.
    headerRow->setContentsMargins(24, 22, 16, 20);
    headerRow->setSpacing(16);
    headerRow->addWidget(new HeaderBadge(icon, header), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(6);
    QLabel* titleLabel =
        kitLabel(title, 20, 600, t.ink, Qt::AlignLeft | Qt::AlignVCenter, -0.4, header);
    titleLabel->setObjectName(QStringLiteral("premium-dialog-title"));
    titles->addWidget(titleLabel);
    // Without a subtitle the titles column holds only the title label.
    if (subtitle) {
        QLabel* sub = kitLabel(*subtitle, t.text.bodySmall.size, 400, t.scheme.onSurfaceVariant,
                               Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, header);
        sub->setObjectName(QStringLiteral("premium-dialog-subtitle"));
        titles->addWidget(sub);
    }
    headerRow->addLayout(titles, 1);
    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("premium-dialog-close"));
    close->setToolTip(QStringLiteral("Fechar janela"));
    close->setIcon(iconOf(KitIcons::close(), t.ink2, 16));
    close->setIconSize(QSize(16, 16));
    close->setCursor(Qt::PointingHandCursor);
    // Clicking the close button ends the dialog with Rejected.
    connect(close, &QToolButton::clicked, this, [this] { done(QDialog::Rejected); });
    headerRow->addWidget(close, 0, Qt::AlignTop);
    // Needed for paintInside to draw the hairline under the header.
    panel->header = header;
    panel->content()->addWidget(header);

    auto* bodyHost = new QWidget();
    bodyHost->setAttribute(Qt::WA_TranslucentBackground);
    auto* bodyLayout = new QVBoxLayout(bodyHost);
    bodyLayout->setContentsMargins(24, 24, 24, 24);
    if (body != nullptr) {
        bodyLayout->addWidget(body);
    }
    // The stretch keeps a short body at the top when the scroll area is taller than the body.
    bodyLayout->addStretch(1);
    QScrollArea* scroll = transparentScroll(bodyHost);
    panel->content()->addWidget(scroll, 1);

    // With no actions no footer exists: m_footer stays null, hasFooter() is false, and the panel
    // paints no band.
    if (!actions.isEmpty()) {
        m_footer = new QWidget(panel);
        m_footer->setObjectName(QStringLiteral("premium-dialog-footer"));
        // Buttons wrap onto more rows when narrow, 10 apart and aligned right, so the footer's
        // height depends on width.
        auto* wrap = new WrapLayout(m_footer, 10, 10, Qt::AlignRight);
        wrap->setContentsMargins(24, 16, 24, 16);
        for (QWidget* action : actions) {
            wrap->addWidget(action);
        }
        panel->footer = m_footer;
        panel->content()->addWidget(m_footer);
    }

    const QMargins room = DialogPanel::shadowRoom();
    // Capped by maxWidth and 40 narrower than the window, but never under 280. A 600-wide window
    // with maxWidth 760 gives min(760, max(280, 560)) = 560; a 250-wide window gives 280.
    const int width = std::min(maxWidth, std::max(280, mediaSize().width() - 40));
    // The whole panel may take at most 88 % of the window height.
    const int maxHeight = static_cast<int>(mediaSize().height() * 0.88);
    // The panel's fixed width includes the shadow room on both sides, so the content itself is
    // exactly width wide.
    panel->setFixedWidth(width + room.left() + room.right());
    // Layouts that do not answer heightForWidth return a non-positive value; the body's size hint
    // is used instead.
    const int bodyHeight = bodyHost->heightForWidth(width) > 0 ? bodyHost->heightForWidth(width)
                                                               : bodyHost->sizeHint().height();
    // Everything outside the scroll area: the header, plus the footer measured at the same width
    // because it wraps.
    const int chrome =
        header->sizeHint().height() + (m_footer ? m_footer->heightForWidth(width) : 0);
    // A short body is shown whole; a long one is capped at the remaining room, which is never
    // under 80. With maxHeight 880 and chrome 200 the cap is 680: a 300-tall body gets 300 to 680,
    // and a 1000-tall body gets exactly 680 and scrolls.
    scroll->setMinimumHeight(std::min(bodyHeight, std::max(80, maxHeight - chrome)));
    scroll->setMaximumHeight(std::max(80, maxHeight - chrome));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
}

// The guard covers a dialog deleted while it is presented; the caller then gets an invalid
// QVariant instead of a dangling read.
QCoro::Task<QVariant> showPremiumDialog(PremiumDialog* dialog) {
    QPointer<PremiumDialog> guard(dialog);
    co_await presentDialog(dialog);
    co_return guard ? guard->value() : QVariant();
}

// Each label/value pair becomes one tile, in the given order. The tiles are not in a layout:
// arrange sets their geometry directly.
DetailFields::DetailFields(QList<QPair<QString, QString>> fields, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("detail-fields"));
    const ThemeTokens& t = activeTokens();
    for (const auto& [label, value] : fields) {
        auto* tile = new DetailTile(this);
        tile->setObjectName(QStringLiteral("detail-tile"));
        auto* column = new QVBoxLayout(tile);
        // 16 inside the 1-pixel border.
        column->setContentsMargins(17, 17, 17, 17);
        column->setSpacing(7);
        QLabel* caption = kitLabel(label, t.text.labelSmall.size, t.text.labelSmall.weight,
                                   t.scheme.onSurfaceVariant, Qt::AlignLeft | Qt::AlignTop,
                                   t.text.labelSmall.letterSpacing, tile);
        caption->setObjectName(QStringLiteral("detail-label"));
        column->addWidget(caption);
        QLabel* shown =
            kitLabel(value.isEmpty() ? QStringLiteral("—") : value, t.text.bodyMedium.size, 600,
                     t.ink, Qt::AlignLeft | Qt::AlignTop, t.text.bodyMedium.letterSpacing, tile);
        shown->setObjectName(QStringLiteral("detail-value"));
        // The text becomes selectable when the pointer first reaches it: a text control for each
        // of dozens of values made opening a long record's details slow.
        shown->setAttribute(Qt::WA_Hover);
        // Filtered by this widget, so eventFilter sees the label's enter, hover and press events.
        shown->installEventFilter(this);
        column->addWidget(shown);
        m_tiles.append(tile);
    }
    // Height-for-width makes parent layouts ask heightForWidth, because the wrapped text's height
    // depends on the width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Answers from the cache while width equals m_measuredWidth; both members are mutable so that
// const callers can fill the cache.
const QList<int>& DetailFields::rowHeights(int width) const {
    // Layout passes ask the same width many times; wrapping every text again each time was most
    // of the cost of a long grid.
    if (width == m_measuredWidth) {
        return m_rowHeights;
    }
    // A width of 600 gives 2 columns of (600 − 16) / 2 = 292; a width of 400 gives 1 column of
    // 400.
    const int columns = columnsFor(width);
    const int tile = static_cast<int>(tileWidth(width));
    m_rowHeights.clear();
    // Tiles fill rows left to right; 5 tiles in 2 columns make rows 0, 1 and 2, the last holding
    // one tile.
    for (int row = 0; row * columns < m_tiles.size(); ++row) {
        int height = 0;
        for (int c = 0; c < columns && row * columns + c < m_tiles.size(); ++c) {
            // A row is as tall as its tallest tile at the tile width.
            height = std::max(height, m_tiles[row * columns + c]->heightForWidth(tile));
        }
        m_rowHeights.append(height);
    }
    // Set only after the list is complete, so the cache never matches a width it was not measured
    // for.
    m_measuredWidth = width;
    return m_rowHeights;
}

void DetailFields::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Text wrap heights change with font or style, so the cached heights are dropped; no real
        // width equals −1.
        m_measuredWidth = -1;
    }
    QWidget::changeEvent(event);
}

// Stores the column count that columns() reports, then places each tile at its row's height.
void DetailFields::arrange(int width) {
    m_columns = columnsFor(width);
    const int tile = static_cast<int>(tileWidth(width));
    const QList<int> heights = rowHeights(width);
    int y = 0;
    for (int row = 0; row * m_columns < m_tiles.size(); ++row) {
        const int height = heights[row];
        for (int c = 0; c < m_columns && row * m_columns + c < m_tiles.size(); ++c) {
            // Offsets use the fractional tile width and are rounded per column. At width 601 the
            // tile is 292.5, so the second column starts at lround(308.5) = 309, while each tile
            // is 292 wide.
            const int x = static_cast<int>(std::lround(c * (tileWidth(width) + 16)));
            m_tiles[row * m_columns + c]->setGeometry(x, y, tile, height);
        }
        // Rows are 16 apart, matching the gap heightForWidth adds.
        y += height + 16;
    }
}

int DetailFields::heightForWidth(int width) const {
    int total = 0;
    for (int height : rowHeights(width)) {
        // The 16 gap is added before every row after the first. Rows of 60 and 80 give 60 + 80 +
        // 16 = 156.
        total += height + (total > 0 ? 16 : 0);
    }
    return total;
}

// Makes a value label mouse-selectable the first time the pointer enters it or presses on it; the
// flag check keeps later events from setting it again. The event is always passed on to the base
// filter.
bool DetailFields::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter ||
        event->type() == QEvent::MouseButtonPress) {
        if (auto* label = qobject_cast<QLabel*>(watched);
            label != nullptr && label->textInteractionFlags() != Qt::TextSelectableByMouse) {
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DetailFields::resizeEvent(QResizeEvent* event) {
    // Tiles are placed at the widget's own width on every resize.
    arrange(width());
    QWidget::resizeEvent(event);
}

QSize DetailFields::sizeHint() const {
    // At least 320 wide, which is one column, and as tall as the grid needs at that width.
    const int width = std::max(this->width(), 320);
    return {width, heightForWidth(width)};
}
