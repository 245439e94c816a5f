/*
 * Tests the money helpers, which hold amounts as 64-bit cent counts. They format with dots between
 * thousands, a comma before the cents and an "MT" suffix, and they parse user input in either
 * decimal notation. They also read record values from Json and turn real numbers into cents
 * without wrapping. Refusals throw FormatError, and for user input the message is always the fixed
 * sentence in kParseMessage. The last test ties parse to amount so that formatted text always
 * reads back as the same cents.
 */
#include "core/domain/failures.h"
#include "core/domain/money.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Every refused input gets this one sentence, whatever made it wrong.
const QString kParseMessage =
    QStringLiteral("Use um montante positivo com até duas casas decimais, por exemplo 1.000,00.");

} // namespace

TEST(Money, AmountTexts) {
    // The qint64 limits are expected in full, so formatting must cope with the minimum, whose
    // magnitude does not fit a positive qint64.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0,00"},
        {5, "0,05"},
        {-5, "-0,05"},
        {99, "0,99"},
        {100, "1,00"},
        {100000, "1.000,00"},
        {123456789, "1.234.567,89"},
        {-123456789, "-1.234.567,89"},
        {100000000000, "1.000.000.000,00"},
        {std::numeric_limits<qint64>::max(), "92.233.720.368.547.758,07"},
        {std::numeric_limits<qint64>::min(), "-92.233.720.368.547.758,08"},
    };
    for (const auto& [cents, text] : cases) {
        EXPECT_EQ(Money(cents).amount(), QString::fromUtf8(text)) << cents;
        EXPECT_EQ(moneyAmount(cents), QString::fromUtf8(text)) << cents;
        EXPECT_EQ(Money(cents).toString(), QString::fromUtf8(text) + QStringLiteral(" MT"));
    }
}

TEST(Money, ArithmeticAndOrder) {
    EXPECT_EQ((Money(150) + Money(-50)).cents(), 100);
    EXPECT_EQ((Money(150) - Money(200)).cents(), -50);
    EXPECT_LT(Money(-1), Money(0));
    EXPECT_GT(Money(8), Money(7));
    EXPECT_EQ(Money(7), Money(7));
    EXPECT_NE(Money(7), Money(8));
    EXPECT_LT(Money(7), Money(8));
}

TEST(Money, ParseAcceptsBothNotations) {
    // A comma is always decimal, and with a comma present the dots only group digits. A single dot
    // followed by exactly three digits groups thousands ("1.234" is 1234,00), while one or two
    // digits after it make it decimal ("1.5" is 1,50). Blanks may group digits, outer white space
    // of any kind is trimmed, and ten integer digits are accepted.
    const std::pair<const char*, qint64> cases[] = {
        {"1.000,00", 100000},
        {"1000", 100000},
        {"1.000", 100000},
        {"1.5", 150},
        {"1,5", 150},
        {"10.00", 1000},
        {"0,05", 5},
        {"1 000,00", 100000},
        {"1.000.000,5", 100000050},
        {"1.234", 123400},
        {"1.23", 123},
        {"  42  ", 4200},
        {"\t42\n", 4200},
        {"9999999999,99", 999999999999},
        {"9.999.999.999", 999999999900},
        {"0", 0},
    };
    for (const auto& [text, cents] : cases) {
        EXPECT_EQ(Money::parse(QString::fromUtf8(text)).cents(), cents) << text;
        EXPECT_EQ(moneyInput(QString::fromUtf8(text)), cents) << text;
    }
}

TEST(Money, ParseRefusesWithTheUsersMessage) {
    // Refused inputs are: empty input, more than ten integer digits, any sign, three decimals, a
    // currency suffix, a dangling separator, uneven groups, an inner tab or no-break space, and
    // digits from other scripts.
    const char* cases[] = {
        "",
        "   ",
        "99999999999", // eleven integer digits
        "99999999999,00",
        "-1",
        "+1",
        "1.234,567", // three decimals
        "1.000,00 MT",
        "abc",
        "1,",
        ",5",
        "1.2.3",
        "1\t000",     // white space other than a blank stays inside
        "1\u00A0000", // a non-breaking space as well
        "١٢",         // digits of another script
        "12.34.56",
    };
    for (const char* text : cases) {
        try {
            Money::parse(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), kParseMessage) << text;
        }
    }
}

TEST(Money, MoneyOfRecordValues) {
    // money() reads cents given as a number or trimmed text and formats them with the suffix. Null
    // counts as zero.
    EXPECT_EQ(money(Json()), QStringLiteral("0,00 MT"));
    EXPECT_EQ(money(Json("1500")), QStringLiteral("15,00 MT"));
    EXPECT_EQ(money(Json(-5)), QStringLiteral("-0,05 MT"));
    EXPECT_EQ(money(Json(100)), QStringLiteral("1,00 MT"));
    EXPECT_EQ(money(Json(" -250 ")), QStringLiteral("-2,50 MT"));
    EXPECT_EQ(money(Json(std::uint64_t(42))), QStringLiteral("0,42 MT"));
}

TEST(Money, NonIntegerRecordValuesFailWithAReadableMessage) {
    // Any non-integer throws FormatError, and so does any value beyond qint64. That covers decimal
    // text, a real number, booleans, arrays, the uint64 maximum and a twenty-digit text.
    const Json cases[] = {Json("abc"),
                          Json("12,5"),
                          Json(12.5),
                          Json(true),
                          Json::array(),
                          Json(std::numeric_limits<std::uint64_t>::max()),
                          Json("99999999999999999999")};
    for (const Json& value : cases) {
        try {
            money(value);
            ADD_FAILURE() << "accepted " << value.dump();
        } catch (const FormatError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("não é um número inteiro válido")))
                << error.message().toStdString();
        }
    }
}

