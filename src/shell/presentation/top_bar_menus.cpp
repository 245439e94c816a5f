/*
 * Paints the rows of the top bar's popup menus and the popup that holds them. Each row draws
 * itself in paintEvent from activeTokens() at paint time, using menuFont for sizes and drawElided
 * to cut text to the row's width. The two clickable row types share paintRowHover. TopBarPopup
 * stacks rows and MenuDivider lines in a vertical layout and reserves an m_shadow margin on every
 * side when the display composites. openBelow sizes it, right-aligns it under an anchor and shows
 * it; with WA_DeleteOnClose, a closed popup deletes itself together with the rows it was given.
 */
#include "shell/presentation/top_bar_menus.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "kit/dialog_host.h"
#include "shell/presentation/top_bar_layout.h"

#include <QCursor>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

QFont menuFont(double size, int weight) {
    return brandFont(activeTokens().fontFamily, size, weight);
}

// The ink colour at 10% opacity on dark themes and 6% on light ones.
QColor rowHover() {
    return withOpacity(activeTokens().ink, activeTokens().dark ? 0.10 : 0.06);
}

// The tint shows only while the pointer is over the row or the row is pressed. The rows set
// WA_Hover so that entering and leaving repaints them. The shape is inset one pixel at top and
// bottom and has 8-pixel corners.
void paintRowHover(QPainter& painter, const QAbstractButton* row) {
    if (row->underMouse() || row->isDown()) {
        painter.fillPath(FluentTokens::shape(QRectF(row->rect()).adjusted(0, 1, 0, -1), 8),
                         rowHover());
    }
}

// Elides with the painter's current font, so setFont must be called before this.
void drawElided(QPainter& painter, const QRect& box, const QString& text, Qt::Alignment align) {
    painter.drawText(box, align,
                     QFontMetrics(painter.font()).elidedText(text, Qt::ElideRight, box.width()));
}

} // namespace

// ---- MenuSectionLabel ----

MenuSectionLabel::MenuSectionLabel(QString text, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)) {
    setFont(menuFont(12, 600));
}

// The 14 pixels above the text height cover the 4-pixel top offset that paintEvent gives the text.
QSize MenuSectionLabel::sizeHint() const {
    return {120, QFontMetrics(font()).height() + 14};
}

void MenuSectionLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(activeTokens().muted);
    drawElided(painter, rect().adjusted(10, 4, -10, 0), m_text, Qt::AlignLeft | Qt::AlignVCenter);
}

// ---- ProfileMenuAction ----

ProfileMenuAction::ProfileMenuAction(const IconGlyph& icon, const QString& label,
                                     const QString& tooltip, bool destructive, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_destructive(destructive) {
    setText(label);
    setToolTip(tooltip);
    setFont(menuFont(14, 400));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

// Returning true swallows the style's own tooltip; when the style's delay is already at least
// kTooltipRest, the default handling runs. Example: with a style delay of 700 ms and a
// kTooltipRest of 1000, the timer waits the remaining 300 ms.
bool ProfileMenuAction::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // The style shows tooltips after a shorter rest; these wait for the rest of it, and only
        // if the pointer has not moved meanwhile.
        const int shorter = style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, this);
        if (shorter < kTooltipRest) {
            const QPoint where = static_cast<QHelpEvent*>(event)->globalPos();
            // The timer's context is this, so it does not fire once the row has been deleted with
            // its popup. The cursor must still be exactly at the event's point.
            QTimer::singleShot(kTooltipRest - shorter, this, [this, where] {
                if (underMouse() && QCursor::pos() == where) {
                    QToolTip::showText(where, toolTip(), this);
                }
            });
            return true;
        }
    }
    return QAbstractButton::event(event);
}

QSize ProfileMenuAction::sizeHint() const {
    // At least 38 pixels high, and taller when the font height exceeds 20 pixels.
    return {200, std::max(38, QFontMetrics(font()).height() + 18)};
}

void ProfileMenuAction::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRowHover(painter, this);
    const ThemeTokens& tokens = activeTokens();
    // A destructive action uses the error colour for both its text and its icon.
    const QColor ink = m_destructive ? tokens.scheme.error : tokens.ink;
    const QColor iconColor = m_destructive ? tokens.scheme.error : tokens.ink2;
    constexpr int icon = 18;
    painter.drawPixmap(QPoint(10, (height() - icon) / 2),
                       iconPixmap(m_icon, icon, iconColor, devicePixelRatioF()));
    painter.setFont(font());
    painter.setPen(ink);
    // The text starts at x 40 (10 margin, 18 icon, 12 gap) and is width - 50 wide, which leaves 10
    // pixels at the right.
    drawElided(painter, QRect(10 + icon + 12, 0, width() - icon - 32, height()), text(),
               Qt::AlignLeft | Qt::AlignVCenter);
}

