#pragma once

#include "core/async/notifier.h"

#include <QString>

// The institution's locale and currency codes for the whole process. The settings fill them;
// texts with an English variant and currency displays read them. Texts compare by value, so
// storing the same code again does not notify.
ValueNotifier<QString>& localeCode();
ValueNotifier<QString>& currencyCode();

// True when the interface texts with an English variant should be English.
bool localeIsEnglish(const QString& locale);
inline bool localeIsEnglish() {
    return localeIsEnglish(localeCode().value());
}
