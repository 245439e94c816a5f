/*
 * Builds the program's widget style sheet from the theme tokens and supplies KitStyle, a proxy
 * over the Fusion style that paints focus rings, check boxes and radio buttons itself.
 * themeControls() adds one block of rules per family of controls and fills each block's
 * placeholders from ThemeTokens colours and BrandCss strings. KitStyle reads activeTokens() on
 * every indicator paint, so its colours follow the current tokens. The sheet and the style split
 * the focus-ring work: buttons draw their ring from the sheet, while other widgets get one through
 * paintFocusRing.
 */
#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/focus_ring.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

// Each multi-argument arg() call fills %1, %2 and so on in number order, whatever order they
// appear in the text. On focus the border grows by 1 px and the padding shrinks by 1 px (1+13
// becomes 2+12), so the text does not move. The disabled outline uses fieldEdge at half its own
// alpha, so an alpha of 0.2 becomes 0.1.
QString themeControls(const ThemeTokens& t) {
    using State = ThemeTokens::State;
    const QColor red = QColor::fromRgba(0xFFFF3B30);
    const QString ink = cssColor(t.ink);
    const QString muted = cssColor(t.muted);
    QString css;

    // Input fields: filled, a closed outline that only focus and errors make visible in light.
    css += QStringLiteral(
               "QLineEdit, QTextEdit, QPlainTextEdit, QAbstractSpinBox, QComboBox { "
               "background: %1; color: %2; border: 1px solid %3; border-radius: 10px; "
               "padding: 4px 13px; min-height: 38px; selection-background-color: %4; "
               "selection-color: %5; font-size: 14px; }\n"
               "QTextEdit, QPlainTextEdit { padding: 8px 13px; }\n"
               "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus, "
               "QComboBox:focus { border: 2px solid %6; padding: 3px 12px; }\n"
               "QTextEdit:focus, QPlainTextEdit:focus { padding: 7px 12px; }\n"
               "QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, "
               "QAbstractSpinBox:disabled, QComboBox:disabled { border-color: %7; color: %8; }\n"
               "*[error=\"true\"] { border: 1px solid %9; }\n")
               .arg(cssColor(t.field), ink, cssColor(t.fieldEdge), BrandCss::soft,
                    BrandCss::accentText, BrandCss::focusEdge,
                    cssColor(withOpacity(t.fieldEdge, t.fieldEdge.alphaF() / 2)), muted,
                    cssColor(withOpacity(red, 0.65)));
    // An attribute selector with a pseudo-state outweighs a type selector with a pseudo-state, so
    // a focused field in error gets the full red border. Changing the dynamic `error` property at
    // run time shows only once the widget is re-polished.
    css += QStringLiteral("*[error=\"true\"]:focus { border: 2px solid %1; }\n").arg(cssColor(red));
    css += QStringLiteral("QComboBox::drop-down { border: none; width: 28px; }\n"
                          "QComboBox QAbstractItemView { background: %1; border: 1px solid %2; "
                          "border-radius: 14px; padding: 4px; }\n")
               .arg(cssColor(t.elevated), cssColor(t.line));

    // Buttons. Outlined (the default): a grey fill; filled: the primary colour; subtle: text only.
    const QString outlinedText = t.dark ? ink : BrandCss::primary;
    // Hovered, pressed and focused fills are the grey fill with the ink overlaid at each state's
    // strength. The focus padding drops by exactly the 2 px of border (9/18 becomes 7/16), so the
    // button does not change size.
    css +=
        QStringLiteral(
            "QPushButton { background: %1; color: %2; border: none; border-radius: 10px; "
            "padding: 9px 18px; min-height: 30px; font-size: 14px; font-weight: 600; }\n"
            "QPushButton:hover { background: %3; }\n"
            "QPushButton:pressed { background: %4; }\n"
            "QPushButton:focus { background: %5; border: 2px solid %7; padding: 7px 16px; }\n"
            "QPushButton:disabled { color: %6; }\n")
            .arg(cssColor(t.fill), outlinedText, cssColor(overlaid(t.fill, t.ink, State::Hovered)),
                 cssColor(overlaid(t.fill, t.ink, State::Pressed)),
                 cssColor(overlaid(t.fill, t.ink, State::Focused)), muted, BrandCss::focusEdge);
    // The `kind` property picks a variant. A focused filled button keeps the base rule's 2 px
    // border but colours it with the on-primary colour, and a disabled one falls back to the grey
    // fill with muted text.
    css += QStringLiteral("QPushButton[kind=\"filled\"] { background: %1; color: %2; }\n"
                          "QPushButton[kind=\"filled\"]:hover { background: %3; }\n"
                          "QPushButton[kind=\"filled\"]:pressed { background: %4; }\n"
                          "QPushButton[kind=\"filled\"]:focus { background: %5; "
                          "border-color: %2; }\n"
                          "QPushButton[kind=\"filled\"]:disabled { background: %6; color: %7; }\n")
               .arg(BrandCss::primary, BrandCss::onPrimary, BrandCss::filledHovered,
                    BrandCss::filledPressed, BrandCss::filledFocused, cssColor(t.fill), muted);
    // This rule sets no border, so the base rule's focus border applies, and the focus padding
    // drops by 2 px to keep the size.
    css += QStringLiteral("QPushButton[kind=\"subtle\"] { background: transparent; color: %1; "
                          "font-weight: 500; padding: 8px 14px; }\n"
                          "QPushButton[kind=\"subtle\"]:hover { background: %2; }\n"
                          "QPushButton[kind=\"subtle\"]:pressed { background: %3; }\n"
                          "QPushButton[kind=\"subtle\"]:focus { background: %4; "
                          "padding: 6px 12px; }\n")
               .arg(BrandCss::accentText, BrandCss::subtleHovered, BrandCss::subtlePressed,
                    BrandCss::subtleFocused);
    // Tool buttons keep a transparent background except for the ink overlays. Their focus padding
    // drops from 6 to 4 px to make room for the 2 px border.
    css +=
        QStringLiteral("QToolButton { background: transparent; color: %1; border: none; "
                       "border-radius: 10px; padding: 6px; min-width: 22px; min-height: 22px; }\n"
                       "QToolButton:hover { background: %2; }\n"
                       "QToolButton:pressed { background: %3; }\n"
                       "QToolButton:focus { border: 2px solid %5; padding: 4px; }\n"
                       "QToolButton:disabled { color: %4; }\n")
            .arg(cssColor(t.ink2), cssColor(*ThemeTokens::overlay(t.ink, State::Hovered)),
                 cssColor(*ThemeTokens::overlay(t.ink, State::Pressed)),
                 cssColor(withOpacity(t.muted, 0.5)), BrandCss::focusEdge);

    // Tabs: the selected tab is filled with the soft tint.
    css +=
        QStringLiteral("QTabWidget::pane { border: none; }\n"
                       "QTabBar::tab { background: transparent; color: %1; font-size: 14px; "
                       "font-weight: 500; padding: %2px 14px; margin: 2px; border-radius: 10px; }\n"
                       "QTabBar::tab:selected { background: %3; color: %4; font-weight: 600; }\n"
                       "QTabBar::tab:hover:!selected { background: %5; }\n")
            .arg(muted)
            .arg(std::max(2, static_cast<int>(8 + t.density.vertical * 2)))
            .arg(BrandCss::soft, BrandCss::accentText,
                 cssColor(*ThemeTokens::overlay(t.ink, State::Hovered)));

    // The handle's −8 px margin lets the 20 px handle overhang the 4 px groove by 8 px on each
    // side.
    css += QStringLiteral(
               "QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }\n"
               "QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }\n"
               "QSlider::handle:horizontal { background: white; width: 20px; "
               "margin: -8px 0; border-radius: 10px; border: 1px solid %3; }\n")
               .arg(cssColor(t.sliderInactive), BrandCss::primary, cssColor(t.line));
    // The bar is fixed at 5 px high, and its transparent text colour hides the percentage label.
    css += QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; "
                          "min-height: 5px; max-height: 5px; color: transparent; }\n"
                          "QProgressBar::chunk { background: %2; border-radius: 2px; }\n")
               .arg(cssColor(t.fill), BrandCss::primary);
    // Scroll bars have zero-size arrow buttons and page areas with no background, so only the
    // rounded handle shows.
    css += QStringLiteral(
               "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }\n"
               "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }\n"
               "QScrollBar::handle { background: %1; border-radius: 3px; margin: 2px; }\n"
               "QScrollBar::handle:vertical { min-height: 24px; }\n"
               "QScrollBar::handle:horizontal { min-width: 24px; }\n"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
               .arg(cssColor(withOpacity(t.muted, 0.45)));
    // Only the text is styled here; KitStyle draws the boxes and circles.
    css += QStringLiteral("QCheckBox, QRadioButton { color: %1; }\n").arg(ink);
    return css;
}