// ---- ProfileMenuOrganization ----

ProfileMenuOrganization::ProfileMenuOrganization(QString name, QWidget* parent)
    : QWidget(parent), m_name(std::move(name)) {}

QSize ProfileMenuOrganization::sizeHint() const {
    // Room for the small "Organização" caption above the name in the stronger font, plus 16
    // pixels.
    return {200, QFontMetrics(menuFont(11.5, 400)).height() +
                     QFontMetrics(menuFont(14, 600)).height() + 16};
}

void ProfileMenuOrganization::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens& tokens = activeTokens();
    constexpr int icon = 20;
    // The glyph is looked up once, on the first paint, and kept for every later paint.
    static const IconGlyph building = fluentIcon(QStringLiteral("Building24Regular"));
    painter.drawPixmap(QPoint(10, (height() - icon) / 2),
                       iconPixmap(building, icon, tokens.ink2, devicePixelRatioF()));
    const int x = 10 + icon + 12;
    const QFont small = menuFont(11.5, 400);
    const QFont strong = menuFont(14, 600);
    const int smallHeight = QFontMetrics(small).height();
    // Centres the two-line block vertically; the name's line starts directly under the caption.
    const int top = (height() - smallHeight - QFontMetrics(strong).height()) / 2;
    painter.setFont(small);
    painter.setPen(tokens.muted);
    painter.drawText(QRect(x, top, width() - x - 10, smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Organização"));
    painter.setFont(strong);
    painter.setPen(tokens.ink);
    drawElided(painter,
               QRect(x, top + smallHeight, width() - x - 10, QFontMetrics(strong).height()), m_name,
               Qt::AlignLeft | Qt::AlignVCenter);
}

// ---- ThemeMenuOption ----

ThemeMenuOption::ThemeMenuOption(const IconGlyph& icon, const QString& label, bool selected,
                                 QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_selected(selected) {
    setText(label);
    // The selected option gets a heavier weight as well as the check mark.
    setFont(menuFont(14, selected ? 600 : 400));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

QSize ThemeMenuOption::sizeHint() const {
    return {180, std::max(36, QFontMetrics(font()).height() + 16)};
}

void ThemeMenuOption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRowHover(painter, this);
    const ThemeTokens& tokens = activeTokens();
    constexpr int check = 16;
    constexpr int icon = 18;
    int x = 10;
    if (m_selected) {
        painter.drawPixmap(
            QPoint(x, (height() - check) / 2),
            iconPixmap(KitIcons::checkmark(), check, tokens.primary, devicePixelRatioF()));
    }
    // The check's column is kept even when the option is unselected, so icons and labels line up
    // across all options.
    x += check + 8;
    painter.drawPixmap(QPoint(x, (height() - icon) / 2),
                       iconPixmap(m_icon, icon, tokens.ink2, devicePixelRatioF()));
    x += icon + 10;
    painter.setFont(font());
    painter.setPen(tokens.ink);
    drawElided(painter, QRect(x, 0, width() - x - 10, height()), text(),
               Qt::AlignLeft | Qt::AlignVCenter);
}

// ---- AccountMenuHeader ----

namespace {
// The diameter of the avatar disc in the account header.
constexpr int kAvatar = 44;
}

AccountMenuHeader::AccountMenuHeader(QString name, QString email, QString role, QWidget* parent)
    : QWidget(parent), m_name(std::move(name)), m_email(std::move(email)), m_role(std::move(role)) {
}

QString AccountMenuHeader::initials() const {
    return AccountMenuText::initials(m_name);
}

QSize AccountMenuHeader::sizeHint() const {
    // The height is whichever is taller, the avatar or the three stacked lines with their gaps,
    // plus 16 pixels.
    const int texts = QFontMetrics(menuFont(15, 600)).height() +
                      QFontMetrics(menuFont(12.5, 400)).height() +
                      QFontMetrics(menuFont(11, 700)).height() + 8 + 6;
    return {240, std::max(kAvatar, texts) + 16};
}

void AccountMenuHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens& tokens = activeTokens();
    const QColor primary = tokens.primary;

    // A disc centred vertically, shaded from a lighter primary at the top to a darker one at the
    // bottom, with the name's initials in white.
    const QRectF disc(10, (height() - kAvatar) / 2.0, kAvatar, kAvatar);
    QLinearGradient fill(disc.topLeft(), disc.bottomLeft());
    fill.setColorAt(0, primary.lighter(125));
    fill.setColorAt(1, primary.darker(115));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(disc);
    painter.setFont(menuFont(16, 700));
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter, initials());

    const int x = int(disc.right()) + 12;
    const int textWidth = width() - x - 10;
    const QFont nameFont = menuFont(15, 600);
    const QFont emailFont = menuFont(12.5, 400);
    const QFont chipFont = menuFont(11, 700);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int emailHeight = QFontMetrics(emailFont).height();
    const int chipHeight = QFontMetrics(chipFont).height() + 6;
    // Centres the name, email and chip lines vertically, including the 4-pixel gap before the
    // chip.
    int y = (height() - nameHeight - emailHeight - chipHeight - 4) / 2;
    painter.setFont(nameFont);
    painter.setPen(tokens.ink);
    drawElided(painter, QRect(x, y, textWidth, nameHeight), m_name,
               Qt::AlignLeft | Qt::AlignVCenter);
    y += nameHeight;
    painter.setFont(emailFont);
    painter.setPen(tokens.muted);
    drawElided(painter, QRect(x, y, textWidth, emailHeight), m_email,
               Qt::AlignLeft | Qt::AlignVCenter);
    y += emailHeight + 4;
    painter.setFont(chipFont);
    const QFontMetrics chipMetrics(chipFont);
    // The chip's 16 pixels of padding are subtracted before eliding and added back for the pill,
    // so even a long role keeps the chip inside the text column.
    const QString chipText = chipMetrics.elidedText(m_role, Qt::ElideRight, textWidth - 16);
    const QRectF chip(x, y, chipMetrics.horizontalAdvance(chipText) + 16, chipHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::soft(primary, tokens.dark));
    painter.drawRoundedRect(chip, chipHeight / 2.0, chipHeight / 2.0);
    // On dark themes the chip text uses a lighter primary over the soft fill.
    painter.setPen(tokens.dark ? primary.lighter(150) : primary);
    painter.drawText(chip, Qt::AlignCenter, chipText);
}

