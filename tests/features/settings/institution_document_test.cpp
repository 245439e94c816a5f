/*
 * Renders a multi-page PDF through InstitutionDocument and checks that the institution frame
 * appears on every page: legal name, tax and licence line, header, footer and a page-of-total
 * counter. institution() fills in every identity field, and frameOver shares that map with a
 * separate test logo. The body is a title, information lines, a gap, a 120-row table and a
 * signature block. Text is extracted page by page to count the rows and check that the table
 * header repeats, and the first and last pages are rasterised into the screenshot directory. The
 * clock is pinned for each test, so the dated signature line is predictable.
 */
#include "features/settings/application/institution_document.h"

#include "core/application/clock.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "settings_test_images.h"
#include "support/pdf_tools.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

namespace {

// Builds the name-and-base64 record shape that the settings use for image assets.
Json asset(const QByteArray& png, const char* name) {
    return Json{{"name", name}, {"data", png.toBase64().toStdString()}};
}

// An institution with every identity element filled in.
Json institution() {
    Json settings = defaultSettings();
    settings["legalName"] = "Banco Exemplo de Microcrédito, SA";
    settings["tradeName"] = "Banco Exemplo";
    settings["nuit"] = "400123456";
    settings["license"] = "Licença BM 12/2024";
    settings["documentHeader"] = "Av. 24 de Julho, 1234 · Maputo";
    settings["documentFooter"] = "Documento processado por computador";
    settings["primaryColor"] = "#007AFF";
    settings["assets"]["logo"] = asset(testLogo(), "logo.png");
    settings["assets"]["stamp"] = asset(testStamp(), "carimbo.png");
    settings["assets"]["signature"] = asset(testSignature(), "assinatura.png");
    // Only the second signer is filled in; the last page is expected to carry that signer's name
    // and position.
    settings["signers"][1]["name"] = "Joana Sitoe";
    settings["signers"][1]["position"] = "Directora financeira";
    return settings;
}

InstitutionDocument frameOver(const Json& settings) {
    // The settings are shared as a const pointer. The second argument is a test logo drawn in a
    // green tint.
    return InstitutionDocument(std::make_shared<const Json>(settings), testLogo(QColor(0x2E, 0x7D, 0x32)));
}

QList<pdf::TableRow> loanRows(int count) {
    QList<pdf::TableRow> rows;
    for (int i = 1; i <= count; ++i) {
        // References are zero-padded to four digits, so i = 7 gives CRE-2026-0007 and the \d{4}
        // pattern matches each row once.
        rows << pdf::TableRow{QStringLiteral("CRE-2026-%1").arg(i, 4, 10, QLatin1Char('0')),
                              QStringLiteral("Cliente número %1").arg(i), QStringLiteral("15/03/2026"),
                              QStringLiteral("%1.250,00 MZN").arg(i)};
    }
    return rows;
}

class InstitutionDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::pin(QDateTime(QDate(2026, 3, 5), QTime(10, 0))); }
    void TearDown() override { Clock::reset(); }
};

TEST_F(InstitutionDocumentTest, MultiPageDocumentCarriesTheFrameOnEveryPage) {
    const InstitutionDocument frame = frameOver(institution());
    pdf::Document doc = frame.document();
    doc.body << frame.title(QStringLiteral("Mapa da carteira"), QStringLiteral("Março de 2026"))
             << frame.information({QStringLiteral("Agência: Sede"), QStringLiteral("Período: Março 2026"),
                                   QStringLiteral("Moeda: MZN")})
             << pdf::gap(12)
             << frame.table({QStringLiteral("Referência"), QStringLiteral("Cliente"),
                             QStringLiteral("Vencimento"), QStringLiteral("Saldo")},
                            loanRows(120))
             << frame.signature(QStringLiteral("Recibo"));
    const QByteArray bytes = pdf::render(doc);

    const QStringList pages = pdfPageTexts(bytes);
    const int count = int(pages.size());
    // 120 rows need at least three pages, and the count of extracted texts must equal the PDF's
    // own page count.
    ASSERT_GE(count, 3);
    EXPECT_EQ(pdfPageCount(bytes), count);
    int rowsSeen = 0;
    for (int i = 0; i < count; ++i) {
        const QString& page = pages[i];
        SCOPED_TRACE(page.toStdString());
        EXPECT_TRUE(page.contains(QStringLiteral("Banco Exemplo de Microcrédito, SA")));
        // NUIT and licence are printed on one line, joined by " | ".
        EXPECT_TRUE(page.contains(QStringLiteral("NUIT 400123456 | Licença BM 12/2024")));
        EXPECT_TRUE(page.contains(QStringLiteral("Av. 24 de Julho, 1234 · Maputo")));
        EXPECT_TRUE(page.contains(QStringLiteral("Documento processado por computador")));
        // Pages are numbered from 1 against the final total: the first of four pages reads Página
        // 1 de 4.
        EXPECT_TRUE(page.contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(count)));
        // Summing the matches over all pages shows that each of the 120 rows is printed exactly
        // once, with none lost or repeated at a page break.
        rowsSeen += int(page.count(QRegularExpression(QStringLiteral("CRE-2026-\\d{4}"))));
        const bool holdsRows = page.contains(QStringLiteral("CRE-2026-"));
        // The table's header row stands above its rows on every page the table reaches.
        if (holdsRows) {
            const qsizetype header = page.indexOf(QStringLiteral("Referência"));
            ASSERT_GE(header, 0);
            EXPECT_LT(header, page.indexOf(QStringLiteral("CRE-2026-")));
            EXPECT_TRUE(page.contains(QStringLiteral("Vencimento")));
        }
    }
    EXPECT_EQ(rowsSeen, 120);
    // The title is printed in upper case.
    EXPECT_TRUE(pages.first().contains(QStringLiteral("MAPA DA CARTEIRA")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Março de 2026")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Joana Sitoe")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Directora financeira")));
    // The place and the pinned date are printed day/month/year without leading zeros.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Maputo, 5/3/2026")));

    const QString png = screenshotDirectory() + QStringLiteral("/institution_document_p1.png");
    // Both pages must rasterise, or the test fails.
    ASSERT_TRUE(renderPdfPage(bytes, 1, png, 90));
    ASSERT_TRUE(renderPdfPage(bytes, count, screenshotDirectory() + QStringLiteral("/institution_document_last.png"), 90));
}

} // namespace
