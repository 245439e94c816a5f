/*
 * Checks that the institution frame puts the institution's identity on generated PDFs. The
 * identity covers names, licence line, header and footer text, page numbers, a watermark, a
 * first-page logo, titles and a signature block. Each test builds settings from `defaultSettings`
 * plus overrides and wraps them with `frameOver`. It appends the frame's blocks to the document
 * body, renders with `pdf::render`, and inspects the bytes through extracted page text, the
 * `pdfimages` listing or pixels of a rasterised page. The fixture pins `Clock` before each test
 * and resets it afterwards, so the printed signature date is fixed. The static helpers `value` and
 * `primaryColor` are tested directly for how they normalise raw settings.
 */
#include "services/pdf/institution_document.h"

#include "core/domain/clock.h"
#include "core/domain/failures.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/settings_test_images.h"
#include "support/pdf_tools.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace {

// Builds the record shape that `institutionAsset` decodes: a file name plus the image bytes as
// base64 text under "data". The identity tests show that a record without "data", or with data
// that is not base64, yields no image.
Json asset(const QByteArray& png, const char* name) {
    return Json{{"name", name}, {"data", png.toBase64().toStdString()}};
}

// An institution with every identity element filled in.
Json institution() {
    // Starts from the schema defaults so that keys not set here keep their default values; later
    // tests erase or override single keys of this result.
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
    // Fills the second entry of "signers". The signature test shows this entry, not the top-level
    // "signer" keys, is what a "Recibo" prints.
    settings["signers"][1]["name"] = "Joana Sitoe";
    settings["signers"][1]["position"] = "Directora financeira";
    return settings;
}

// The settings are shared as an immutable JSON. The second argument is the fallback logo, in the
// same green that `primaryColor` falls back to. The logo test shows it is drawn when the settings
// carry no logo.
InstitutionDocument frameOver(const Json& settings) {
    return InstitutionDocument(std::make_shared<const Json>(settings),
                               testLogo(QColor(0x2E, 0x7D, 0x32)));
}

// References are zero-padded to four digits (row 7 becomes "CRE-2026-0007"), so the pattern
// "CRE-2026-\d{4}" matches each row exactly once.
QList<pdf::TableRow> loanRows(int count) {
    QList<pdf::TableRow> rows;
    for (int i = 1; i <= count; ++i) {
        rows << pdf::TableRow{QStringLiteral("CRE-2026-%1").arg(i, 4, 10, QLatin1Char('0')),
                              QStringLiteral("Cliente número %1").arg(i),
                              QStringLiteral("15/03/2026"), QStringLiteral("%1.250,00 MZN").arg(i)};
    }
    return rows;
}

class InstitutionDocumentTest : public ::testing::Test {
protected:
    // The pinned time makes the place-and-date line of the signature predictable. `TearDown`
    // unpins it so later tests see the real clock again.
    void SetUp() override { Clock::pin(QDateTime(QDate(2026, 3, 5), QTime(10, 0))); }
    void TearDown() override { Clock::reset(); }
};

