/*
 * Keeps widget colours in step with whichever theme is in force. followTheme runs a callback at
 * once and again on each theme change, for as long as its owner lives. For text, textColorRole
 * maps a colour back to a role in the active tokens. followTextColor stores that role as a dynamic
 * property on the widget. A single connection per widget later reads the stored role and reapplies
 * that role's colour from the new tokens.
 */
#include "theme/theme_follow.h"

#include "theme/app_theme.h"

#include <QVariant>
#include <QWidget>

namespace {

// The kind a widget's text colour keeps, and whether the widget already listens for new themes.
constexpr char kRoleProperty[] = "themeTextRole";
// Set on the first followed colour so that repeated calls on one widget never stack connections.
constexpr char kFollowingProperty[] = "themeTextFollows";

} // namespace

void followTheme(QObject* owner, std::function<void()> apply) {
    apply();
    // Passing `owner` as the context object ends the connection when the owner is destroyed.
    QObject::connect(&currentTheme(), &Notifier::changed, owner, std::move(apply));
}

std::optional<TextColorRole> textColorRole(const ThemeTokens& tokens, const QColor& color) {
    // In the order that decides ties: tokens of equal value in one theme may part in another.
    constexpr TextColorRole roles[] = {
        TextColorRole::Ink,
        TextColorRole::Ink2,
        TextColorRole::Muted,
        TextColorRole::AccentText,
        TextColorRole::Primary,
        TextColorRole::OnSurface,
        TextColorRole::OnSurfaceVariant,
        TextColorRole::Error,
    };
    if (!color.isValid()) {
        return std::nullopt;
    }
    for (const TextColorRole role : roles) {
        // The full RGBA is compared, alpha included, so a colour with changed opacity matches no
        // role and is not followed.
        if (textColor(tokens, role).rgba() == color.rgba()) {
            return role;
        }
    }
    return std::nullopt;
}

QColor textColor(const ThemeTokens& tokens, TextColorRole role) {
    switch (role) {
    case TextColorRole::Ink:
        return tokens.ink;
    case TextColorRole::Ink2:
        return tokens.ink2;
    case TextColorRole::Muted:
        return tokens.muted;
    case TextColorRole::AccentText:
        return tokens.accentText;
    case TextColorRole::Primary:
        return tokens.primary;
    case TextColorRole::OnSurface:
        return tokens.scheme.onSurface;
    case TextColorRole::OnSurfaceVariant:
        return tokens.scheme.onSurfaceVariant;
    case TextColorRole::Error:
        return tokens.scheme.error;
    }
    // Reached only for a value outside the enumerators, such as an int read back from a property.
    return tokens.ink;
}

void followTextColor(QWidget* widget, const QColor& color, TextColorSetter apply) {
    const std::optional<TextColorRole> role = textColorRole(activeTokens(), color);
    // An invalid QVariant clears any earlier role, so the existing connection stops overwriting a
    // colour that is not a theme colour.
    widget->setProperty(kRoleProperty, role ? QVariant(static_cast<int>(*role)) : QVariant());
    apply(widget, color);
    if (!role || widget->property(kFollowingProperty).toBool()) {
        return;
    }
    widget->setProperty(kFollowingProperty, true);
    // The plain function pointer is copied into the lambda, and the widget as context drops the
    // connection with the widget.
    QObject::connect(&currentTheme(), &Notifier::changed, widget, [widget, apply] {
        const QVariant kept = widget->property(kRoleProperty);
        if (kept.isValid()) {
            apply(widget, textColor(activeTokens(), static_cast<TextColorRole>(kept.toInt())));
        }
    });
}
