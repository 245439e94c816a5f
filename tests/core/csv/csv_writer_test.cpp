/*
 * Checks how CsvWriter and csvField turn rows into CSV bytes. The cases cover which cells count as
 * plain numbers, the apostrophe put before cells a spreadsheet could run as formulas, and when
 * fields are quoted. Other cases cover the format options for the mark, quoting, line end and last
 * line, and check that decodeCsv reads back what was written.
 */
#include "core/csv/csv_codec.h"
#include "core/csv/csv_writer.h"
#include "support/qt_printers.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

namespace {

// Writes each row with the format's own quoting and returns the finished bytes.
QByteArray written(const CsvFormat& format, const QList<QStringList>& rows) {
    CsvWriter csv(format);
    for (const QStringList& row : rows) {
        csv.addRow(row);
    }
    return csv.bytes();
}

} // namespace

TEST(CsvWriter, PlainNumbers) {
    // A plain number is an optional sign, then digits with either one decimal separator, dot or
    // comma, or dot groups of three before an optional comma decimal, as in -1.234.567,89.
    for (const char* text : {"12", "0", "-12", "+3", "-1.5", "-0,50", "+0,5", "-1234.5", "1.234",
                             "-1.234,56", "-1.234.567,89", "-1,234", "007"}) {
        EXPECT_TRUE(isPlainNumber(q(text))) << text;
    }
    // Rejected: a lone sign, doubled signs, exponents, spaces anywhere, a separator at either end
    // of the digits, more than one decimal separator, groups not of three, comma grouping with a
    // dot decimal, units, and text beyond ASCII.
    for (const char* text : {"",
                             "-",
                             "+",
                             "--5",
                             "+-3",
                             "-1e5",
                             "1E5",
                             "- 5",
                             " -5",
                             "-5 ",
                             "=1+1",
                             "@SUM",
                             "-1.",
                             "-.5",
                             "-1,5,0",
                             "-1.5.0",
                             "-1.234.5",
                             "-1.23.456",
                             "-1234.567,8",
                             "-1,234.56",
                             "-12 MT",
                             "-1.234,56 MT",
                             "\xE2\x88\x92"
                             "5",
                             "-\xD9\xA3"}) {
        EXPECT_FALSE(isPlainNumber(q(text))) << text;
    }
}

TEST(CsvWriter, FormulaCellsGetAnApostropheAndPlainNumbersStay) {
    // A cell starting with =, @, +, -, tab or CR gets a leading apostrophe unless the whole cell
    // is a plain number; quoting is then decided on the guarded text, so the apostrophe sits
    // inside the quotes, and a tab alone needs no quotes while a CR does.
    const std::pair<const char*, const char*> whenNeeded[] = {
        {"=1+1", "'=1+1"},
        {"@SUM", "'@SUM"},
        {"+A1", "'+A1"},
        {"-", "'-"},
        {"-1e5", "'-1e5"},
        {"- 5", "'- 5"},
        {"+258 84 123 4567", "'+258 84 123 4567"},
        {"-1.234,56 MT", "\"'-1.234,56 MT\""},
        {"=SUM(A1,B1)", "\"'=SUM(A1,B1)\""},
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        // A leading tab or carriage return is stripped on import and the rest runs.
        {"\t=1+1", "'\t=1+1"},
        {"\r=1+1", "\"'\r=1+1\""},
        {"\t-12", "'\t-12"},
        {"\r\n=1", "\"'\r\n=1\""},
        {"a\t=1", "a\t=1"},
        {"-12", "-12"},
        {"-1.5", "-1.5"},
        {"+3", "+3"},
        {"-0,50", "\"-0,50\""}, // quoted for its comma, not guarded
        {"a=b", "a=b"},         // only the first character counts
        {" =1", " =1"},
        {"'=1", "'=1"},
        {"", ""},
        {"Conceição", "Conceição"},
    };
    for (const auto& [cell, field] : whenNeeded) {
        EXPECT_EQ(csvField(q(cell), CsvQuoting::WhenNeeded), q(field)) << cell;
    }
    // Always quotes every field, with the apostrophe inside for guarded cells; a plain number such
    // as -12 is quoted but not guarded.
    EXPECT_EQ(csvField(q("=1+1"), CsvQuoting::Always), q("\"'=1+1\""));
    EXPECT_EQ(csvField(q("\t=1+1"), CsvQuoting::Always), q("\"'\t=1+1\""));
    EXPECT_EQ(csvField(q("\r=1+1"), CsvQuoting::Always), q("\"'\r=1+1\""));
    EXPECT_EQ(csvField(q("-12"), CsvQuoting::Always), q("\"-12\""));
}

