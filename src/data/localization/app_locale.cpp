/*
 * Process-wide locale and currency notifiers, created once on first use, never destroyed, and
 * starting at "pt_MZ" and "MT".
 */
#include "data/localization/app_locale.h"

ValueNotifier<QString>& localeCode() {
    static auto* notifier = new ValueNotifier<QString>(QStringLiteral("pt_MZ"));
    return *notifier;
}

ValueNotifier<QString>& currencyCode() {
    static auto* notifier = new ValueNotifier<QString>(QStringLiteral("MT"));
    return *notifier;
}

bool localeIsEnglish(const QString& locale) {
    return locale.startsWith(QLatin1String("en"));
}
