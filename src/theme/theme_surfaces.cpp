/*
 * Builds the application's style sheet from a theme's tokens. Each rule is a string template whose
 * %n placeholders are filled with CSS colours from the tokens, brand CSS constants and paddings
 * scaled by density. densityPadding turns a base padding and a signed count of density steps into
 * whole pixels. itemTextPadding exposes the horizontal item padding so that other code can line
 * text up with list items.
 */
#include "theme/app_theme.h"
#include "theme/design_tokens.h"

#include <algorithm>
#include <cmath>

namespace {

int densityPadding(double base, double densitySteps) {
    // A density step is 4 logical pixels of height, shared by the padding above and below.
    return std::max(0, static_cast<int>(std::lround(base + densitySteps * 2)));
}

} // namespace

int itemTextPadding(const ThemeTokens& tokens) {
    return densityPadding(10, tokens.density.horizontal);
}

QString themeSurfaces(const ThemeTokens& t) {
    const QString ink = cssColor(t.ink);
    const QString line = cssColor(t.line);
    const QString elevated = cssColor(t.elevated);
    const QString surface = cssColor(t.surface);
    // Vertical and horizontal item paddings follow separate density axes.
    const int itemV = densityPadding(6, t.density.vertical);
    const int itemH = itemTextPadding(t);
    QString css;
    css += QStringLiteral("QMainWindow, QStackedWidget#page { background: %1; }\n")
               .arg(cssColor(t.bg));
    css += QStringLiteral("QFrame[card=\"true\"] { background: %1; border: 1px solid %2; "
                          "border-radius: 18px; }\n")
               .arg(surface, cssColor(withOpacity(t.line, t.dark ? 0.9 : 0.65)));
    css += QStringLiteral("QToolBar { background: %1; border: none; spacing: 8px; }\n")
               .arg(cssColor(t.bg));
    css +=
        QStringLiteral("QFrame#drawer { background: %1; border: none; }\n").arg(cssColor(t.drawer));
    css += QStringLiteral("QToolTip { background: %1; color: %2; border: 1px solid %3; "
                          "border-radius: 7px; padding: 5px 9px; font-size: 12px; }\n")
               .arg(elevated, ink, line);
    // Each chained .arg call fills the lowest-numbered placeholders still present. So %1–%3 take
    // the background, line and ink, %4 takes the padding, and %5–%7 take the rest; %2 appears
    // twice and both uses get the line colour.
    css += QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 14px; "
                          "padding: 6px; }\n"
                          "QMenu::item { color: %3; font-size: 14px; padding: %4px 14px; "
                          "border-radius: 7px; background: transparent; }\n"
                          "QMenu::item:selected { background: %5; color: %6; }\n"
                          "QMenu::item:disabled { color: %7; }\n"
                          "QMenu::separator { height: 1px; background: %2; margin: 4px 6px; }\n")
               .arg(elevated, line, ink)
               .arg(densityPadding(6, t.density.vertical))
               .arg(BrandCss::primary, BrandCss::onPrimary, cssColor(t.muted));
    // %4 serves as both the border colour and the grid line colour.
    css += QStringLiteral("QAbstractItemView { background: %1; alternate-background-color: %2; "
                          "color: %3; border: 1px solid %4; border-radius: 10px; "
                          "gridline-color: %4; selection-background-color: %5; "
                          "selection-color: %6; outline: none; }\n")
               .arg(surface, cssColor(t.scheme.surfaceContainerLow), ink, line, BrandCss::soft,
                    BrandCss::accentText);
    // These item paddings reuse itemV and itemH, so list, tree and table rows share one density.
    css += QStringLiteral(
               "QListView::item, QTreeView::item { padding: %1px %2px; border-radius: 10px; }\n"
               "QTableView::item { padding: %1px %2px; }\n"
               "QAbstractItemView::item:hover { background: %3; }\n"
               "QAbstractItemView::item:selected { background: %4; color: %5; }\n")
               .arg(itemV)
               .arg(itemH)
               .arg(cssColor(t.fill), BrandCss::soft, BrandCss::accentText);
    // Header sections use a larger base padding of 8 than items do, and are scaled by the same
    // vertical density.
    css += QStringLiteral("QHeaderView { background: %1; border: none; }\n"
                          "QHeaderView::section { background: %1; color: %2; font-size: 12px; "
                          "font-weight: 600; border: none; border-bottom: 1px solid %3; "
                          "padding: %4px 10px; }\n")
               .arg(surface, cssColor(t.muted), line)
               .arg(densityPadding(8, t.density.vertical));
    // Calendar popups take the elevated colour like menus and tooltips, not the card surface.
    css += QStringLiteral("QCalendarWidget QWidget { background: %1; color: %2; }\n"
                          "QCalendarWidget QToolButton { color: %2; background: transparent; "
                          "border: none; padding: 4px 8px; border-radius: 7px; }\n"
                          "QCalendarWidget QAbstractItemView { border: none; "
                          "selection-background-color: %3; selection-color: %4; }\n")
               .arg(elevated, ink, BrandCss::primary, BrandCss::onPrimary);
    return css;
}
