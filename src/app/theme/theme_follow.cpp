/*
 * Calls `apply` at once, then connects it to the current theme's change signal, using `owner` as
 * the context.
 */
#include "app/theme/theme_follow.h"

#include "app/theme/app_theme.h"

void followTheme(QObject* owner, std::function<void()> apply) {
    apply();
    QObject::connect(&currentTheme(), &Notifier::changed, owner, std::move(apply));
}
