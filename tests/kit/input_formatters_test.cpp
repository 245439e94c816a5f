/*
 * Tests the field input helpers. MoneyInputFormatter and UpperCaseFormatter turn a before and a
 * proposed TextEditValue into the value shown, called both directly and through FormattedInput on
 * a QLineEdit. The file also covers moneyFieldText, parseDisplayDate, pickDateInto with its
 * DatePickerDialog, balancedRows and FieldGrid. Formatter cases are written with "|" for the caret
 * and converted by at and marked. Line edit tests type real keys, so each keystroke reaches the
 * formatter with the previous text as its before value. pickDateInto runs as an asynchronous
 * operation that runSync drives to its end after a dialog button is clicked.
 */
#include "core/domain/formatters.h"
#include "core/domain/money.h"
#include "kit/date_picker_field.h"
#include "kit/field_grid.h"
#include "kit/money_input_formatter.h"
#include "kit/upper_case_formatter.h"
#include "support/widget_waits.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// A value written with "|" for the caret.
TextEditValue at(const QString& marked) {
    // Expects exactly one "|"; its index becomes the caret once the bar is removed, so "5|,00"
    // gives the text "5,00" collapsed at 1.
    const qsizetype caret = marked.indexOf(QLatin1Char('|'));
    QString text = marked;
    text.remove(caret, 1);
    return TextEditValue::collapsed(text, static_cast<int>(caret));
}

QString marked(const TextEditValue& value) {
    QString text = value.text;
    // Only the selection's extent is drawn, so a value with a wider selection prints as if it were
    // collapsed at its extent.
    text.insert(value.selectionExtent, QLatin1Char('|'));
    return text;
}

} // namespace

TEST(MoneyInputFormatter, EditsTypingDeletingAndPasting) {
    const struct {
        const char* what;
        QString before;
        QString proposed;
        QString shown;
    } cases[] = {
        {"first digit", "|", "5|", "5|,00"},
        {"digit before the comma", "5|,00", "50|,00", "50|,00"},
        {"fifth integer digit regroups", "5.000|,00", "5.0000|,00", "50.000|,00"},
        {"digit in the middle keeps the caret by its digits", "1.2|34,00", "1.25|34,00",
         "12.5|34,00"},
        {"comma deleted drops the last integer digit", "50.000,|00", "50.000|00", "5.000|,00"},
        {"comma typed while one is present", "5|,00", "5,|,00", "5,|00"},
        {"digit after the comma overwrites the next decimal", "12,|34", "12,5|34", "12,5|4"},
        {"digit at the end shifts the decimals", "12,34|", "12,345|", "12,45|"},
        {"decimal deleted becomes zero", "12,34|", "12,3|", "12,3|0"},
        {"first decimal deleted", "12,3|4", "12,|4", "12,|04"},
        {"cleared", "1.234,56|", "|", "0|,00"},
        {"only blanks", "0,00|", "  |", "0|,00"},
        {"pasted with a point", "|", "1234.5|", "12.345|,00"},
        {"zero then seven after it", "0|,00", "07|,00", "7|,00"},
        {"seven before the zero", "|0,00", "7|0,00", "7|0,00"},
        {"eleventh digit refused", "1.234.567.890|,00", "1.234.567.8901|,00", "1.234.567.890|,00"},
        {"tenth digit taken", "123.456.789|,00", "123.456.7891|,00", "1.234.567.891|,00"},
        {"letters dropped", "12|,00", "12a|,00", "12|,00"},
        {"point deleted keeps the digits", "1.|234,00", "1|234,00", "1|.234,00"},
        {"digit before a group point", "12|.345,00", "129|.345,00", "129|.345,00"},
        {"last integer digit deleted", "5|,00", "|,00", "0|,00"},
        {"caret before a point steps over it", "1|.234,00", "|.234,00", "|234,00"},
    };
    const MoneyInputFormatter& formatter = MoneyInputFormatter::instance();
    // The caret follows the count of digits before it, not its character offset: in "1.25|34,00"
    // three digits precede it, so after regrouping to "12.534" it lands after "12.5".
    for (const auto& c : cases) {
        // Each case starts from its own before value, so no case depends on the ones before it.
        const TextEditValue result = formatter.formatEditUpdate(at(c.before), at(c.proposed));
        EXPECT_EQ(marked(result), c.shown) << c.what;
        // What it shows is always money text.
        EXPECT_NO_THROW(Money::parse(result.text)) << c.what;
    }
    // Without a valid selection the caret is taken to be at the end.
    const TextEditValue noCaret{QStringLiteral("123"), -1, -1};
    // With the caret taken at the end of "123", all three digits precede it, so it lands before
    // the comma and decimals that are added.
    EXPECT_EQ(marked(formatter.formatEditUpdate(at(QStringLiteral("|")), noCaret)),
              QStringLiteral("123|,00"));
}