TEST_F(InstitutionDocumentTest, MultiPageDocumentCarriesTheFrameOnEveryPage) {
    const InstitutionDocument frame = frameOver(institution());
    pdf::Document doc = frame.document();
    doc.body << frame.title(QStringLiteral("Mapa da carteira"), QStringLiteral("Março de 2026"))
             << frame.information({QStringLiteral("Agência: Sede"),
                                   QStringLiteral("Período: Março 2026"),
                                   QStringLiteral("Moeda: MZN")})
             << pdf::gap(12)
             << frame.table({QStringLiteral("Referência"), QStringLiteral("Cliente"),
                             QStringLiteral("Vencimento"), QStringLiteral("Saldo")},
                            loanRows(120))
             << frame.signature(QStringLiteral("Recibo"));
    // 120 rows under a title, an information block and a signature cannot fit on one page, so this
    // render must paginate.
    const QByteArray bytes = pdf::render(doc);

    const QStringList pages = pdfPageTexts(bytes);
    const int count = int(pages.size());
    ASSERT_GE(count, 3);
    // Cross-checks the page count found by text extraction against the PDF's own page count, so no
    // page is missed by the loop below.
    EXPECT_EQ(pdfPageCount(bytes), count);
    int rowsSeen = 0;
    for (int i = 0; i < count; ++i) {
        const QString& page = pages[i];
        SCOPED_TRACE(page.toStdString());
        EXPECT_TRUE(page.contains(QStringLiteral("Banco Exemplo de Microcrédito, SA")));
        EXPECT_TRUE(page.contains(QStringLiteral("NUIT 400123456 | Licença BM 12/2024")));
        EXPECT_TRUE(page.contains(QStringLiteral("Av. 24 de Julho, 1234 · Maputo")));
        EXPECT_TRUE(page.contains(QStringLiteral("Documento processado por computador")));
        // The footer numbers each page against the final total, so the frame must know the page
        // count only after layout is complete.
        EXPECT_TRUE(page.contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(count)));
        // Summing matches over all pages makes a row printed twice or lost at a page break change
        // the total of 120.
        rowsSeen += int(page.count(QRegularExpression(QStringLiteral("CRE-2026-\\d{4}"))));
        const bool holdsRows = page.contains(QStringLiteral("CRE-2026-"));
        // The table's header row stands above its rows on every page the table reaches.
        if (holdsRows) {
            // A page that holds rows must start its table text with the repeated header, before
            // the first reference.
            const qsizetype header = page.indexOf(QStringLiteral("Referência"));
            ASSERT_GE(header, 0);
            EXPECT_LT(header, page.indexOf(QStringLiteral("CRE-2026-")));
            EXPECT_TRUE(page.contains(QStringLiteral("Vencimento")));
        }
    }
    EXPECT_EQ(rowsSeen, 120);
    // The title text is printed in upper case, while the subtitle keeps its given case.
    EXPECT_TRUE(pages.first().contains(QStringLiteral("MAPA DA CARTEIRA")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Março de 2026")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Joana Sitoe")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Directora financeira")));
    // The place, a comma and the pinned date without zero padding appear in the signature block,
    // which closes the document on its last page.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Maputo, 5/3/2026")));

    // Saves the first and last pages at 90 dpi as images for visual inspection; the asserts only
    // require that rendering succeeded.
    const QString png = screenshotDirectory() + QStringLiteral("/institution_document_p1.png");
    ASSERT_TRUE(renderPdfPage(bytes, 1, png, 90));
    ASSERT_TRUE(renderPdfPage(
        bytes, count, screenshotDirectory() + QStringLiteral("/institution_document_last.png"),
        90));
}

// The first page of a short framed document, at 72 dpi (one pixel per point).
QImage firstPage(const Json& settings, const char* name) {
    // Returns the first page rasterised at 72 dpi so that pixel coordinates equal PDF points. A
    // one-word section title keeps the body to a single page.
    const InstitutionDocument frame = frameOver(settings);
    pdf::Document doc = frame.document();
    doc.body << frame.sectionTitle(QStringLiteral("Teste"));
    const QString png = screenshotDirectory() + QStringLiteral("/") + QString::fromLatin1(name) +
                        QStringLiteral(".png");
    // `EXPECT` rather than `ASSERT` because this helper returns a value; a failed render still
    // yields a null image, and the caller's pixel checks then fail.
    EXPECT_TRUE(renderPdfPage(pdf::render(doc), 1, png, 72));
    return QImage(png);
}

bool white(const QColor& colour) {
    // A threshold just under 255 treats anti-aliased near-white as white.
    return colour.red() > 252 && colour.green() > 252 && colour.blue() > 252;
}

