/*
 * Checks the PDF engine's text and table layout. Each test renders a small body with no header or
 * footer and reads the word boxes back with `pdfWords`. `lines` groups those words into visual
 * lines by their top coordinate, so tests can compare right edges, line steps and column
 * positions. The cases cover justification and line spacing, styled runs in one paragraph, letter
 * spacing, forced page breaks with page numbering and document metadata, and per-column table
 * widths and alignment.
 */
#include "services/pdf/pdf.h"
#include "support/pdf_tools.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kParagraph = QStringLiteral(
    "O Mutuário obriga-se a aplicar o crédito exclusivamente à finalidade indicada; o desvio de "
    "finalidade constitui incumprimento do contrato e confere ao Mutuante o direito de exigir o "
    "reembolso imediato de toda a dívida, acrescida dos juros e encargos devidos.");

// A4 with 38-pt margins: the body runs from x = 38 to 557.28.
constexpr double kRight = 595.28 - 38.0;

QList<PdfWord> wordsOf(const QList<pdf::Block>& body) {
    pdf::Document doc;
    doc.body = body;
    // A default document has no header or footer, so the body starts at the top margin.
    return pdfWords(pdf::render(doc));
}

// The words of each line, by their top.
QList<QList<PdfWord>> lines(const QList<PdfWord>& words) {
    QList<QList<PdfWord>> out;
    for (const PdfWord& word : words) {
        // A word starts a new line when its top differs by more than 1 pt from the first word of
        // the current line. This relies on `pdfWords` giving words in reading order.
        if (out.isEmpty() || std::abs(out.last().first().yMin - word.yMin) > 1.0) {
            out.append(QList<PdfWord>());
        }
        out.last().append(word);
    }
    return out;
}

} // namespace

TEST(PdfParagraphs, JustifiedLinesReachTheRightEdgeButTheLastAndSpacingSpreadsThem) {
    const pdf::TextStyle plain{.size = 9.6};
    pdf::TextStyle spaced = plain;
    spaced.lineSpacing = 1.35;
    // The same text in the same width wraps at the same points whether justified or not, so both
    // versions must have the same number of lines.
    const auto start = lines(wordsOf({pdf::text(kParagraph, plain)}));
    const auto justified = lines(wordsOf({pdf::text(kParagraph, spaced, pdf::Align::Justify)}));
    ASSERT_GE(justified.size(), 2);
    ASSERT_EQ(justified.size(), start.size());
    for (qsizetype i = 0; i + 1 < justified.size(); ++i) {
        // Every line but the last must end within 1.5 pt of the right edge when justified, while
        // the ragged version falls short. That shows the extra space came from justification.
        EXPECT_NEAR(justified[i].last().xMax, kRight, 1.5) << i;
        EXPECT_LT(start[i].last().xMax, kRight - 1.5) << i;
    }
    // The last justified line keeps its natural width, more than 20 pt short of the edge.
    EXPECT_LT(justified.last().last().xMax, kRight - 20);
    const double plainStep = start[1].first().yMin - start[0].first().yMin;
    const double spacedStep = justified[1].first().yMin - justified[0].first().yMin;
    // Line spacing multiplies the distance between line tops: 1.35 times the single-spaced step.
    EXPECT_NEAR(spacedStep, plainStep * 1.35, 0.5);
}

TEST(PdfParagraphs, RunsKeepTheirStylesInOneWrappedParagraph) {
    // Outside text stays text: no markup is read from it.
    const QString label = QStringLiteral("Segundo Outorgante <b>(Mutuário)</b>: ");
    const QList<PdfWord> words = wordsOf({pdf::spans(
        {{label, {.size = 9.6, .bold = true}}, {kParagraph, {.size = 9.6}}}, pdf::Align::Justify)});
    ASSERT_FALSE(words.isEmpty());
    // Word 2 keeps the tag characters literally. Word 3 is the first word of the second run, so
    // the two runs flow into one paragraph.
    EXPECT_EQ(words[2].text, QStringLiteral("<b>(Mutuário)</b>:"));
    EXPECT_EQ(words[3].text, QStringLiteral("O"));
    EXPECT_GE(lines(words).size(), 2);
}