TEST(MoneyInputFormatter, FormatsWhatIsTypedIntoALineEdit) {
    QLineEdit input;
    // attach gets the shared formatter instance, and FormattedInput emits edited once for each
    // accepted keystroke, five for the five keys typed below.
    FormattedInput* formatted = FormattedInput::attach(&input, MoneyInputFormatter::instance());
    QSignalSpy edited(formatted, &FormattedInput::edited);
    input.show();
    input.setFocus();
    QTest::keyClicks(&input, QStringLiteral("5"));
    EXPECT_EQ(input.text(), QStringLiteral("5,00"));
    EXPECT_EQ(input.cursorPosition(), 1);
    QTest::keyClicks(&input, QStringLiteral("0000"));
    EXPECT_EQ(input.text(), QStringLiteral("50.000,00"));
    // Five digits precede the caret, so it stands after "50.000", at index 6.
    EXPECT_EQ(input.cursorPosition(), 6);
    EXPECT_EQ(edited.count(), 5);
    EXPECT_EQ(edited.last().first().toString(), QStringLiteral("50.000,00"));

    // Delete deletes the comma after the caret: the last integer digit goes instead.
    QTest::keyClick(&input, Qt::Key_Delete);
    EXPECT_EQ(input.text(), QStringLiteral("5.000,00"));
    // Deleting the comma drops the last integer digit, 50.000 to 5.000, and the caret stays after
    // the remaining digits at 5.
    EXPECT_EQ(input.cursorPosition(), 5);
    QTest::keyClick(&input, Qt::Key_Comma);
    // Typing a comma while one is present only steps the caret past it.
    EXPECT_EQ(input.cursorPosition(), 6);
    QTest::keyClicks(&input, QStringLiteral("7"));
    // The 7 overwrites the first decimal rather than pushing the others right.
    EXPECT_EQ(input.text(), QStringLiteral("5.000,70"));
    QTest::keyClick(&input, Qt::Key_End);
    QTest::keyClick(&input, Qt::Key_Backspace);
    EXPECT_EQ(input.text(), QStringLiteral("5.000,70"));
    // Backspace at the end removes the last decimal, which comes back as 0, so the text is
    // unchanged and the caret stops before that zero at 7.
    EXPECT_EQ(input.cursorPosition(), 7);

    // Pasting over everything.
    QApplication::clipboard()->setText(QStringLiteral("1234.5"));
    input.selectAll();
    QTest::keyClick(&input, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(input.text(), QStringLiteral("12.345,00"));
    // As in the "pasted with a point" case, all five pasted digits go to the integer part and the
    // caret follows them to 6.
    EXPECT_EQ(input.cursorPosition(), 6);

    // Text set by code is taken as it is and becomes the "before" of the next edit.
    input.setText(moneyFieldText(123456));
    EXPECT_EQ(input.text(), QStringLiteral("1.234,56"));
    // Position 5 is just after the 4 and before the comma.
    input.setCursorPosition(5);
    QTest::keyClick(&input, Qt::Key_Backspace);
    // Removing the 4 leaves the digits 123, which regroup without a point.
    EXPECT_EQ(input.text(), QStringLiteral("123,56"));
    input.selectAll();
    QTest::keyClick(&input, Qt::Key_Backspace);
    EXPECT_EQ(input.text(), QStringLiteral("0,00"));
}

TEST(MoneyInputFormatter, MoneyFieldText) {
    EXPECT_EQ(moneyFieldText(std::nullopt), QString());
    // The argument is in minor units, so 5 shows as 0,05 and 123456 as 1.234,56; a negative amount
    // keeps its sign.
    EXPECT_EQ(moneyFieldText(5), QStringLiteral("0,05"));
    EXPECT_EQ(moneyFieldText(123456), QStringLiteral("1.234,56"));
    EXPECT_EQ(moneyFieldText(-123456), QStringLiteral("-1.234,56"));
}

TEST(UpperCaseFormatter, UpperCasesEditsAndKeepsTheCaret) {
    const TextEditValue result = UpperCaseFormatter::instance().formatEditUpdate(
        at(QStringLiteral("acm|")), TextEditValue{QStringLiteral("acme lda"), 2, 4});
    // Upper-casing changes no lengths here, so the proposed selection from 2 to 4 comes back
    // unchanged.
    EXPECT_EQ(result, (TextEditValue{QStringLiteral("ACME LDA"), 2, 4}));

    QLineEdit input;
    FormattedInput::attach(&input, UpperCaseFormatter::instance());
    input.show();
    QTest::keyClicks(&input, QStringLiteral("acme"));
    // The letter is sent as the key event's text with Qt::Key_unknown, so a non-ASCII character
    // also goes through the formatter.
    QTest::sendKeyEvent(QTest::Click, &input, Qt::Key_unknown, QStringLiteral("ç"), Qt::NoModifier);
    EXPECT_EQ(input.text(), QStringLiteral("ACMEÇ"));
    input.setCursorPosition(1);
    QTest::keyClicks(&input, QStringLiteral("x"));
    EXPECT_EQ(input.text(), QStringLiteral("AXCMEÇ"));
    // The caret stays just after the inserted letter.
    EXPECT_EQ(input.cursorPosition(), 2);
    // Code may still set lower-case text.
    input.setText(QStringLiteral("lda"));
    EXPECT_EQ(input.text(), QStringLiteral("lda"));
}

TEST(DisplayDates, ParseDisplayDate) {
    EXPECT_EQ(parseDisplayDate(QStringLiteral("5/3/2024")), QDate(2024, 3, 5));
    EXPECT_EQ(parseDisplayDate(QStringLiteral(" 05/03/2024 ")), QDate(2024, 3, 5));
    EXPECT_EQ(parseDisplayDate(QStringLiteral("2024-03-05")), QDate(2024, 3, 5));
    EXPECT_EQ(parseDisplayDate(QStringLiteral("2024-03-05T23:30:00Z")), QDate(2024, 3, 5));
    // Days and months out of range roll over rather than fail: 31 February 2025 is three days past
    // the 28th, so 3 March.
    EXPECT_EQ(parseDisplayDate(QStringLiteral("31/02/2025")), QDate(2025, 3, 3));
    // Month 13 rolls into January of the next year.
    EXPECT_EQ(parseDisplayDate(QStringLiteral("1/13/2024")), QDate(2025, 1, 1));
    // Day 0 is the last day of the month before, 29 February in the leap year 2024.
    EXPECT_EQ(parseDisplayDate(QStringLiteral("0/3/2024")), QDate(2024, 2, 29));
    // Month 0 is December of the year before.
    EXPECT_EQ(parseDisplayDate(QStringLiteral("5/0/2024")), QDate(2023, 12, 5));
    // A day-first date with dashes, a two-digit year and empty text each give no date.
    EXPECT_EQ(parseDisplayDate(QStringLiteral("05-03-2024")), std::nullopt);
    EXPECT_EQ(parseDisplayDate(QStringLiteral("5/3/24")), std::nullopt);
    EXPECT_EQ(parseDisplayDate(QString()), std::nullopt);
    // The year-first form does not roll over, so 30 February is refused there.
    EXPECT_EQ(parseDisplayDate(QStringLiteral("2024-02-30")), std::nullopt);
}

TEST(DisplayDates, PickDateIntoWritesTheChosenDayAndLeavesTheTextOnCancel) {
    QWidget host;
    host.resize(800, 600);
    host.show();
    QLineEdit input(&host);
    input.setText(QStringLiteral("5/3/2024"));

    // The dialog opens asynchronously, so each step waits for it to become visible under host
    // before using it.
    const auto open = [&host] { return waitForVisible<DatePickerDialog>(&host); };

    auto picking = pickDateInto(DialogContext(&host), &input);
    DatePickerDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    QCalendarWidget* calendar = dialog->calendar();
    // The calendar starts on the field's current text, read as day/month/year.
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 5));
    EXPECT_EQ(calendar->minimumDate(), QDate(1900, 1, 1));
    // Without explicit bounds the range runs from 1 January 1900 to 1 January thirty years after
    // the current year.
    EXPECT_EQ(calendar->maximumDate(), QDate(QDate::currentDate().year() + 30, 1, 1));
    calendar->setSelectedDate(QDate(2024, 4, 9));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("date-picker-select")),
                      Qt::LeftButton);
    // runSync drives the picking operation to its end within 15 seconds, so the text is written
    // before it is checked.
    runSync(std::move(picking), 15s);
    // The chosen day is written back zero-padded as day/month/year.
    EXPECT_EQ(input.text(), QStringLiteral("09/04/2024"));

    // An initial date outside the range starts at its nearest end; cancelling changes nothing.
    input.setText(QStringLiteral("1/1/2030"));
    picking = pickDateInto(DialogContext(&host), &input, QDate(2020, 1, 1), QDate(2025, 6, 30));
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    // 2030 lies past the upper bound, so the calendar starts on 30 June 2025.
    EXPECT_EQ(dialog->calendar()->selectedDate(), QDate(2025, 6, 30));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("date-picker-cancel")),
                      Qt::LeftButton);
    runSync(std::move(picking), 15s);
    EXPECT_EQ(input.text(), QStringLiteral("1/1/2030"));
}

