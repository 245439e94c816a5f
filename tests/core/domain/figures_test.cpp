/*
 * Checks that checkedAdd and checkedAbs give nothing instead of wrapping past the qint64 range,
 * and that a missing operand makes the sum missing. It also checks that countFigure, figureIn and
 * moneyFigure show or hold an unreadable figure as a dash.
 */
#include "core/domain/figures.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <limits>

// Sums past the 64-bit range and figures that cannot be read say "—"; nothing wraps.
TEST(Figures, CheckedSumsAndCountFigures) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    struct Case {
        std::optional<qint64> a;
        std::optional<qint64> b;
        std::optional<qint64> sum;
    };
    // kMax plus kMin is -1, inside the range, so only sums that leave the range give nothing.
    const Case cases[] = {
        {1, 2, 3},
        {kMax, 0, kMax},
        {kMax, 1, std::nullopt},
        {kMin, -1, std::nullopt},
        {kMax, kMin, -1},
        {std::nullopt, 1, std::nullopt},
        {1, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkedAdd(c.a, c.b), c.sum);
    }
    EXPECT_EQ(moneyFigure(checkedAdd(kMax, kMax)), QStringLiteral("—"));
    EXPECT_EQ(checkedAbs(-5), 5);
    // The magnitude of kMin is one more than kMax, so it has no qint64 absolute value.
    EXPECT_EQ(checkedAbs(kMin), std::nullopt);

    EXPECT_EQ(countFigure(Json()), QStringLiteral("0"));
    EXPECT_EQ(countFigure(Json(42)), QStringLiteral("42"));
    EXPECT_EQ(countFigure(Json("42")), QStringLiteral("42"));
    // Text that is not a whole number, non-finite text, numbers beyond qint64 and an array all
    // count as unreadable.
    for (const Json& junk : {Json("NaN"), Json("inf"), Json("1e308"), Json(1e308), Json("abc"),
                             Json(Json::array()), Json(18446744073709551615ULL)}) {
        EXPECT_EQ(countFigure(junk), QStringLiteral("—")) << junk.dump();
        EXPECT_EQ(figureIn(junk), std::nullopt) << junk.dump();
    }
    // A table keeps an unreadable figure as a value that still shows "—".
    EXPECT_EQ(moneyFigure(figureValue(std::nullopt)), QStringLiteral("—"));
    EXPECT_EQ(countFigure(figureValue(7)), QStringLiteral("7"));
}
