/*
 * Checks how the PDF engine paginates and draws. It covers tables flowing over pages with a
 * repeated header, a header row never left alone at the foot of a page, `keepTogether` moving a
 * block whole, long text wrapping, landscape size, rich text, rows and stacks, embedding of the
 * single shipped font family, and images stored once but drawn many times. Most tests start from
 * `numberedDocument`, whose header and footer callbacks run on every page. The rendered bytes are
 * inspected through extracted page text, `pdfinfo`, `pdffonts`, `pdfimages` or a rasterised page.
 */
#include "services/pdf/pdf.h"

#include "support/pdf_tools.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

namespace {

// The same 40×40 opaque red PNG bytes are produced on each call, which lets the image test see
// identical pictures stored once.
QByteArray redSquare() {
    return encodedPng(filledImage(40, 40, QColor(255, 0, 0), QImage::Format_RGB32));
}

pdf::Document numberedDocument() {
    pdf::Document doc;
    // The header ignores its page context and prints the same text on each page, so every page can
    // be checked for it.
    doc.header = [](const pdf::PageContext&) {
        return pdf::text(QStringLiteral("Relatório de teste"));
    };
    doc.footer = [](const pdf::PageContext& page) {
        return pdf::text(QStringLiteral("Página %1 de %2").arg(page.pageNumber).arg(page.pageCount),
                         {.size = 8}, pdf::Align::Center);
    };
    return doc;
}

QList<pdf::TableRow> rows(int count) {
    QList<pdf::TableRow> result;
    for (int i = 1; i <= count; ++i) {
        // Zero-padding to four digits lets `rowNumbers` match each row exactly once ("Linha
        // 0007").
        result << pdf::TableRow{QStringLiteral("Linha %1").arg(i, 4, 10, QLatin1Char('0')),
                                QStringLiteral("Valor %1").arg(i)};
    }
    return result;
}

// The row numbers of "Linha NNNN" in a page's text, in reading order.
QList<int> rowNumbers(const QString& page) {
    QList<int> numbers;
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression pattern(QStringLiteral("Linha (\\d{4})"));
    for (auto it = pattern.globalMatch(page); it.hasNext();) {
        numbers << it.next().captured(1).toInt();
    }
    return numbers;
}

TEST(PdfEngine, TableFlowsAcrossPagesWithItsHeaderRepeatedAndEveryRowOnce) {
    pdf::Document doc = numberedDocument();
    doc.body << pdf::text(QStringLiteral("Carteira"), {.size = 20, .bold = true},
                          pdf::Align::Center)
             << pdf::table({QStringLiteral("Referência"), QStringLiteral("Montante")}, rows(150));
    const QByteArray bytes = pdf::render(doc);

    const QStringList pages = pdfPageTexts(bytes);
    ASSERT_GE(pages.size(), 3);
    EXPECT_EQ(pdf::pageCount(doc), pages.size());
    QList<int> seen;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].toStdString());
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Relatório de teste")));
        EXPECT_TRUE(
            pages[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages.size())));
        // The header row must repeat exactly once per page and stand above that page's first row.
        EXPECT_EQ(pages[i].count(QStringLiteral("Referência")), 1);
        EXPECT_LT(pages[i].indexOf(QStringLiteral("Referência")),
                  pages[i].indexOf(QStringLiteral("Linha ")));
        seen << rowNumbers(pages[i]);
    }
    QList<int> expected;
    for (int i = 1; i <= 150; ++i) {
        expected << i;
    }
    // Comparing the page-by-page sequence with 1 to 150 in order catches rows that were lost,
    // duplicated or reordered at page breaks.
    EXPECT_EQ(seen, expected);
}

TEST(PdfEngine, HeaderRowIsNeverLeftAloneAtTheFootOfAPage) {
    // No header or footer: the body has the page minus the margins, 765.89 pt. About 25 pt are
    // left after the filler: room for the 17-pt header row, not for it and the first row.
    pdf::Document doc;
    // A4 is 841.89 pt tall; minus two 38-pt margins the body is 765.89 pt. After a 740-pt gap,
    // 25.89 pt remain.
    doc.body << pdf::gap(740)
             << pdf::table({QStringLiteral("Referência"), QStringLiteral("Montante")}, rows(3));
    const QStringList pages = pdfPageTexts(pdf::render(doc));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Referência")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Referência")));
    EXPECT_EQ(rowNumbers(pages[1]), (QList<int>{1, 2, 3}));

    // With room for the header and one row, the first row stays with the header on page 1.
    doc.body.first() = pdf::gap(725);
    const QStringList split = pdfPageTexts(pdf::render(doc));
    ASSERT_EQ(split.size(), 2);
    EXPECT_EQ(rowNumbers(split[0]), (QList<int>{1}));
    EXPECT_TRUE(split[1].contains(QStringLiteral("Referência")));
    EXPECT_EQ(rowNumbers(split[1]), (QList<int>{2, 3}));
}

