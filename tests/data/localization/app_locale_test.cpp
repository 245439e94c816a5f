/*
 * Checks the app-wide currency and locale codes. Setting the locale to its current value emits
 * nothing, a different value emits once, and the test restores the default locale before
 * disconnecting.
 */
#include "data/localization/app_locale.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(AppLocale, CodesCompareByValue) {
    EXPECT_EQ(currencyCode().value(), QStringLiteral("MT"));
    int localeChanges = 0;
    const auto b = QObject::connect(&localeCode(), &Notifier::changed, [&] { ++localeChanges; });
    EXPECT_EQ(localeCode().value(), QStringLiteral("pt_MZ"));
    localeCode().setValue(QStringLiteral("pt_MZ"));
    EXPECT_EQ(localeChanges, 0);
    localeCode().setValue(QStringLiteral("en"));
    EXPECT_EQ(localeChanges, 1);
    EXPECT_TRUE(localeIsEnglish());
    localeCode().setValue(QStringLiteral("pt_MZ"));
    QObject::disconnect(b);
}