TEST(Money, IntValue) {
    // intValue accepts an optional sign and the whole qint64 range down to its minimum. It throws
    // one past the maximum, on null, on empty or sign-only text, and on exponent notation.
    EXPECT_EQ(intValue(Json(42)), 42);
    EXPECT_EQ(intValue(Json(-42)), -42);
    EXPECT_EQ(intValue(Json("17")), 17);
    EXPECT_EQ(intValue(Json("+17")), 17);
    EXPECT_EQ(intValue(Json("-9223372036854775808")), std::numeric_limits<qint64>::min());
    EXPECT_THROW(intValue(Json("9223372036854775808")), FormatError);
    EXPECT_THROW(intValue(Json()), FormatError);
    EXPECT_THROW(intValue(Json("")), FormatError);
    EXPECT_THROW(intValue(Json("-")), FormatError);
    EXPECT_THROW(intValue(Json("1e3")), FormatError);
}

TEST(Money, MoneyValue) {
    // moneyValue gives a double or nothing. Unlike parse it allows a minus sign and has no digit
    // limits, yet it still refuses exponents, inf and nan. It keeps the same dot and comma rules,
    // so "1.234" is 1234.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"-", std::nullopt},
        {"1.234,56", 1234.56},
        {"1234.56", 1234.56},
        {"1.234", 1234.0},
        {"1 234,5", 1234.5},
        {"-12,5", -12.5},
        {"123456789012345,678", 123456789012345.678}, // no digit limits here
    };
    for (const auto& [text, expected] : cases) {
        const auto value = moneyValue(QString::fromUtf8(text));
        ASSERT_EQ(value.has_value(), expected.has_value()) << text;
        if (expected) {
            EXPECT_DOUBLE_EQ(*value, *expected) << text;
        }
    }
}

// The one road from a real number to cents: what does not fit is refused, never wrapped.
TEST(Money, RealNumbersToCents) {
    // Rounding is half away from zero, so -0.005 units become -1 cent. 1e17 units would be 1e19
    // cents, beyond the qint64 maximum of about 9.22e18, so the result is nothing.
    EXPECT_EQ(unitsToCents(1234.5), 123450);
    EXPECT_EQ(unitsToCents(-0.005), -1); // half away from zero
    EXPECT_EQ(unitsToCents(0.0), 0);
    EXPECT_EQ(unitsToCents(1e17), std::nullopt); // 10^19 cents: beyond 64 bits
    // -2^63 is exactly the qint64 minimum and is taken, while +2^63 is one past the maximum and is
    // refused; the largest double below 2^63 still fits.
    EXPECT_EQ(roundedWhole(-9223372036854775808.0), std::numeric_limits<qint64>::min());
    EXPECT_EQ(unitsToCents(1e300), std::nullopt);
    EXPECT_EQ(unitsToCents(-1e300), std::nullopt);
    EXPECT_EQ(unitsToCents(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(unitsToCents(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(roundedWhole(9223372036854774784.0), 9223372036854774784LL); // below 2^63
    EXPECT_EQ(roundedWhole(9223372036854775808.0), std::nullopt);
    // unitsAmount shows a real amount in units and gives the dash wherever unitsToCents refuses.
    EXPECT_EQ(unitsAmount(1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(unitsAmount(1e300), QStringLiteral("—"));
    EXPECT_EQ(unitsAmount(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("—"));
}

TEST(Money, FiguresOnShowAndTypedCents) {
    // Unlike money(), moneyFigure does not throw: null shows zero and junk of any type shows the
    // dash.
    EXPECT_EQ(moneyFigure(Json()), QStringLiteral("0,00 MT"));
    EXPECT_EQ(moneyFigure(Json(1500)), QStringLiteral("15,00 MT"));
    EXPECT_EQ(moneyFigure(Json("1500")), QStringLiteral("15,00 MT"));
    for (const Json& junk : {Json("NaN"), Json("abc"), Json(Json::array()), Json(true), Json(1e300),
                             Json(18446744073709551615ULL)}) {
        EXPECT_EQ(moneyFigure(junk), QStringLiteral("—")) << junk.dump();
    }
    // parsedCents gives nullopt where Money::parse would throw, for example on a sign, an
    // exponent, three decimals or eleven integer digits.
    EXPECT_EQ(parsedCents(QStringLiteral("1.000,50")), 100050);
    for (const char* text : {"-5", "abc", "1e9", "", "0,004", "12345678901"}) {
        EXPECT_EQ(parsedCents(QString::fromUtf8(text)), std::nullopt) << text;
    }
}

TEST(Money, GroupThousands) {
    // A dot goes in every three digits counted from the right; empty input stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"1", "1"},
        {"123", "123"},
        {"1234", "1.234"},
        {"123456", "123.456"},
        {"1234567", "1.234.567"},
    };
    for (const auto& [digits, grouped] : cases) {
        EXPECT_EQ(groupThousands(QString::fromUtf8(digits)), QString::fromUtf8(grouped)) << digits;
    }
}

TEST(Money, ParseOfEveryFormattedAmountGivesItBack) {
    // 999999999999 cents has ten integer digits, the most parse accepts, so the round trip reaches
    // the upper limit.
    for (qint64 cents : {qint64(0), qint64(1), qint64(10), qint64(99999), qint64(123456789),
                         qint64(999999999999)}) {
        EXPECT_EQ(Money::parse(Money(cents).amount()).cents(), cents) << cents;
    }
}