TEST(PdfEngine, KeepTogetherMovesABlockWholeWhileAColumnBreaksBetweenItsChildren) {
    const auto paragraphs = [] {
        QList<pdf::Block> lines;
        for (int i = 1; i <= 8; ++i) {
            lines << pdf::text(QStringLiteral("Parágrafo %1").arg(i));
        }
        return lines;
    };
    // The same eight paragraphs follow a 650-pt gap, leaving room on page 1 for only some of them.
    // `whole` chooses between a plain column and one wrapped in `keepTogether`.
    const auto build = [&](bool whole) {
        pdf::Document doc = numberedDocument();
        doc.body << pdf::gap(650);
        const pdf::Block block = pdf::column(paragraphs());
        doc.body << (whole ? pdf::keepTogether(block) : block);
        return pdfPageTexts(pdf::render(doc));
    };
    const QStringList split = build(false);
    ASSERT_EQ(split.size(), 2);
    EXPECT_TRUE(split[0].contains(QStringLiteral("Parágrafo 1")));
    EXPECT_TRUE(split[1].contains(QStringLiteral("Parágrafo 8")));
    // The first paragraph must not be repeated on the second page.
    EXPECT_FALSE(split[1].contains(QStringLiteral("Parágrafo 1\n")));

    const QStringList whole = build(true);
    ASSERT_EQ(whole.size(), 2);
    // Wrapped in `keepTogether`, the column leaves page 1 with no paragraph at all and moves
    // entirely to page 2.
    EXPECT_FALSE(whole[0].contains(QStringLiteral("Parágrafo")));
    for (int i = 1; i <= 8; ++i) {
        EXPECT_TRUE(whole[1].contains(QStringLiteral("Parágrafo %1").arg(i)));
    }
}

TEST(PdfEngine, LongTextWrapsAndBreaksBetweenLines) {
    pdf::Document doc = numberedDocument();
    QStringList words;
    // 1500 words are more than one page holds, so the text must wrap into lines and break between
    // pages.
    for (int i = 1; i <= 1500; ++i) {
        words << QStringLiteral("palavra%1").arg(i);
    }
    doc.body << pdf::text(words.join(QLatin1Char(' ')));
    const QStringList pages = pdfPageTexts(pdf::render(doc));
    ASSERT_GE(pages.size(), 2);
    const QString all = pages.join(QLatin1Char(' ')).simplified();
    qsizetype at = 0;
    // Every 37th word is sampled, up to word 1481, and each must appear after the previous one.
    // The trailing space keeps "palavra1" from matching "palavra10" and similar, and the collapsed
    // whitespace joins lines and pages into one string.
    for (int i = 1; i <= 1500; i += 37) {
        const qsizetype next = all.indexOf(QStringLiteral("palavra%1 ").arg(i), at);
        // A missing word makes `indexOf` return −1, which fails this check as well.
        ASSERT_GE(next, at) << "word " << i << " missing or out of order";
        at = next;
    }
}

TEST(PdfEngine, LandscapePagesAreWiderThanTall) {
    pdf::Document doc = numberedDocument();
    doc.theme.format = pdf::PageFormat::a4Landscape();
    doc.body << pdf::text(QStringLiteral("Largo"));
    const QString info = pdfTool(QStringLiteral("pdfinfo"), pdf::render(doc));
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const auto match = size.match(info);
    ASSERT_TRUE(match.hasMatch()) << info.toStdString();
    // A4 landscape is 841.89 pt wide and 595.28 pt tall.
    EXPECT_NEAR(match.captured(1).toDouble(), 841.89, 1.0);
    EXPECT_NEAR(match.captured(2).toDouble(), 595.28, 1.0);
}

// The font rows of pdffonts (below its two heading lines).
QStringList fontRows(const QByteArray& bytes) {
    return pdfTool(QStringLiteral("pdffonts"), bytes)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .mid(2);
}