TEST(PdfParagraphs, LetterSpacingWidensAText) {
    pdf::TextStyle spaced{.size = 10};
    spaced.letterSpacing = 2.0;
    const QList<PdfWord> plain = wordsOf({pdf::text(QStringLiteral("MONTANTE"), {.size = 10})});
    const QList<PdfWord> wide = wordsOf({pdf::text(QStringLiteral("MONTANTE"), spaced)});
    ASSERT_EQ(plain.size(), 1);
    ASSERT_EQ(wide.size(), 1);

    // Eight letters, 2 points each (the last one's may fall outside the word's box).
    EXPECT_NEAR((wide[0].xMax - wide[0].xMin) - (plain[0].xMax - plain[0].xMin), 16.0, 2.5);
}

TEST(PdfParagraphs, APageBreakStartsTheRestOnANewPageNumberedOnFromTheFirst) {
    pdf::Document doc;
    // The footer callback receives each page's number and the final page total.
    doc.footer = [](const pdf::PageContext& page) {
        return pdf::text(QStringLiteral("Página %1 de %2").arg(page.pageNumber).arg(page.pageCount),
                         {.size = 8}, pdf::Align::Center);
    };
    doc.title = QStringLiteral("Contrato");
    // The ampersand and angle brackets must appear escaped as XML entities in the XMP metadata
    // read back by `pdfinfo -meta`.
    doc.author = QStringLiteral("Caixa & Filhos <Lda>");
    doc.body << pdf::text(QStringLiteral("Primeira parte")) << pdf::pageBreak()
             << pdf::text(QStringLiteral("Anexo"));
    const QByteArray bytes = pdf::render(doc);
    const QStringList pages = pdfPageTexts(bytes);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Primeira parte")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Anexo")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Anexo")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Página 2 de 2")));
    // `pageCount` must agree with the number of pages actually rendered.
    EXPECT_EQ(pdf::pageCount(doc), 2);
    EXPECT_TRUE(pdfTool(QStringLiteral("pdfinfo"), bytes).contains(QStringLiteral("Contrato")));
    EXPECT_TRUE(pdfTool(QStringLiteral("pdfinfo"), bytes, {QStringLiteral("-meta")})
                    .contains(QStringLiteral("Caixa &amp; Filhos &lt;Lda&gt;")));
}

TEST(PdfParagraphs, TableColumnsMayBeFixedOrShareTheRestAndAlignOneByOne) {
    pdf::TableStyle style;
    // The first column is fixed at 34 pt and the other two share the rest 1:3. The body is 557.28
    // − 38 = 519.28 pt wide, which leaves 485.28 pt. The second column is therefore 121.32 pt,
    // from x = 72 to 193.32.
    style.columnFixed = {34, 0, 0};
    style.columnFlex = {0, 1, 3};
    style.columnAlign = {pdf::Align::Center, pdf::Align::Start, pdf::Align::End};
    style.columnRules = false;
    // The last-row style only changes how the "Total" row looks; this test checks positions alone.
    style.lastRowText = pdf::TextStyle{.size = 7.5, .bold = true};
    style.lastRowFill = QColor(0xEE, 0xEE, 0xEE);
    const QList<PdfWord> words =
        wordsOf({pdf::table({},
                            {{QStringLiteral("7"), QStringLiteral("esq"), QStringLiteral("dir")},
                             {QString(), QStringLiteral("Total"), QStringLiteral("99")}},
                            style)});
    // The empty first cell of the second row yields no word, which leaves three words plus two.
    ASSERT_EQ(words.size(), 5);
    const double width = kRight - 38.0;
    const double second = 38.0 + 34.0;
    const double third = second + (width - 34.0) / 4.0;
    // Centred in the 34-point column; at the start of the second; at the end of the third.
    EXPECT_NEAR((words[0].xMin + words[0].xMax) / 2.0, 38.0 + 17.0, 1.0);
    // The 4 pt offsets are the cell padding from the column's start or end.
    EXPECT_NEAR(words[1].xMin, second + 4.0, 1.0);
    EXPECT_NEAR(words[2].xMax, kRight - 4.0, 1.0);
    EXPECT_LT(words[1].xMax, third);
    // No header row: the first row stands at the top.
    EXPECT_LT(words[0].yMin, 38.0 + 12.0);
}