// ---- TopBarPopup ----

namespace {

class MenuDivider : public QWidget {
public:
    // 9 pixels high; its 1-pixel line crosses the middle, inset 6 pixels from each side.
    explicit MenuDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(9); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(activeTokens().scheme.outlineVariant, 1));
        painter.drawLine(6, height() / 2, width() - 6, height() / 2);
    }
};

} // namespace

TopBarPopup::TopBarPopup(int width, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_shadow(windowsComposite() ? kShadow : 0) {
    // The shadow needs a see-through window; where the display does not composite, a plain
    // panel without one (its margins would show black).
    if (m_shadow > 0) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // The popup deletes itself when it closes; the top bar holds it in a QPointer, which then
    // becomes null.
    setAttribute(Qt::WA_DeleteOnClose);
    m_rows = new QVBoxLayout(this);
    // Rows sit inside the shadow margin plus 6 pixels of padding. The fixed width adds the margin
    // on both sides, so `width` is the visible panel's width.
    m_rows->setContentsMargins(m_shadow + 6, m_shadow + 6, m_shadow + 6, m_shadow + 6);
    m_rows->setSpacing(2);
    setFixedWidth(width + 2 * m_shadow);
}

void TopBarPopup::addRow(QWidget* row) {
    m_rows->addWidget(row);
}

void TopBarPopup::addDivider() {
    m_rows->addWidget(new MenuDivider(this));
}

void TopBarPopup::openBelow(QWidget* anchor, int gap) {
    // The popup is sized first so that width() is final before the position is worked out.
    adjustSize();
    const QPoint corner = anchor->mapToGlobal(QPoint(anchor->width(), anchor->height() + gap));
    // Right-aligns the visible panel with the anchor's right edge, `gap` pixels below it,
    // offsetting by the shadow margin. Example: anchor right edge at 1200 and a window 272 wide
    // with m_shadow 16 give x = 1200 - 272 + 16 = 944.
    QPoint origin(corner.x() - width() + m_shadow, corner.y() - m_shadow);
    if (const QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // Clamps x to the screen's available area. The max makes a popup wider than the area start
        // at the area's left edge.
        origin.setX(
            std::clamp(origin.x(), area.left(), std::max(area.left(), area.right() - width())));
    }
    move(origin);
    show();
}

void TopBarPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens& tokens = activeTokens();
    // An invalid elevated colour in the tokens falls back to the surface colour.
    const QColor fill = tokens.elevated.isValid() ? tokens.elevated : tokens.surface;
    // Without compositing, the popup paints an opaque rectangle with a 1-pixel border inset half a
    // pixel so the line lands on whole pixels.
    if (m_shadow == 0) {
        painter.fillRect(rect(), fill);
        painter.setPen(QPen(tokens.scheme.outlineVariant, 1));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    // The rounded panel sits inside the shadow margin with 14-pixel corners; the shadows are
    // painted first and the panel over them.
    const QPainterPath panel =
        FluentTokens::shape(QRectF(rect()).adjusted(m_shadow, m_shadow, -m_shadow, -m_shadow), 14);
    paintShadows(painter, panel, AppPalette::shadow(tokens.dark));
    paintPanel(painter, panel, fill, tokens.scheme.outlineVariant);
}