// QProxyStyle takes ownership of the Fusion base style created here.
KitStyle::KitStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int KitStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
    // Tooltips appear after 500 ms.
    if (hint == SH_ToolTip_WakeUpDelay) {
        return 500;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int KitStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                          const QWidget* widget) const {
    // All check and radio indicators are 18 px square, which sets the box that drawPrimitive
    // paints into.
    if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight ||
        metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight) {
        return 18;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void KitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                             QPainter* painter, const QWidget* widget) const {
    // Returning without drawing leaves buttons and item views with only their own focus cues.
    if (element == PE_FrameFocusRect) {
        // Buttons draw their ring from the style sheet and item views round their current row;
        // the rest (check boxes, radio buttons, tabs, sliders) round what the style marks.
        if (qobject_cast<const QPushButton*>(widget) || qobject_cast<const QToolButton*>(widget) ||
            qobject_cast<const QAbstractItemView*>(widget)) {
            return;
        }
        // The ring reaches 3 px sideways and 2 px vertically, then is clipped to the widget. An
        // option rect of (0, 0, 100×20) in a widget of that size grows to (−3, −2, 106×24) and is
        // cut back to (0, 0, 100×20).
        QRect area = option->rect.adjusted(-3, -2, 3, 2);
        if (widget != nullptr) {
            area &= widget->rect();
        }
        paintFocusRing(*painter, QRectF(area), 6);
        return;
    }
    // Every other primitive is drawn by Fusion.
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const ThemeTokens& t = activeTokens();
    // A partially checked box (NoChange) counts as on and gets a dash instead of a tick.
    const bool on = (option->state & (State_On | State_NoChange)) != 0;
    const bool enabled = (option->state & State_Enabled) != 0;
    // The 1 px inset turns the 18 px indicator into a 16 px box.
    const QRectF box = QRectF(option->rect).adjusted(1, 1, -1, -1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor fill = enabled ? t.primary : t.muted;
    if (element == PE_IndicatorRadioButton) {
        // The 0.7 inset is half of the 1.4 px pen, so the stroke stays inside the box.
        painter->setPen(QPen(on ? fill : t.scheme.outline, 1.4));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(box.adjusted(0.7, 0.7, -0.7, -0.7));
        if (on) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            // A quarter-width inset on each side leaves a dot half the box wide, so a 16 px box
            // gets an 8 px dot.
            const double inset = box.width() * 0.25;
            painter->drawEllipse(box.adjusted(inset, inset, -inset, -inset));
        }
    } else if (on) {
        painter->fillPath(FluentTokens::shape(box, 5), fill);
        QPainterPath mark;
        // The dash runs from 28% to 72% of the width along the centre line. The tick runs through
        // three points given as fractions of the box: on a 16 px box starting at (1, 1), those
        // points are (5.16, 9.32), (7.88, 12.04) and (13, 6.28).
        if (option->state & State_NoChange) {
            mark.moveTo(box.left() + box.width() * 0.28, box.center().y());
            mark.lineTo(box.right() - box.width() * 0.28, box.center().y());
        } else {
            mark.moveTo(box.left() + box.width() * 0.26, box.top() + box.height() * 0.52);
            mark.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.69);
            mark.lineTo(box.left() + box.width() * 0.75, box.top() + box.height() * 0.33);
        }
        painter->setPen(QPen(t.onPrimary, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(mark);
    } else {
        // An unchecked box is only outlined, with the same half-pen inset as the radio button.
        painter->setPen(QPen(t.scheme.outline, 1.4));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(FluentTokens::shape(box.adjusted(0.7, 0.7, -0.7, -0.7), 5));
    }
    // The save and restore keep the pen, brush and antialiasing set here from leaking into later
    // drawing with this painter.
    painter->restore();
}
