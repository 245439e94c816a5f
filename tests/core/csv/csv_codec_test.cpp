/*
 * Checks decodeCsv on a table of texts and the rows they should give. The cases cover CR LF, CR
 * and LF line ends, quoted fields that hold commas, doubled quotes and line breaks, and fields
 * kept untrimmed. Further cases check the two errors that a misplaced or an unclosed quote raises,
 * and a large input.
 */
#include "core/csv/csv_codec.h"
#include "core/domain/failures.h"
#include "support/qt_printers.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

namespace {

using Rows = QList<QStringList>;

} // namespace

TEST(DecodeCsv, Dialect) {
    // A row whose every field is empty or only spaces is dropped, as with "," and " , ", while any
    // other row keeps its blank fields; a leading mark character is dropped too.
    const std::pair<QString, Rows> cases[] = {
        {q("a,b\nc,d"), {{"a", "b"}, {"c", "d"}}},
        {q("a,b\r\nc,d\r\n"), {{"a", "b"}, {"c", "d"}}},
        {q("a,b\rc,d"), {{"a", "b"}, {"c", "d"}}},
        {q("a,b\n\rc,d"), {{"a", "b"}, {"c", "d"}}}, // LF then CR: two line ends
        {QChar(0xFEFF) + q("a,b"), {{"a", "b"}}},
        {q("a,,b"), {{"a", "", "b"}}},
        {q("a,"), {{"a", ""}}},
        {q("a,\n"), {{"a", ""}}},
        {q("\"x,y\",\"say \"\"hi\"\"\""), {{"x,y", "say \"hi\""}}},
        {q("\"line1\nline2\",z"), {{"line1\nline2", "z"}}},
        {q("\"a\r\nb\"\r\n\"\""), {{"a\r\nb"}}},
        {q("\n\n , \n"), {}},
        {q(",\nb"), {{"b"}}},
        {q(""), {}},
        {q("\"\""), {}},
        {q("\"\",x"), {{"", "x"}}},
        {q(" a , b "), {{" a ", " b "}}},          // never trimmed
        {q("a,b,c\nd"), {{"a", "b", "c"}, {"d"}}}, // rows may differ in length
        {q("\"\"\"\""), {{"\""}}},
        {q("é,\"ç\""), {{q("é"), q("ç")}}},
        {q("x,\"\""), {{"x", ""}}},
    };
    for (const auto& [text, rows] : cases) {
        EXPECT_EQ(decodeCsv(text), rows) << text.toStdString();
    }
}

// A quote inside unquoted text, or anything but a comma or a line end after a closing quote, gives
// the first message; a quote never closed gives the second, and in "a"" the doubled quote is text,
// which leaves the field open.
TEST(DecodeCsv, QuotesOutOfPlaceFail) {
    const std::pair<const char*, const char*> cases[] = {
        {"\"a\"b", "Aspas inválidas no CSV."},
        {"ab\"c", "Aspas inválidas no CSV."},
        {" \"a\"", "Aspas inválidas no CSV."},
        {"x,y\nz,\"w\" ", "Aspas inválidas no CSV."},
        {"\"abc", "Campo CSV com aspas não encerradas."},
        {"a,b\n\"c,d\ne,f", "Campo CSV com aspas não encerradas."},
        {"\"a\"\"", "Campo CSV com aspas não encerradas."},
    };
    for (const auto& [text, message] : cases) {
        try {
            const Rows rows = decodeCsv(q(text));
            ADD_FAILURE() << "accepted " << text << " as " << rows.size() << " rows";
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), q(message)) << text;
        }
    }
}

TEST(DecodeCsv, LargeTextWithQuotedLineEnds) {
    QString text;
    for (int i = 0; i < 2000; ++i) {
        text += QStringLiteral("%1,\"nota \"\"%1\"\"\r\nsegunda linha\",%2\r\n").arg(i).arg(i * 7);
    }
    const Rows rows = decodeCsv(text);
    ASSERT_EQ(rows.size(), 2000);
    // Row 1999 holds 1999*7 = 13993, with its CR LF kept inside the quoted field.
    EXPECT_EQ(rows[1999], (QStringList{"1999", "nota \"1999\"\r\nsegunda linha", "13993"}));
}