TEST_F(InstitutionDocumentTest, WatermarkFollowsTheDocumentSettings) {
    Json settings = institution();
    // Removing both keys exercises the defaults the frame applies when they are absent.
    settings.erase("watermarkOpacity");
    settings.erase("watermarkSize");
    QImage page = firstPage(settings, "watermark_default");
    // The near sample lies 40 pt left of centre and the far one 150 pt left. Both lie inside a
    // 344-pt-wide mark centred on the page, since its half width is 172 pt.
    const QPoint centre(page.width() / 2, page.height() / 2);
    // 6 % of the blue logo over white, 344 pt wide.
    const QColor near = page.pixelColor(centre + QPoint(-40, 40));
    const QColor far = page.pixelColor(centre + QPoint(-150, 40));
    // For a logo with no red channel at opacity p over white, red is 255·(1 − p): 6 % gives about
    // 240, matching this expectation.
    EXPECT_NEAR(near.red(), 240, 3);
    EXPECT_NEAR(near.green(), 247, 3);
    // Equal colours at both samples show the default-sized mark covers the far point too.
    EXPECT_EQ(far, near);

    // The smaller size keeps the near point inside the mark but leaves the far point on plain
    // white. The non-numeric opacity "muito" falls back to the default, since red stays near 240.
    settings["watermarkSize"] = 100;
    settings["watermarkOpacity"] = "muito";
    page = firstPage(settings, "watermark_small");
    EXPECT_NEAR(page.pixelColor(centre + QPoint(-40, 40)).red(), 240, 3);
    EXPECT_TRUE(white(page.pixelColor(centre + QPoint(-150, 40))));

    settings["watermarkOpacity"] = 15;
    page = firstPage(settings, "watermark_strong");
    // 15 % gives 255·0.85 ≈ 217.
    EXPECT_NEAR(page.pixelColor(centre + QPoint(-40, 40)).red(), 217, 3);

    // A real `false`, the string "true" and null each turn the watermark off. A string is not read
    // as a boolean, and null does not fall back to the default.
    for (const Json& off : {Json(false), Json("true"), Json()}) {
        settings["watermarkDocuments"] = off;
        page = firstPage(settings, "watermark_off");
        EXPECT_TRUE(white(page.pixelColor(centre + QPoint(-40, 40)))) << off.dump();
    }
}

TEST_F(InstitutionDocumentTest, LogoHeadsTheFirstPageOnlyAndFallsBackToTheApplicationLogo) {
    Json settings = institution();
    // With the watermark off, the watermark is not drawn on every page, so the only images left to
    // count are the header's.
    settings["watermarkDocuments"] = false;
    const InstitutionDocument frame = frameOver(settings);
    pdf::Document doc = frame.document();
    // 90 rows make the document span at least three pages, so later pages can be checked for the
    // absence of the logo.
    doc.body << frame.table({QStringLiteral("N.º")}, loanRows(90));
    const QByteArray bytes = pdf::render(doc);
    const int pages = pdfPageCount(bytes);
    ASSERT_GE(pages, 3);
    QList<int> imagePages;
    const QStringList lines = pdfTool(QStringLiteral("pdfimages"), bytes, {QStringLiteral("-list")})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The `pdfimages -list` output begins with two heading lines. Its first column is the page and
    // its third the type; only "image" entries are kept, so a transparent picture's soft mask is
    // not counted as a second image.
    for (const QString& line : lines.mid(2)) {
        const QString simple = line.simplified();
        if (simple.section(QLatin1Char(' '), 2, 2) == QLatin1String("image")) { // not its soft mask
            imagePages << simple.section(QLatin1Char(' '), 0, 0).toInt();
        }
    }
    // Exactly one image on page 1 means the header logo is drawn on the first page alone. The
    // stamp and signature assets are never drawn because the body has no signature block.
    EXPECT_EQ(imagePages, QList<int>{1});
    // The later pages keep the legal name, licence line and header text.
    const QStringList texts = pdfPageTexts(bytes);
    EXPECT_TRUE(texts[2].contains(QStringLiteral("NUIT 400123456 | Licença BM 12/2024")));

    // Header logo: the settings' blue logo, else the green application logo.
    const QPoint logoPoint(595 / 2 - 25, 38 + 35 + 20);
    QImage page = firstPage(settings, "logo_settings");
    EXPECT_GT(page.pixelColor(logoPoint).blue(), 200);
    EXPECT_LT(page.pixelColor(logoPoint).red(), 60);
    // With the settings logo removed, the same point must show the green fallback logo passed to
    // `frameOver`.
    settings["assets"].erase("logo");
    page = firstPage(settings, "logo_fallback");
    EXPECT_GT(page.pixelColor(logoPoint).green(), 100);
    EXPECT_LT(page.pixelColor(logoPoint).blue(), 80);
}