TEST(FieldGrid, BalancedRows) {
    // Rows hold at most the column count and are balanced with the longer ones first: 4 gives 2
    // and 2 rather than 3 and 1, and 7 gives 3, 2, 2.
    EXPECT_EQ(balancedRows(4, 3), (QList<int>{2, 2}));
    EXPECT_EQ(balancedRows(5, 3), (QList<int>{3, 2}));
    EXPECT_EQ(balancedRows(7, 3), (QList<int>{3, 2, 2}));
    EXPECT_EQ(balancedRows(2, 3), (QList<int>{2}));
    // A column count of 0 puts one child on each row.
    EXPECT_EQ(balancedRows(3, 0), (QList<int>{1, 1, 1}));
    EXPECT_EQ(balancedRows(0, 3), QList<int>{});
    EXPECT_EQ(balancedRows(5, 0), (QList<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(balancedRows(1, 1), (QList<int>{1}));
}

TEST(FieldGrid, PlacesChildrenInEqualSharesRowByRow) {
    QList<QWidget*> children;
    for (int i = 0; i < 5; ++i) {
        auto* child = new QWidget();
        child->setFixedHeight(i == 1 ? 60 : 40);
        children.append(child);
    }
    // Three columns, with 12 between columns and 14 between rows, as the geometries below show.
    FieldGrid grid(children, 3, 12, 14);
    // The grid is sized by its own heightForWidth, so the layout gets exactly the height it asks
    // for.
    grid.resize(624, grid.heightForWidth(624));
    grid.show();
    QApplication::processEvents();
    // Row one: three of (624 - 24) / 3 = 200; row two: two of 306, 14 below the tallest.
    EXPECT_EQ(children[0]->geometry(), QRect(0, 0, 200, 40));
    EXPECT_EQ(children[1]->geometry(), QRect(212, 0, 200, 60));
    EXPECT_EQ(children[2]->geometry(), QRect(424, 0, 200, 40));
    EXPECT_EQ(children[3]->geometry(), QRect(0, 74, 306, 40));
    EXPECT_EQ(children[4]->geometry(), QRect(318, 74, 306, 40));
    EXPECT_EQ(grid.heightForWidth(624), 114);
    grid.setColumns(1);
    // One column stacks all five children with four row gaps of 14.
    EXPECT_EQ(grid.heightForWidth(624), 40 + 60 + 40 * 3 + 4 * 14);
}
