/*
 * Checks the helpers that read institution identity from settings JSON: the licence line, the size
 * factor of stamp and signature marks, the names used on documents and e-mails, and decoded image
 * assets. Each case feeds blank, placeholder, malformed or missing values and checks the
 * normalised result.
 */
#include "services/pdf/institution_identity.h"

#include "features/settings/domain/settings_schema.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(InstitutionIdentity, IdentityLines) {
    Json settings = defaultSettings();
    settings["nuit"] = "400123456";
    // Placeholder words in any letter case, the text "null" and blanks all count as no licence,
    // leaving the NUIT alone.
    for (const char* pending : {"pendente", "PENDENTE", "Pendente", "null", "   "}) {
        settings["license"] = pending;
        EXPECT_EQ(licenseLine(settings), QStringLiteral("NUIT 400123456")) << pending;
    }
    settings["license"] = nullptr;
    EXPECT_EQ(licenseLine(settings), QStringLiteral("NUIT 400123456"));
    // The licence is trimmed and joined to the NUIT with " | ".
    settings["license"] = "  Licença 12/2024 ";
    EXPECT_EQ(licenseLine(settings), QStringLiteral("NUIT 400123456 | Licença 12/2024"));

    // A missing key gives a factor of 1.0.
    EXPECT_DOUBLE_EQ(institutionMarkScale(Json::object(), QStringLiteral("signatureScale")), 1.0);
    // Percent values are divided by 100 and held within 0.5–2.5: 30 rises to 0.5 and 300 drops to
    // 2.5. A numeric string is parsed ("120" gives 1.2), and an unparsable one gives 1.0.
    const std::pair<Json, double> scales[] = {
        {30, 0.5}, {300, 2.5}, {150, 1.5}, {"120", 1.2}, {"x", 1.0}};
    for (const auto& [value, factor] : scales) {
        EXPECT_DOUBLE_EQ(
            institutionMarkScale(Json{{"stampScale", value}}, QStringLiteral("stampScale")), factor)
            << value.dump();
    }
}

TEST(InstitutionIdentity, DocumentAndSenderNames) {
    Json settings = defaultSettings();
    EXPECT_EQ(institutionDocumentName(settings), QStringLiteral("Minha instituição"));
    settings["legalName"] = "  Banco Exemplo, SA ";
    EXPECT_EQ(institutionDocumentName(settings), QStringLiteral("Banco Exemplo, SA"));
    // When both the legal and the trade name are blank, both helpers fall back to the
    // application's own name.
    settings["legalName"] = "";
    settings["tradeName"] = " ";
    EXPECT_EQ(institutionDocumentName(settings), QStringLiteral("Tolvenar"));
    EXPECT_EQ(institutionEmailSenderName(settings), QStringLiteral("Tolvenar"));
    // The document name follows the legal name, while the sender name prefers the trade name once
    // it is set.
    settings["legalName"] = "Minha Instituição, Lda.";
    EXPECT_EQ(institutionDocumentName(settings), QStringLiteral("Minha Instituição, Lda."));
    settings["tradeName"] = "Banco Exemplo";
    EXPECT_EQ(institutionEmailSenderName(settings), QStringLiteral("Banco Exemplo"));
}

TEST(InstitutionIdentity, AssetsDecodeOnlyFromImageRecords) {
    // The explicit length keeps every byte. The test requires the base64 round trip to return
    // exactly these 15 bytes.
    const QByteArray png("\x89PNG\r\n\x1a\n-dados-", 15);
    Json settings = defaultSettings();
    settings["assets"]["logo"] = Json{{"name", "logo.png"}, {"data", png.toBase64().toStdString()}};
    // A record without "data", data that is not base64, a bare string in place of a record, an
    // unknown key and an empty settings object each yield no asset.
    settings["assets"]["stamp"] = Json{{"name", "carimbo.png"}};
    settings["assets"]["signature"] = Json{{"name", "assinatura.png"}, {"data", "%%%"}};
    settings["assets"]["favicon"] = "iVBORw0K";
    EXPECT_EQ(institutionAsset(settings, QStringLiteral("logo")), std::optional<QByteArray>(png));
    EXPECT_FALSE(institutionAsset(settings, QStringLiteral("stamp")));
    EXPECT_FALSE(institutionAsset(settings, QStringLiteral("signature")));
    EXPECT_FALSE(institutionAsset(settings, QStringLiteral("favicon")));
    EXPECT_FALSE(institutionAsset(settings, QStringLiteral("alternate")));
    EXPECT_FALSE(institutionAsset(Json::object(), QStringLiteral("logo")));
}

} // namespace