TEST(CsvWriter, QuotesOnlyWhatNeedsQuotesUnlessToldToQuoteAll) {
    // Comma, quote, LF and CR force quoting, with each quote doubled; semicolon and tab do not.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"cr\ronly", "\"cr\ronly\""},
        {"a;b\tc", "a;b\tc"},
    };
    for (const auto& [cell, field] : cases) {
        EXPECT_EQ(csvField(q(cell), CsvQuoting::WhenNeeded), q(field)) << cell;
    }
    EXPECT_EQ(csvField(q("plain"), CsvQuoting::Always), q("\"plain\""));
    // An empty cell under Always becomes a pair of quotes.
    EXPECT_EQ(csvField(QString(), CsvQuoting::Always), q("\"\""));
    EXPECT_EQ(csvField(q("say \"hi\""), CsvQuoting::Always), q("\"say \"\"hi\"\"\""));
}

TEST(CsvWriter, LinesMarkAndEnds) {
    // Defaults: bare fields, CR LF after every line, no mark.
    EXPECT_EQ(written({}, {{"a", "b"}, {"c", "d"}}), QByteArray("a,b\r\nc,d\r\n"));
    EXPECT_EQ(written({}, {}), QByteArray());

    // Every field quoted, a mark, CR LF between lines and none after the last.
    const CsvFormat marked{
        .byteOrderMark = true, .quoting = CsvQuoting::Always, .endLastLine = false};
    // The mark's bytes come first, then UTF-8 text with every field quoted and no line end after
    // the only line.
    EXPECT_EQ(written(marked, {{q("Código"), q("Cliente")}}), QByteArray("\xEF\xBB\xBF\"C\xC3\xB3"
                                                                         "digo\",\"Cliente\""));
    EXPECT_EQ(written(marked, {{"a", "b"}, {"c", "x,y"}}),
              QByteArray("\xEF\xBB\xBF\"a\",\"b\"\r\n\"c\",\"x,y\""));
    // With no rows, only the mark is written.
    EXPECT_EQ(written(marked, {}), QByteArray("\xEF\xBB\xBF"));

    // Line feeds after every line, the last included; a line break in a cell stays inside it.
    const CsvFormat feeds{
        .quoting = CsvQuoting::Always, .lineEnd = QStringLiteral("\n"), .endLastLine = true};
    // Under Always, a line feed within a cell stays inside its quotes, and the quotes in the cell
    // are doubled.
    EXPECT_EQ(written(feeds, {{"Entidade", "Detalhes"}, {q("Crédito"), "Montante: 1\n\"x\""}}),
              QByteArray("\"Entidade\",\"Detalhes\"\n\"Cr\xC3\xA9"
                         "dito\",\"Montante: 1\n\"\"x\"\"\"\n"));

    // A bare header line above quoted rows; an empty row is an empty line.
    CsvWriter csv({.quoting = CsvQuoting::Always, .endLastLine = false});
    // A per-row quoting overrides the format's, here leaving the header bare.
    csv.addRow({"Campo", "Valor"}, CsvQuoting::WhenNeeded);
    // An empty row writes only a line end, not a quoted empty field.
    csv.addRow({});
    csv.addRow({"Nome", "Casa"});
    EXPECT_EQ(csv.bytes(), QByteArray("Campo,Valor\r\n\r\n\"Nome\",\"Casa\""));
}

TEST(CsvWriter, TheReaderReadsBackWhatWasWritten) {
    // Every row has a field that is not blank, since decodeCsv drops all-blank rows, and no cell
    // here gets an apostrophe, so each text reads back unchanged.
    const QList<QStringList> rows = {
        {q("Código"), q("Descrição"), q("Valor")},
        {q("CR-2025/0007"), q("Ação \"urgente\", revista"), q("-1.234,56")},
        {q("a\r\nb"), q(" espaços "), QString()},
        {q("\""), q(","), q("\n")},
        {q("+3"), q("-0,50"), q("12")},
    };
    for (const CsvQuoting quoting : {CsvQuoting::WhenNeeded, CsvQuoting::Always}) {
        for (const bool mark : {false, true}) {
            const QByteArray bytes = written({.byteOrderMark = mark, .quoting = quoting}, rows);
            // Read back in each quoting mode and with or without the mark, which decodeCsv drops.
            EXPECT_EQ(decodeCsv(QString::fromUtf8(bytes)), rows);
        }
    }
}