TEST_F(InstitutionDocumentTest, EmptyLegalNamePrintsTwoDashes) {
    Json settings = institution();
    // A legal name of blanks only counts as empty.
    settings["legalName"] = "  ";
    const InstitutionDocument frame = frameOver(settings);
    pdf::Document doc = frame.document();
    doc.body << frame.sectionTitle(QStringLiteral("Teste"));
    const QString page = pdfPageTexts(pdf::render(doc)).value(0);
    // The multiline anchors require a line that holds nothing but the two dashes, so dashes inside
    // another text do not satisfy the check.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\s*--\\s*$"), QRegularExpression::MultilineOption)
            .match(page)
            .hasMatch())
        << page.toStdString();
}

TEST(InstitutionDocument, ValuePrintsTwoDashesForNothing) {
    for (const Json& empty :
         {Json(), Json(""), Json("   "), Json("NULL"), Json("\u2014"), Json("\uFFFD")}) {
        // Null, the empty string, blanks, the text "NULL", a lone dash character and the
        // replacement character all print as two dashes.
        EXPECT_EQ(InstitutionDocument::value(empty), QStringLiteral("--")) << empty.dump();
    }
    EXPECT_EQ(InstitutionDocument::value(Json("  Maputo ")), QStringLiteral("Maputo"));
    // Zero and `false` are printed as text, so a value is not treated as empty just because it is
    // falsy.
    EXPECT_EQ(InstitutionDocument::value(Json(0)), QStringLiteral("0"));
    EXPECT_EQ(InstitutionDocument::value(Json(false)), QStringLiteral("false"));
}

TEST(InstitutionDocument, PrimaryColourReadsHexOrFallsBack) {
    // An 8-digit value is read with its first byte as alpha, so "FF007AFF" gives the same colour
    // as "#007AFF". An unknown name or null yields the green fallback.
    const std::pair<Json, QColor> cases[] = {{Json("#007AFF"), QColor(0x00, 0x7A, 0xFF)},
                                             {Json("FF007AFF"), QColor(0x00, 0x7A, 0xFF)},
                                             {Json("azul"), QColor(0x2E, 0x7D, 0x32)},
                                             {Json(), QColor(0x2E, 0x7D, 0x32)}};
    for (const auto& [value, colour] : cases) {
        Json settings = defaultSettings();
        settings["primaryColor"] = value;
        EXPECT_EQ(frameOver(settings).primaryColor(), colour) << value.dump();
    }
}

TEST_F(InstitutionDocumentTest, SignatureNamesTheSignerOfTheDocumentType) {
    Json settings = institution();
    // These top-level keys are set alongside the per-type signer entry, to show which one each
    // document type prints.
    settings["signer"] = "Carlos Mondlane";
    settings["signerRole"] = "Administrador";
    const auto signed_ = [&](const QString& type) {
        const InstitutionDocument frame = frameOver(settings);
        pdf::Document doc = frame.document();
        doc.body << frame.signature(type);
        return pdfPageTexts(pdf::render(doc)).value(0);
    };
    // For "Recibo" the signer from the "signers" list wins over the top-level keys.
    QString page = signed_(QStringLiteral("Recibo"));
    EXPECT_TRUE(page.contains(QStringLiteral("Joana Sitoe")));
    EXPECT_TRUE(page.contains(QStringLiteral("Directora financeira")));
    EXPECT_TRUE(page.contains(QStringLiteral("Maputo, 5/3/2026")));

    // With the date hidden, the place is printed alone, without its comma; the separator goes with
    // the date.
    settings["showDate"] = false;
    settings["documentPlace"] = "Beira";
    page = signed_(QStringLiteral("Carta para BM"));
    EXPECT_TRUE(page.contains(QStringLiteral("Carlos Mondlane")));
    EXPECT_TRUE(page.contains(QStringLiteral("Administrador")));
    EXPECT_TRUE(page.contains(QStringLiteral("Beira")));
    EXPECT_FALSE(page.contains(QStringLiteral("Beira,")));
}

