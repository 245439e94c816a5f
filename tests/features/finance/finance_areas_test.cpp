/*
 * Checks the table of finance areas and how it agrees with the route registry. Every enum value
 * must have a spec whose key is plain lowercase ASCII, maps back to the same area and is unique,
 * with a non-empty label and title. Text that is not a key, labels included, maps to no area, and
 * the fallback area is the balances. Each finance route passes its own area's key as its argument
 * and shows that area's label in the menu.
 */
#include "host/route_registry.h"
#include "features/finance/domain/finance_areas.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>

namespace {

// A key must be non-empty and hold only lowercase ASCII letters, digits and hyphens. Upper case,
// spaces and accented letters fail.
bool plainAsciiKey(const QString& key) {
    return !key.isEmpty() && std::all_of(key.cbegin(), key.cend(), [](QChar c) {
        return c.unicode() < 128 && (c.isLower() || c.isDigit() || c == QLatin1Char('-'));
    });
}

} // namespace

TEST(FinanceAreas, EveryAreaRoundTripsThroughItsKeyAndHasALabel) {
    // Assumes the enum runs from zero with no gaps and that assets is its last value.
    const int count = int(FinanceArea::assets) + 1;
    QSet<QString> keys;
    for (int i = 0; i < count; ++i) {
        const auto area = FinanceArea(i);
        const FinanceSpec& spec = financeSpec(area);
        SCOPED_TRACE(spec.key.toStdString());
        EXPECT_EQ(spec.area, area);
        EXPECT_TRUE(plainAsciiKey(spec.key));
        EXPECT_EQ(financeAreaOf(spec.key), area);
        EXPECT_FALSE(spec.label.isEmpty());
        EXPECT_FALSE(spec.title.isEmpty());
        keys.insert(spec.key);
    }
    // As many distinct keys as areas, so no two areas share a key.
    EXPECT_EQ(keys.size(), count);
    EXPECT_EQ(financeSpecs().size(), count);
}

// The labels were the keys once: they, and any other text, name no area; the screen then shows
// "Saldos".
TEST(FinanceAreas, AKeyNoAreaHasNamesNoneAndTheScreenShowsTheBalances) {
    // The candidates are empty text, area labels, a bare word, the key in upper case, the key with
    // a trailing space, and an unknown key.
    for (const char* key : {"", "Saldos", "Vencidos", "A vencer", "balances", "FINANCE-BALANCES",
                            "finance-balances ", "finance-unknown"}) {
        EXPECT_EQ(financeAreaOf(QString::fromUtf8(key)), std::nullopt) << key;
    }
    EXPECT_EQ(kFallbackFinanceArea, FinanceArea::balances);
    EXPECT_EQ(financeSpec(kFallbackFinanceArea).label, QStringLiteral("Saldos"));
}

// Each finance route gives its screen the key of its own area, under the area's label.
TEST(FinanceAreas, EachRouteOpensItsOwnArea) {
    int finance = 0;
    for (const RouteSpec& route : routeRegistry().routes()) {
        if (route.screen != QLatin1String("finance")) {
            continue;
        }
        SCOPED_TRACE(route.key.toStdString());
        ++finance;
        // A route's argument is the area key that the finance screen receives.
        const std::optional<FinanceArea> area = financeAreaOf(route.argument);
        ASSERT_TRUE(area.has_value());
        EXPECT_EQ(financeSpec(*area).key, route.key);
        ASSERT_TRUE(route.menu.has_value());
        EXPECT_EQ(financeSpec(*area).label, route.menu->label);
    }
    // Exactly nine registered routes open the finance screen.
    EXPECT_EQ(finance, 9);
    // Resolving the earnings key directly yields the route with that key and label.
    const RouteSpec earnings = routeRegistry().resolve(QStringLiteral("finance-earnings"));
    EXPECT_EQ(earnings.key, financeSpec(FinanceArea::earnings).key);
    ASSERT_TRUE(earnings.menu.has_value());
    EXPECT_EQ(earnings.menu->label, financeSpec(FinanceArea::earnings).label);
}
