/*
 * Builds the navigation side bar. At the top is a header with the brand logo, institution name and
 * bio. Below it scrolls a list with one SideBarEntryButton per registry entry, plus dividers
 * around set-apart items. Under the list are an update slot and a footer with the user card and
 * the version line. Every row keeps a reference to the SideBar's single SideBarLook; applyBrand
 * recomputes that look from the brand palette, brand visuals and theme tokens, then restyles each
 * row, and it reruns when any of these change. applyAccess decides which entries show, groups show
 * or hide the sub entries that follow them, and setRoute selects the matching entry with an
 * animated fill; item and sub clicks go to the open callback.
 */
#include "shell/presentation/side_bar.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/focus_ring.h"
#include "theme/theme_follow.h"
#include "theme/widgets/brand_logo.h"
#include "kit/button_keys.h"
#include "kit/elided_label.h"
#include "kit/transparent_scroll.h"
#include "session/domain/user_display.h"
#include "host/route_registry.h"

#include <QCursor>
#include <QEasingCurve>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Row geometry in pixels: sub entries are indented 14, content starts after 10 of padding, the
// icon is followed by an 11 gap, and groups reserve 14 for their chevron.
constexpr int kSubIndent = 14;
constexpr int kRowPadding = 10;
constexpr int kIconGap = 11;
constexpr int kArrow = 14;

// A missing or whitespace-only text gives the fallback; otherwise the trimmed text is returned.
QString trimmedOr(const std::optional<QString>& text, const QString& fallback) {
    const QString trimmed = text ? text->trimmed() : QString();
    return trimmed.isEmpty() ? fallback : trimmed;
}

// The fill of a selection moving in or out: quick at first, settling softly.
QEasingCurve selectionCurve() {
    // The segment's control points reach the end value early, so most of the colour change happens
    // in the first part of the 200 ms fade.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.22, 1.0), QPointF(0.36, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// The glyph of an entry registered without one.
IconGlyph defaultIcon(const SideBarEntry& entry) {
    // The default glyphs are built once, on first use, and shared by all rows.
    static const IconGlyph itemIcon = fluentIcon(QStringLiteral("Apps24Regular"));
    static const IconGlyph groupIcon = fluentIcon(QStringLiteral("Folder24Regular"));
    static const IconGlyph subIcon = fluentIcon(QStringLiteral("CircleSmall24Regular"));
    switch (entry.kind) {
    case SideBarEntryKind::item:
        return itemIcon;
    case SideBarEntryKind::group:
        return groupIcon;
    case SideBarEntryKind::sub:
        return subIcon;
    case SideBarEntryKind::heading:
        // Headings get a null glyph, which makes textLeft and paintEvent leave no icon space.
        break;
    }
    return {};
}

IconGlyph entryIcon(const SideBarEntry& entry, bool filled) {
    // A zero regular code point means the entry registered no icon, so the kind's default is used.
    if (entry.icon.regular == 0) {
        return defaultIcon(entry);
    }
    // The filled or regular code point is chosen together with its font, and the entry's mirroring
    // is kept.
    return IconGlyph{filled ? entry.icon.filled : entry.icon.regular,
                     filled ? IconFont::Filled : IconFont::Regular, entry.icon.mirrored};
}

} // namespace

// A thin line between entries, in the skin's muted colour.
class SideBarDivider : public QWidget {
public:
    SideBarDivider(const SideBarLook& look, QWidget* parent) : QWidget(parent), m_look(look) {
        setObjectName(QStringLiteral("side-bar-divider"));
        // The fixed height of 13 leaves room around the 1 px line drawn through its middle.
        setFixedHeight(13);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(m_look.skin.mutedForeground, 0.35), 1.0));
        const double y = height() / 2.0;
        // The line is inset 8 px from each end.
        painter.drawLine(QPointF(8, y), QPointF(width() - 8, y));
    }