TEST_F(InstitutionDocumentTest, TitleShowsASubtitleOnlyWhenItHasText) {
    const InstitutionDocument frame = frameOver(institution());
    pdf::Document doc = frame.document();
    // A subtitle of blanks counts as no subtitle; only the upper-cased title is checked here.
    doc.body << frame.title(QStringLiteral("Confissão de dívida"), QStringLiteral("   "));
    const QByteArray blank = pdf::render(doc);
    EXPECT_TRUE(pdfPageTexts(blank).value(0).contains(QStringLiteral("CONFISSÃO DE DÍVIDA")));
    // Replaces the whole body with a single title carrying a real subtitle.
    doc.body = {frame.title(QStringLiteral("Confissão de dívida"), QStringLiteral("Anexo I"))};
    EXPECT_TRUE(pdfPageTexts(pdf::render(doc)).value(0).contains(QStringLiteral("Anexo I")));
}

TEST_F(InstitutionDocumentTest, PreviewIsAOnePageDemonstration) {
    Json settings = institution();
    // Mark scales are percentages limited to 50–250 (the identity tests map 30 to 0.5 and 300 to
    // 2.5). Both values here therefore sit exactly at the limits.
    settings["signatureScale"] = 250;
    settings["stampScale"] = 50;
    const QByteArray bytes = frameOver(settings).preview(QStringLiteral("Contrato"));
    const QStringList pages = pdfPageTexts(bytes);
    ASSERT_EQ(pages.size(), 1);
    // Collapsing whitespace lets sentences that the layout wrapped across lines match as one
    // string.
    const QString text = pages[0].simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("CONTRATO INSTITUCIONAL")));
    EXPECT_TRUE(text.contains(QStringLiteral("PRÉ-VISUALIZAÇÃO - DOCUMENTO DE DEMONSTRAÇÃO")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("Documento emitido por Banco Exemplo de Microcrédito, SA para ") +
        InstitutionDocument::sampleClientName() +
        QStringLiteral(". Referência: CRE-2026-MPT-000304.")));
    EXPECT_TRUE(
        text.contains(InstitutionDocument::sampleClientName() + QStringLiteral(" / 123456789")));
    EXPECT_TRUE(text.contains(QStringLiteral("3% por mês / 6 meses")));
    EXPECT_TRUE(text.contains(QStringLiteral("Conserve este documento.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
    ASSERT_TRUE(renderPdfPage(
        bytes, 1, screenshotDirectory() + QStringLiteral("/institution_preview_contrato.png"), 90));

    // Asking for a preview of this document type throws `ArgumentError` instead of producing a
    // PDF.
    EXPECT_THROW(frameOver(settings).preview(QStringLiteral("Carta para BM")), ArgumentError);
}

TEST(InstitutionDocument, CreateNeedsTheApplicationLogo) {
    // Without the resource the frame cannot be made; with explicit bytes it can.
    if (QFile::exists(QString::fromLatin1(builtInLogoResource))) {
        // Whether the built-in logo resource is present decides which branch runs, so the test
        // holds in builds with or without it.
        EXPECT_FALSE(InstitutionDocument::create().fallbackLogo().isEmpty());
    } else {
        EXPECT_THROW(InstitutionDocument::create(), StateError);
    }
}

} // namespace
