/*
 * Renders small two-page documents and reads them back through pdfinfo and the page-text helpers,
 * to check that title, author and creator reach the information dictionary and the XMP metadata
 * while the file stays readable. Further cases fix the exact byte form pdfTextString gives a text
 * string, and check that withDocumentInformation returns unfinished bytes untouched.
 */
#include "services/pdf/pdf.h"
#include "services/pdf/pdf_information.h"

#include "support/pdf_tools.h"

#include <gtest/gtest.h>

namespace {

// The page break splits the body into two pages, and the footer prints each page's number and the
// page count, so a correct file shows "Página 2 de 2" on its second page and pdfinfo reports two
// pages.
pdf::Document twoPages(const QString& title, const QString& author, const QString& creator) {
    pdf::Document doc;
    doc.title = title;
    doc.author = author;
    doc.creator = creator;
    doc.footer = [](const pdf::PageContext& page) {
        return pdf::text(QStringLiteral("Página %1 de %2").arg(page.pageNumber).arg(page.pageCount),
                         {.size = 8}, pdf::Align::Center);
    };
    doc.body << pdf::text(QStringLiteral("Primeira parte")) << pdf::pageBreak()
             << pdf::text(QStringLiteral("Anexo"));
    return doc;
}

} // namespace

// Readers built on the information dictionary (pdfinfo and the viewers over it) list the title,
// the author and the creator, whatever characters the names hold, and the file still reads.
TEST(PdfInformation, TitleAuthorAndCreatorReachTheInformationDictionary) {
    const struct {
        const char* title;
        const char* author;
        const char* creator;
    } cases[] = {
        {"Contrato de concessão de crédito", "Caixa Comunitária de Crédito, SA", "Tolvenar"},
        {"Relatório (trimestral", "Crédito Rápido) Lda", "Crédito Rápido) Lda"},
        {"Nota \\ anexo", "Fundo \\(Beira\\) \\", "C:\\Programas\\"},
        {"Plain ASCII title", "Ana Tembe (Gestora)", "Tolvenar"},
        {"Кредитный договор", "Микрокредит 信用合作社 ☺ 🌍", "Тольвенар"},
        {"%%EOF trailer << /Author (x) >>", "endobj\nstartxref 0", ">> endobj"},
    };
    for (const auto& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        const QString author = QString::fromUtf8(c.author);
        const QString creator = QString::fromUtf8(c.creator);
        // Tags any failure with the case's author, the one field that differs in every case.
        SCOPED_TRACE(author.toStdString());
        const QByteArray bytes = pdf::render(twoPages(title, author, creator));
        const PdfInformation info = pdfInformation(bytes);
        // A non-empty problem means the file could not be read, and every field check below would
        // then fail for that same reason, so the case stops here.
        ASSERT_EQ(info.problem, QString());
        EXPECT_EQ(info.fields.value(QStringLiteral("Title")), title);
        // A line feed is no part of a line pdfinfo prints: compare what stands before it.
        EXPECT_EQ(info.fields.value(QStringLiteral("Author")),
                  author.section(QLatin1Char('\n'), 0, 0));
        EXPECT_EQ(info.fields.value(QStringLiteral("Creator")), creator);
        EXPECT_EQ(info.fields.value(QStringLiteral("Pages")), QStringLiteral("2"));
        // What the writer put there itself stays.
        EXPECT_FALSE(info.fields.value(QStringLiteral("Producer")).isEmpty());
        EXPECT_FALSE(info.fields.value(QStringLiteral("CreationDate")).isEmpty());
        // Reading the page text back shows the added metadata left the page content readable.
        const QStringList pages = pdfPageTexts(bytes);
        ASSERT_EQ(pages.size(), 2);
        EXPECT_TRUE(pages[0].contains(QStringLiteral("Primeira parte")));
        EXPECT_TRUE(pages[1].contains(QStringLiteral("Página 2 de 2")));
        // The XMP metadata says the same.
        const QString meta = pdfTool(QStringLiteral("pdfinfo"), bytes, {QStringLiteral("-meta")});
        // CreatorTool sits in an XML attribute, so the creator is compared in escaped form: the
        // last case's creator ">> endobj" must appear as "&gt;&gt; endobj".
        EXPECT_TRUE(meta.contains(QStringLiteral("xmp:CreatorTool=\"") + creator.toHtmlEscaped() +
                                  QLatin1Char('"')))
            << meta.toStdString();
    }
}

// An empty title and author are not written as empty entries: Author is absent from what pdfinfo
// lists, while the non-empty creator beside them still arrives.
TEST(PdfInformation, EmptyValuesAreLeftOut) {
    const QByteArray bytes =
        pdf::render(twoPages(QString(), QString(), QStringLiteral("Tolvenar")));
    const PdfInformation info = pdfInformation(bytes);
    ASSERT_EQ(info.problem, QString());
    EXPECT_FALSE(info.fields.contains(QStringLiteral("Author")));
    EXPECT_EQ(info.fields.value(QStringLiteral("Creator")), QStringLiteral("Tolvenar"));
}

// In the ASCII cases without a line feed, the text goes between parentheses with (, ) and
// backslash escaped; the other cases, the line feed included, become a hex string of UTF-16 code
// units after FEFF, so the last case's character takes the surrogate pair D83C DF0D.
TEST(PdfInformation, TextStringsAreEscapedOrWrittenAsUtf16) {
    const std::pair<const char*, const char*> cases[] = {
        {"Tolvenar", "(Tolvenar)"},
        {"a (b) c", "(a \\(b\\) c)"},
        {"x)\\", "(x\\)\\\\)"},
        {"", "()"},
        {"é", "<FEFF00E9>"},
        {"a\nb", "<FEFF0061000A0062>"},
        {"\xF0\x9F\x8C\x8D", "<FEFFD83CDF0D>"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(pdf::pdfTextString(QString::fromUtf8(text)), QByteArray(expected)) << text;
    }
}

// Bytes that lack a trailer get no information dictionary, and the function returns them byte for
// byte.
TEST(PdfInformation, BytesWithoutATrailerStayAsTheyAre) {
    const QByteArray bytes("%PDF-1.4\nnot a finished document");
    EXPECT_EQ(pdf::withDocumentInformation(
                  bytes, {QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("C")}),
              bytes);
}