private:
    // The look belongs to the SideBar, which deletes its rows before itself, so this reference
    // outlives every paint.
    const SideBarLook& m_look;
};

// The round avatar with the user's initials on a light tint of the brand colour.
class SideBarAvatar : public QWidget {
public:
    SideBarAvatar(const SideBarLook& look, QWidget* parent) : QWidget(parent), m_look(look) {
        // The ellipse fills the whole 38 × 38 rect, so the avatar is a circle.
        setFixedSize(38, 38);
    }
    void setInitials(const QString& initials) {
        m_initials = initials;
        update();
    }
    const QString& initials() const { return m_initials; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppPalette::soft(m_look.primary, m_look.dark));
        painter.drawEllipse(rect());
        QFont font = m_look.item;
        font.setPixelSize(14);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        // On a dark theme the initials use a lighter primary so they stay readable on the soft
        // tint.
        painter.setPen(m_look.dark ? m_look.primary.lighter(150) : m_look.primary);
        painter.drawText(rect(), Qt::AlignCenter, m_initials);
    }

private:
    const SideBarLook& m_look;
    QString m_initials;
};

// The signed-in user on a card of the surface colour: avatar, name over role.
class SideBarUserCard : public QWidget {
public:
    SideBarUserCard(const SideBarLook& look, QWidget* parent) : QWidget(parent), m_look(look) {
        setObjectName(QStringLiteral("side-bar-user-card"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 9, 10, 9);
        row->setSpacing(10);
        m_avatar = new SideBarAvatar(look, this);
        row->addWidget(m_avatar, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        m_name = new ElidedLabel(QString(), 1, this);
        m_name->setObjectName(QStringLiteral("side-bar-user-name"));
        m_role = new ElidedLabel(QString(), 1, this);
        m_role->setObjectName(QStringLiteral("side-bar-user-role"));
        texts->addWidget(m_name);
        texts->addWidget(m_role);
        row->addLayout(texts, 1);
    }

    void setUser(const QString& name, const QString& role) {
        // Name and initials both come from the display form of the name, so the avatar matches
        // what the card shows.
        const QString shown = displayUserName(name);
        // The shell passes the profile on every repaint; the same texts cost no relayout.
        if (m_name->text() == shown && m_role->text() == displayRole(role)) {
            return;
        }
        m_name->setText(shown);
        m_role->setText(displayRole(role));
        m_avatar->setInitials(::initials(shown));
    }
    void restyle() {
        QFont name = m_look.item;
        name.setPixelSize(14);
        name.setWeight(QFont::DemiBold);
        m_name->setFont(name);
        // The card's texts take their colours from the theme tokens, not the side bar skin,
        // because they sit on the surface-coloured card.
        m_name->setColor(activeTokens().ink);
        QFont role = m_look.item;
        role.setPixelSize(12);
        role.setWeight(QFont::Normal);
        m_role->setFont(role);
        m_role->setColor(activeTokens().muted);
        m_avatar->update();
        update();
    }
    QString name() const { return m_name->text(); }
    QString role() const { return m_role->text(); }
    QString initials() const { return m_avatar->initials(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A half-pixel inset keeps the panel's outline on pixel centres, so it is not clipped at
        // the widget's edges.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        paintPanel(painter, FluentTokens::shape(area, 14), m_look.surface, m_look.outlineVariant);
    }

private:
    const SideBarLook& m_look;
    SideBarAvatar* m_avatar = nullptr;
    ElidedLabel* m_name = nullptr;
    ElidedLabel* m_role = nullptr;
};

// The small muted version line; a click asks for an update check.
class SideBarVersionLine : public QAbstractButton {
public:
    SideBarVersionLine(const SideBarLook& look, QWidget* parent)
        : QAbstractButton(parent), m_look(look) {
        setObjectName(QStringLiteral("side-bar-version"));
        setFocusPolicy(Qt::TabFocus);
        setText(SideBar::versionText());
        setToolTip(QStringLiteral("Verificar actualizações"));
        // A click runs whatever action is current at that time; with none set it does nothing.
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (m_action) {
                m_action();
            }
        });
    }
    // The pointing cursor appears only while an action is set, so the line looks clickable only
    // when a click does something.
    void setAction(std::function<void()> action) {
        m_action = std::move(action);
        if (m_action) {
            setCursor(Qt::PointingHandCursor);
        } else {
            unsetCursor();
        }
    }
    void restyle() {
        QFont small = m_look.item;
        small.setPixelSize(11);
        small.setWeight(QFont::Normal);
        setFont(small);
        // The new font size changes sizeHint, so the layout is asked to measure again.
        updateGeometry();
        update();
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        // The size is the text's advance and height plus 8 px of padding each way.
        return {metrics.horizontalAdvance(text()) + 8, metrics.height() + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(underMouse() ? m_look.skin.foreground : m_look.skin.mutedForeground);
        painter.drawText(rect(), Qt::AlignCenter,
                         QFontMetrics(font()).elidedText(text(), Qt::ElideRight, width()));
        if (hasFocus()) {
            paintFocusRing(painter, QRectF(rect()), 6, m_look.focusRing);
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Keys that clickOnReturn does not handle fall through to the normal button handling.
        if (!clickOnReturn(this, event)) {
            QAbstractButton::keyPressEvent(event);
        }
    }

private:
    const SideBarLook& m_look;
    std::function<void()> m_action;
};

// ---- SideBarEntryButton ----

SideBarEntryButton::SideBarEntryButton(int index, SideBarEntry row, const SideBarLook& look,
                                       QWidget* parent)
    : QAbstractButton(parent), m_index(index), m_entry(std::move(row)), m_look(look) {
    // The object name follows the kind: route for items and subs, label for groups, a fixed name
    // for headings.
    const SideBarEntry& item = entry();
    setText(item.label);
    switch (item.kind) {
    case SideBarEntryKind::item:
    case SideBarEntryKind::sub:
        setObjectName(QStringLiteral("side-bar-entry:") + item.route);
        break;
    case SideBarEntryKind::group:
        setObjectName(QStringLiteral("side-bar-group:") + item.label);
        break;
    case SideBarEntryKind::heading:
        setObjectName(QStringLiteral("side-bar-heading"));
        // A disabled heading takes neither clicks nor focus.
        setEnabled(false);
        break;
    }
    if (item.kind != SideBarEntryKind::heading) {
        setCursor(Qt::PointingHandCursor);
    }
    // Reached by Tab; a click leaves the focus where it was, so no ring follows the mouse.
    setFocusPolicy(Qt::TabFocus);
    // Not fixed: a fixed height would hold the row to its one-line height; the list's stretch
    // takes any spare height.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets a label wrapped onto two lines make its row taller.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_Hover);
    // The fade carries `m_fill` from its current colour to the target over 200 ms.
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(200);
    m_fade->setEasingCurve(selectionCurve());
    // Each animation frame stores the interpolated colour and repaints.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_fill = value.value<QColor>();
        update();
    });
}

IconGlyph SideBarEntryButton::icon() const {
    return m_icon;
}

QColor SideBarEntryButton::iconColor() const {
    return m_iconColor;
}

// Unselected rows fade toward transparent, so the row background shows through.
QColor SideBarEntryButton::targetFill() const {
    return m_selected ? m_look.skin.selectedFill : QColor(Qt::transparent);
}

void SideBarEntryButton::setSelected(bool selected) {
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    m_linesWidth = -1; // the selected weight is wider
    m_fade->stop();
    // A hidden row jumps straight to the target fill, because an animation there would never be
    // seen.
    if (isVisible()) {
        // The fade starts from the current, possibly mid-fade, colour, so a quick reselect
        // reverses smoothly; a fill never set starts from transparent.
        m_fade->setStartValue(m_fill.isValid() ? m_fill : QColor(Qt::transparent));
        m_fade->setEndValue(targetFill());
        m_fade->start();
    } else {
        m_fill = targetFill();
    }
    update();
}

void SideBarEntryButton::setExpanded(bool expanded) {
    m_expanded = expanded;
    update();
}

// Items and subs switch to a heavier font when selected; groups and headings each keep one font.
const QFont& SideBarEntryButton::textFont() const {
    switch (entry().kind) {
    case SideBarEntryKind::item:
        return m_selected ? m_look.itemSelected : m_look.item;
    case SideBarEntryKind::sub:
        return m_selected ? m_look.subSelected : m_look.sub;
    case SideBarEntryKind::group:
        return m_look.group;
    case SideBarEntryKind::heading:
        break;
    }
    return m_look.heading;
}

int SideBarEntryButton::iconSize() const {
    return entry().kind == SideBarEntryKind::sub ? m_look.subIcon : m_look.itemIcon;
}

void SideBarEntryButton::restyle() {
    const SideBarEntry& item = entry();
    const BrandVisuals& visuals = *m_look.visuals;
    // Icons show only when the visuals turn on icon navigation, and never on headings.
    m_icon = item.kind == SideBarEntryKind::heading || !visuals.iconNavigation
                 ? IconGlyph{}
                 : entryIcon(item, visuals.filledIcons);
    m_iconColor = visuals.iconColorFor(item.label, m_look.skin.iconColor);
    // Clearing the pixmap makes paintEvent rebuild it with the new glyph, size and colour.
    m_iconPixmap = QPixmap();
    m_linesWidth = -1;
    // A brand change is not animated: any running fade stops and the fill jumps to its target.
    m_fade->stop();
    m_fill = targetFill();
    updateGeometry();
    update();
}

int SideBarEntryButton::textLeft() const {
    const int indent = entry().kind == SideBarEntryKind::sub ? kSubIndent : 0;
    // For a sub with a 17 px icon the text starts at 14 + 10 + 17 + 11 = 52.
    return indent + kRowPadding + (m_icon.isNull() ? 0 : iconSize() + kIconGap);
}

int SideBarEntryButton::textWidth(int width) const {
    const int arrow = entry().kind == SideBarEntryKind::group ? kArrow + 6 : 0;
    // For a group 234 wide with a 19 px icon: 234 − (10 + 19 + 11) − (14 + 6) − 10 = 164. A
    // negative result clamps to 0.
    return std::max(0, width - textLeft() - arrow - kRowPadding);
}

// The wrapped lines are cached per width. Setting `m_linesWidth` to −1 in setSelected and restyle
// forces a new wrap, since the font may have changed.
QStringList SideBarEntryButton::lines(int textWidth) const {
    if (textWidth != m_linesWidth) {
        m_lines = wrapLabel(textWidth);
        m_linesWidth = textWidth;
    }
    return m_lines;
}

QStringList SideBarEntryButton::wrapLabel(int textWidth) const {
    const QString label = entry().label;
    const QFont& font = textFont();
    const QFontMetrics metrics(font);
    // A label that fits stays on one line.
    if (metrics.horizontalAdvance(label) <= textWidth) {
        return {label};
    }
    // With no room, or for a heading, the label is a single elided line.
    if (textWidth <= 0 || entry().kind == SideBarEntryKind::heading) {
        return {metrics.elidedText(label, Qt::ElideRight, std::max(0, textWidth))};
    }
    // Two lines at most, broken between words where they allow it (a single long word in large
    // bold text breaks where it must); only what does not fit on both is cut.
    QTextLayout layout(label, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    // The first laid-out line is taken as it is; the loop then ends on the second line.
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(textWidth);
        if (lines.size() == 1) {
            // The second line takes the whole rest of the label from its start, trimmed and elided
            // to the width, so nothing flows into a third line.
            lines << metrics.elidedText(label.mid(line.textStart()).trimmed(), Qt::ElideRight,
                                        textWidth);
            break;
        }
        lines << label.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int SideBarEntryButton::heightForWidth(int width) const {
    const QFontMetrics metrics(textFont());
    const SideBarEntryKind kind = entry().kind;
    if (kind == SideBarEntryKind::heading) {
        // A heading is one line high plus 18 px, whatever its width.
        return metrics.height() + 18;
    }
    // Two lines at 18 spacing give 36; next to a 19 px icon the content is 36, and 36 + 16 = 52.
    // One line gives max(38, 18 + 16) = 38.
    const int text = int(lines(textWidth(width)).size()) * metrics.lineSpacing();
    const int content = std::max(text, m_icon.isNull() ? 0 : iconSize());
    const int minimum = kind == SideBarEntryKind::sub ? 34 : 38;
    return std::max(minimum, content + 16);
}

QSize SideBarEntryButton::sizeHint() const {
    // Before layout the width is 0, so the height is estimated from the look's width less 30.
    return {0, heightForWidth(width() > 0 ? width() : m_look.width - 30)};
}

void SideBarEntryButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SideBarEntryButton::followPointer() {
    // Scrolling moves rows under a still cursor without enter or leave events, so hover is worked
    // out again from the cursor position.
    const bool hovered = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void SideBarEntryButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SideBarEntryButton::keyPressEvent(QKeyEvent* event) {
    if (!clickOnReturn(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

void SideBarEntryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SideBarEntry& item = entry();
    const QFont& font = textFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);

    if (item.kind == SideBarEntryKind::heading) {
        painter.setPen(m_look.skin.mutedForeground);
        const QRect text = rect().adjusted(kRowPadding + 2, 8, -kRowPadding, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(item.label, Qt::ElideRight, text.width()));
        return;
    }

    const int indent = item.kind == SideBarEntryKind::sub ? kSubIndent : 0;
    const QRectF shape = QRectF(rect()).adjusted(indent, 1, 0, -1);
    const QPainterPath path = FluentTokens::shape(shape, 10);
    // An invalid or fully transparent fill is skipped instead of painted.
    if (m_fill.isValid() && m_fill.alpha() > 0) {
        painter.fillPath(path, m_fill);
    }
    // Hover and press shading apply only to unselected rows; the selection fill already marks a
    // selected one.
    if ((m_hovered || isDown()) && !m_selected) {
        painter.fillPath(path, m_look.skin.hoverFill);
    }
    if (hasFocus()) {
        paintFocusRing(painter, shape, 10, m_look.focusRing);
    }

    int x = indent + kRowPadding;
    if (!m_icon.isNull()) {
        const int size = iconSize();
        // The icon pixmap is built lazily at the device pixel ratio and reused until restyle
        // clears it.
        if (m_iconPixmap.isNull()) {
            m_iconPixmap = iconPixmap(m_icon, size, m_iconColor, devicePixelRatioF());
        }
        painter.drawPixmap(QPoint(x, (height() - size) / 2), m_iconPixmap);
        x += size + kIconGap;
    }
    if (item.kind == SideBarEntryKind::group) {
        static const IconGlyph down = fluentIcon(QStringLiteral("ChevronDown24Regular"));
        static const IconGlyph side = fluentIcon(QStringLiteral("ChevronRight24Regular"));
        // The chevron sits at the right padding, pointing down when the group is expanded and
        // right when it is collapsed.
        painter.drawPixmap(QPoint(width() - kRowPadding - kArrow, (height() - kArrow) / 2),
                           iconPixmap(m_expanded ? down : side, kArrow, m_look.skin.mutedForeground,
                                      devicePixelRatioF()));
    }
    painter.setPen(m_look.skin.foreground);
    const int available = textWidth(width());
    const QStringList shown = lines(available);
    const int step = metrics.lineSpacing();
    // The block of lines is centred vertically, each line in its own `lineSpacing` band.
    int y = (height() - int(shown.size()) * step) / 2;
    for (const QString& line : shown) {
        painter.drawText(QRect(x, y, available, step), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += step;
    }
}

// ---- SideBar ----

SideBar::SideBar(RouteAccessTest allows, OpenCallback onOpen, QWidget* parent)
    : SideBar(routeRegistry(), std::move(allows), std::move(onOpen), parent) {}

// The shared registry uses the prebuilt entry list; any other registry has its entries built from
// it.
SideBar::SideBar(const RouteRegistry& registry, RouteAccessTest allows, OpenCallback onOpen,
                 QWidget* parent)
    : QWidget(parent), m_registry(registry),
      m_entries(&registry == &routeRegistry() ? sideBarEntries() : sideBarEntriesOf(registry)),
      m_allows(std::move(allows)), m_onOpen(std::move(onOpen)) {
    setObjectName(QStringLiteral("side-bar"));
    // The visuals may be null here; applyBrand later substitutes defaults.
    m_look.visuals = brandVisuals().value();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 1, 0); // the edge line stays clear
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("side-bar-header"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 18, 14, 12);
    headerRow->setSpacing(12);
    headerRow->addWidget(new BrandLogo(48, header), 0, Qt::AlignVCenter);
    auto* headerTexts = new QVBoxLayout;
    headerTexts->setSpacing(2);
    m_name = new ElidedLabel(QString(), 2, header);
    m_name->setObjectName(QStringLiteral("side-bar-institution-name"));
    m_bio = new ElidedLabel(QString(), 2, header);
    m_bio->setObjectName(QStringLiteral("side-bar-institution-bio"));
    headerTexts->addWidget(m_name);
    headerTexts->addWidget(m_bio);
    headerRow->addLayout(headerTexts, 1);
    column->addWidget(header);

    auto* entries = new QWidget;
    entries->setObjectName(QStringLiteral("side-bar-entries"));
    auto* list = new QVBoxLayout(entries);
    list->setContentsMargins(10, 4, 10, 8);
    list->setSpacing(1);
    // Set-apart items get a divider before and after them. Each divider is recorded with its entry
    // index so applyAccess can hide it along with the entry.
    for (int i = 0; i < m_entries.size(); ++i) {
        const bool apart = m_entries.at(i).kind == SideBarEntryKind::item && m_entries.at(i).setApart;
        if (apart) {
            m_dividers.append({i, new SideBarDivider(m_look, entries)});
            list->addWidget(m_dividers.last().second);
        }
        auto* button = new SideBarEntryButton(i, m_entries.at(i), m_look, entries);
        // Each connection captures its own button, so entryClicked knows which row was clicked.
        connect(button, &QAbstractButton::clicked, this, [this, button] { entryClicked(button); });
        m_buttons << button;
        list->addWidget(button);
        if (apart) {
            m_dividers.append({i, new SideBarDivider(m_look, entries)});
            list->addWidget(m_dividers.last().second);
        }
    }
    // The stretch takes any spare height, so rows keep their height-for-width size instead of
    // growing.
    list->addStretch(1);
    m_scroll = transparentScroll(entries, this);
    m_scroll->setObjectName(QStringLiteral("side-bar-scroll"));
    // Tab goes through the entries, which the list scrolls into view; the list itself is no stop.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // Scrolling re-checks hover on every row, since the pointer has not moved.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        for (SideBarEntryButton* button : std::as_const(m_buttons)) {
            button->followPointer();
        }
    });
    column->addWidget(m_scroll, 1);

    m_updateSlot = new QVBoxLayout;
    m_updateSlot->setContentsMargins(12, 0, 12, 0);
    column->addLayout(m_updateSlot);

    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(12, 8, 12, 8);
    bottom->setSpacing(4);
    m_userCard = new SideBarUserCard(m_look, this);
    bottom->addWidget(m_userCard);
    m_version = new SideBarVersionLine(m_look, this);
    bottom->addWidget(m_version, 0, Qt::AlignHCenter);
    column->addLayout(bottom);

    // The bar starts with an empty user, the current access applied and no route selected.
    setUser(QString(), QString());
    applyAccess();
    setRoute(QString());

    connect(&brandPalette(), &Notifier::changed, this, &SideBar::applyBrand);
    connect(&brandVisuals(), &Notifier::changed, this, &SideBar::applyBrand);
    followTheme(this, [this] { applyBrand(); });
}

SideBar::~SideBar() {
    // The rows paint with this side bar's look: they go before it does.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// It is static, so the version line can set its text at construction.
QString SideBar::versionText() {
    return QStringLiteral("Tolvenar · versão 1.1.1 (build 12)");
}

void SideBar::applyBrand() {
    const ThemeTokens& tokens = activeTokens();
    m_look.visuals = brandVisuals().value();
    // Null visuals fall back to a default-constructed set, so the code below can always
    // dereference them.
    if (!m_look.visuals) {
        m_look.visuals = std::make_shared<const BrandVisuals>();
    }
    const BrandVisuals& visuals = *m_look.visuals;
    m_look.dark = tokens.dark;
    m_look.primary = brandPalette().value() ? brandPalette().value()->primary : tokens.primary;
    m_look.skin = SidebarSkin::of(visuals, m_look.primary, tokens.dark);
    // On a skin with its own background or gradient the focus ring is drawn from the skin's
    // foreground, so it shows on the coloured bar.
    m_look.focusRing = m_look.skin.background || m_look.skin.gradient
                           ? withOpacity(m_look.skin.foreground, 0.85)
                           : focusRingColor();
    m_look.outlineVariant = tokens.scheme.outlineVariant;
    m_look.surface = tokens.scheme.surface;
    // The compact sidebar is 240 px wide, otherwise 264; this also fixes the bar's width below.
    m_look.width = visuals.compactSidebar ? 240 : 264;

    const double text = visuals.sidebarTextScale;
    const bool bold = visuals.sidebarBold;
    // Font sizes scale with the sidebar text scale: at 1.2 an item's 14 becomes 16.8.
    const auto font = [&](double size, int weight) {
        return brandFont(tokens.fontFamily, size * text, weight);
    };
    m_look.item = font(14, bold ? 700 : 400);
    m_look.itemSelected = font(14, bold ? 700 : 600);
    m_look.sub = font(13.5, bold ? 700 : 400);
    m_look.subSelected = font(13.5, bold ? 700 : 600);
    m_look.group = font(14, bold ? 700 : 400);
    m_look.heading = font(11.5, 600);
    // Icon sizes are scaled and rounded: at 1.3 an item icon is round(24.7) = 25.
    m_look.itemIcon = int(std::lround(19 * visuals.sidebarIconScale));
    m_look.subIcon = int(std::lround(17 * visuals.sidebarIconScale));

    setFixedWidth(m_look.width);
    m_name->setText(trimmedOr(visuals.tradeName, QStringLiteral("Tolvenar")));
    m_name->setFont(brandFont(tokens.fontFamily, 15, 700));
    m_name->setColor(m_look.skin.foreground);
    m_bio->setText(
        trimmedOr(visuals.institutionBio, QStringLiteral("Microcrédito, grandes histórias")));
    m_bio->setFont(brandFont(tokens.fontFamily, 12, 400));
    m_bio->setColor(m_look.skin.mutedForeground);
    for (SideBarEntryButton* button : m_buttons) {
        button->restyle();
    }
    for (const auto& divider : m_dividers) {
        divider.second->update();
    }
    m_userCard->restyle();
    m_version->restyle();
    update();
}

void SideBar::setAccess(RouteAccessTest allows) {
    m_allows = std::move(allows);
    applyAccess();
}

void SideBar::applyAccess() {
    // An entry is allowed only if it appears as an entry row among the visible rows; every other
    // index stays false.
    m_rows = visibleSideBarRows(m_entries, m_allows);
    m_allowed = QList<bool>(m_entries.size(), false);
    for (const SideBarRow& row : m_rows) {
        if (row.kind == SideBarRowKind::entry) {
            m_allowed[row.entry] = true;
        }
    }
    for (const auto& [entry, divider] : m_dividers) {
        divider->setVisible(m_allowed.at(entry));
    }
    for (SideBarEntryButton* button : m_buttons) {
        // Subs are left to applyExpansion, which also requires their group to be open.
        if (button->entry().kind != SideBarEntryKind::sub) {
            button->setVisible(m_allowed.at(button->index()));
        }
        if (button->entry().kind == SideBarEntryKind::group) {
            applyExpansion(button->index());
        }
    }
}

void SideBar::applyExpansion(int groupIndex) {
    const bool open = m_buttons.at(groupIndex)->isExpanded();
    // A group's subs are the run that follows it; the scan stops at the first entry that is not a
    // sub.
    for (int i = groupIndex + 1;
         i < m_buttons.size() && m_buttons.at(i)->entry().kind == SideBarEntryKind::sub; ++i) {
        m_buttons.at(i)->setVisible(open && m_allowed.at(i));
    }
}

void SideBar::collapseGroups() {
    for (SideBarEntryButton* button : m_buttons) {
        if (button->entry().kind == SideBarEntryKind::group && button->isExpanded()) {
            button->setExpanded(false);
            applyExpansion(button->index());
        }
    }
}

void SideBar::setRoute(const QString& route) {
    m_route = route;
    // Only the button whose index matches the current entry is selected; if no index matches,
    // every row is deselected.
    const int current = sideBarCurrentEntry(m_entries, m_registry, route);
    for (SideBarEntryButton* button : m_buttons) {
        button->setSelected(button->index() == current);
    }
}

void SideBar::setUser(const QString& name, const QString& role) {
    m_userCard->setUser(name, role);
}

void SideBar::setVersionAction(std::function<void()> action) {
    m_version->setAction(std::move(action));
}

SideBarEntryButton* SideBar::button(SideBarEntryKind kind, const QString& label) const {
    for (SideBarEntryButton* button : m_buttons) {
        if (button->entry().kind == kind && button->entry().label == label) {
            return button;
        }
    }
    return nullptr;
}

QString SideBar::institutionName() const {
    return m_name->text();
}
QString SideBar::institutionBio() const {
    return m_bio->text();
}
QString SideBar::userName() const {
    return m_userCard->name();
}
QString SideBar::userRole() const {
    return m_userCard->role();
}
QString SideBar::userInitials() const {
    return m_userCard->initials();
}

void SideBar::entryClicked(SideBarEntryButton* button) {
    const SideBarEntry& entry = button->entry();
    switch (entry.kind) {
    case SideBarEntryKind::group:
        // A group click only toggles which subs show; it never opens a route.
        button->setExpanded(!button->isExpanded());
        applyExpansion(button->index());
        return;
    case SideBarEntryKind::item:
    case SideBarEntryKind::sub:
        // The shell may close (and discard) the drawer that holds this side bar: nothing here
        // runs after it, and the callback gets its own copies of the route and of itself.
        if (m_onOpen && !entry.route.isEmpty()) {
            const OpenCallback callback = m_onOpen;
            const QString route = entry.route;
            callback(route);
        }
        return;
    case SideBarEntryKind::heading:
        return;
    }
}

void SideBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF area = rect();
    // The background is the skin's gradient if there is one, else the skin's background, else the
    // surface colour.
    if (m_look.skin.gradient) {
        painter.fillRect(area, m_look.skin.gradient->over(area));
    } else {
        painter.fillRect(area, m_look.skin.background.value_or(m_look.surface));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_look.outlineVariant, 0.8));
    // The edge line is drawn inside the 1 px right margin the layout keeps clear.
    const double x = width() - 0.4;
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
}