TEST(PdfEngine, RichTextRowsStacksAndOnlyTheShippedFontEmbedded) {
    pdf::Document doc = numberedDocument();
    // Unlike `spans`, `richText` reads the bold and italic tags as styling, so the extracted text
    // has no tags. The row's middle item is an empty gap with weight 1 that takes the spare width
    // and pushes the second text to the right edge. The stack places one child at the right,
    // vertically centred, in a 200×60 box.
    doc.body << pdf::richText(
                    QStringLiteral("O cliente <b>declara</b> ter recebido <i>informação</i>."))
             << pdf::row({pdf::text(QStringLiteral("Esquerda")), pdf::RowItem(pdf::gap(0), 1),
                          pdf::text(QStringLiteral("Direita"))})
             << pdf::stack(
                    QSizeF(200, 60),
                    {{pdf::text(QStringLiteral("Carimbo")), Qt::AlignRight | Qt::AlignVCenter, {}}})
             << pdf::text(QStringLiteral("Itálico e negrito"), {.bold = true, .italic = true});
    const QByteArray bytes = pdf::render(doc);
    const QString text = pdfPageTexts(bytes).join(QString());
    EXPECT_TRUE(text.contains(QStringLiteral("O cliente declara ter recebido informação.")));
    // Extraction renders the pushed-apart texts as at least 20 blank characters between them.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("Esquerda\\s{20,}Direita")).match(text).hasMatch());
    EXPECT_TRUE(text.contains(QStringLiteral("Carimbo")));

    // Whatever sans serif the machine would serve, every face is the shipped one, embedded.
    const QStringList rows = fontRows(bytes);
    QSet<QString> faces;
    for (const QString& row : rows) {
        // Drops the subset prefix before "+" from the font name column.
        const QString name = row.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('+'), -1);
        faces.insert(name);
        EXPECT_TRUE(name.startsWith(QStringLiteral("LiberationSans"))) << row.toStdString();
        EXPECT_TRUE(row.contains(QStringLiteral(" yes "))) << "not embedded: " << row.toStdString();
    }
    // Plain, bold, italic and bold-italic text each appear in the body, so exactly these four
    // faces must be present.
    EXPECT_EQ(faces, (QSet<QString>{QStringLiteral("LiberationSans"),
                                    QStringLiteral("LiberationSans-Bold"),
                                    QStringLiteral("LiberationSans-Italic"),
                                    QStringLiteral("LiberationSans-BoldItalic")}));
    EXPECT_EQ(pdf::documentFontFamily(), QStringLiteral("Liberation Sans"));
}

TEST(PdfEngine, HelveticaAskedByACallerIsTheShippedFont) {
    pdf::Document doc = numberedDocument();
    // A caller asking for the "Helvetica" family still gets the shipped font.
    doc.body << pdf::text(QStringLiteral("Contrato de crédito"),
                          {.family = QStringLiteral("Helvetica")})
             << pdf::table({QStringLiteral("Cliente")}, {{QStringLiteral("Ana")}});
    const QByteArray bytes = pdf::render(doc);
    for (const QString& row : fontRows(bytes)) {
        EXPECT_TRUE(row.section(QLatin1Char(' '), 0, 0).contains(QStringLiteral("LiberationSans")))
            << row.toStdString();
    }
    // The same words measure alike under either name.
    pdf::Document plain = numberedDocument();
    plain.body << pdf::text(QStringLiteral("Contrato de crédito"))
               << pdf::table({QStringLiteral("Cliente")}, {{QStringLiteral("Ana")}});
    // Identical extracted text under both family names shows the layout measured the words alike.
    EXPECT_EQ(pdfPageTexts(pdf::render(plain)), pdfPageTexts(bytes));
}

TEST(PdfEngine, ImageFromBytesIsDrawnWithItsOpacityAndStoredOnce) {
    pdf::Document doc = numberedDocument();
    // The background callback runs for each page, drawing the red square at half opacity in a
    // 300×300 box.
    doc.theme.background = [](const pdf::PageContext&) {
        return pdf::image(redSquare(), QSizeF(300, 300), 0.5);
    };
    // The 900-pt gap exceeds the body height, so "fim" goes to page 2. That gives two background
    // draws plus one body image.
    doc.body << pdf::image(redSquare(), QSizeF(100, 50)) << pdf::gap(900)
             << pdf::text(QStringLiteral("fim"));
    const QByteArray bytes = pdf::render(doc);
    ASSERT_EQ(pdfPageCount(bytes), 2);

    // One picture object, drawn three times.
    const QStringList images =
        pdfTool(QStringLiteral("pdfimages"), bytes, {QStringLiteral("-list")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .mid(2);
    // Three draws list as three entries. The square has no alpha channel, so there are no
    // soft-mask entries.
    EXPECT_EQ(images.size(), 3);
    QSet<QString> objects;
    for (const QString& line : images) {
        // Columns 10 and 11 of the listing hold the PDF object number and generation; one distinct
        // pair means a single stored picture.
        objects.insert(line.simplified().section(QLatin1Char(' '), 10, 11));
    }
    EXPECT_EQ(objects.size(), 1);

    const QString png = screenshotDirectory() + QStringLiteral("/pdf_engine_images.png");
    ASSERT_TRUE(renderPdfPage(bytes, 1, png, 72));
    const QImage page(png);
    // The background square at half opacity is pink; the body image (50 pt high, fit: a 50 pt
    // square in the middle of its 100 pt box) is full red.
    const QColor middle = page.pixelColor(page.width() / 2, page.height() / 2);
    // Half-opacity red over white keeps red at 255 and brings green and blue to about 128.
    EXPECT_GE(middle.red(), 250);
    EXPECT_NEAR(middle.green(), 128, 4);
    EXPECT_NEAR(middle.blue(), 128, 4);
    // The body image sits in a 100-pt-wide box starting at x = 38. The 50-pt square fitted into
    // its middle spans x = 63 to 113, so x = 88 is its centre column.
    const QColor body = page.pixelColor(38 + 50, 38 + 40); // below the header line
    EXPECT_GE(body.red(), 250);
    EXPECT_LE(body.green(), 4);
    EXPECT_LE(body.blue(), 4);
}

} // namespace
