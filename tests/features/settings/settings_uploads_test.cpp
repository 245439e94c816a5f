/*
 * Tests the image upload path. pickAsset opens a PNG/JPEG dialog, reads and checks the file, and
 * re-encodes it as a PNG scaled down to its kind's target width. It stores the result under assets
 * in the working copy and applies it to the brand at once. Refusals by file size, by size after
 * optimisation, or for unreadable bytes show one failure toast and change nothing. TearDown
 * re-applies the default settings so brand state set by one test does not reach the next.
 */
#include "features/settings/presentation/settings_uploads.h"

#include "theme/brand.h"
#include "core/domain/failures.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "settings_transfer_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

namespace {

const QString kUnreadable =
    QStringLiteral("Não foi possível ler a imagem. Escolha um ficheiro PNG ou JPG válido.");

// Encodes the image through a QBuffer into a byte array; a quality of -1 uses the format's
// default.
QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A smooth ramp that compresses well; channel values run from 0 up to just under 255.
QImage gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 90));
        }
    }
    return image;
}

QImage noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed makes the noise repeatable, and OR-ing in 0xFF000000 makes every pixel
    // opaque; such noise compresses poorly as PNG.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, random.generate() | 0xFF000000u);
        }
    }
    return image;
}

QImage storedImage(const Json& record) {
    // The record's data is base64; after decoding it must begin with the PNG signature.
    const QByteArray png = QByteArray::fromBase64(QByteArray::fromStdString(record["data"]));
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    return QImage::fromData(png, "PNG");
}

class SettingsUploadsTest : public ::testing::Test, protected SettingsFilesFixture {
protected:
    void SetUp() override { loadSaved(defaultSettings()); }
    void TearDown() override { applyInstitutionSettings(defaultSettings()); }

    bool pick(const QString& kind, const QString& file) {
        dialogs->openPath = file;
        // Sets the path the open dialog will return, then runs pickAsset to completion and returns
        // its result.
        return runSync(pickAsset(controller.get(), prompter, kind));
    }
};

TEST_F(SettingsUploadsTest, WideImagesAreStoredAsPngsAtTheKindsWidth) {
    EXPECT_TRUE(
        pick(QStringLiteral("stamp"),
             writeFile(QStringLiteral("carimbo.jpg"), encoded(gradient(3000, 1500), "JPEG", 90))));
    EXPECT_EQ(dialogs->openFilters.last(),
              QStringList{QStringLiteral("Imagens PNG e JPEG (*.png *.jpg *.jpeg)")});
    const Json& stamp = controller->workingCopy()["assets"]["stamp"];
    EXPECT_EQ(stamp["name"], "carimbo.jpg");
    const QImage stored = storedImage(stamp);
    // 3000×1500 scaled to the stamp's width of 360 gives a height of 1500 × 360 / 3000 = 180.
    EXPECT_EQ(stored.size(), QSize(360, 180));
    // Applied to the branding at once, and the screen was told.
    ASSERT_TRUE(brandVisuals().value()->stamp.has_value());
    // The brand's stamp string ends with the stored base64. Success gives one change notification
    // and no toast.
    EXPECT_TRUE(brandVisuals().value()->stamp->endsWith(qs(stamp["data"])));
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(prompter->toasts.isEmpty());

    // Never enlarged; a second logo replaces the first.
    EXPECT_TRUE(pick(QStringLiteral("logo"),
                     writeFile(QStringLiteral("a.png"), encoded(gradient(100, 40), "PNG"))));
    // Both images are narrower than the logo's 800, so they keep their size; the later b.png
    // replaces a.png.
    EXPECT_TRUE(pick(QStringLiteral("logo"),
                     writeFile(QStringLiteral("b.png"), encoded(gradient(120, 60), "PNG"))));
    const Json& logo = controller->workingCopy()["assets"]["logo"];
    EXPECT_EQ(logo["name"], "b.png");
    EXPECT_EQ(storedImage(logo).size(), QSize(120, 60));
    // Only the stamp and the logo are stored.
    EXPECT_EQ(controller->workingCopy()["assets"].size(), 2u);

    // Every kind scales to its own width.
    for (const ImageKind& kind : imageKinds()) {
        EXPECT_EQ(QImage::fromData(
                      optimizedPng(encoded(gradient(1000, 500), "PNG"), kind.targetWidth), "PNG")
                      .width(),
                  kind.targetWidth)
            << kind.kind;
    }
    // The saved settings are untouched until a save.
    EXPECT_TRUE(controller->saved()["assets"].empty());
}

TEST_F(SettingsUploadsTest, RefusedImagesShowTheirMessageAndChangeNothing) {
    // A valid PNG padded past 2 MiB: refused by its size, before anything is decoded.
    QByteArray padded = encoded(gradient(50, 50), "PNG");
    // 2,500,000 zero bytes of padding; the image still decodes (asserted next), so only the size
    // check can refuse it.
    padded.append(QByteArray(2'500'000, '\0'));
    ASSERT_FALSE(QImage::fromData(padded, "PNG").isNull());
    // Noise that fits in a JPEG but not in a PNG of the logo's width.
    const QByteArray dense = encoded(noise(800, 1200), "JPEG", 85);
    ASSERT_LE(dense.size(), kImageFileLimit);
    // The JPEG is within the limit, but the PNG at width 800 exceeds it, so the refusal comes
    // after optimisation.
    ASSERT_GT(optimizedPng(dense, 800).size(), kImageFileLimit);

    const struct {
        const char* file;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"grande.png", padded, QStringLiteral("A imagem deve ter no máximo 2 MB.")},
        {"ruido.jpg", dense, QStringLiteral("A imagem deve ter no máximo 2 MB após optimização.")},
        {"falsa.png", QByteArray("isto não é uma imagem"), kUnreadable},
        {"cortada.png", encoded(gradient(200, 200), "PNG").left(40), kUnreadable},
    };
    const QByteArray before = dumpJson(controller->workingCopy());
    for (const auto& c : cases) {
        prompter->toasts.clear();
        prompter->failures.clear();
        EXPECT_FALSE(pick(QStringLiteral("logo"), writeFile(QString::fromUtf8(c.file), c.bytes)))
            << c.file;
        EXPECT_EQ(prompter->toasts, QStringList{c.message}) << c.file;
        EXPECT_EQ(prompter->failures, QStringList{c.message}) << c.file;
    }
    // A file that vanished before it was read.
    prompter->toasts.clear();
    // This path was never written.
    EXPECT_FALSE(pick(QStringLiteral("logo"), path(QStringLiteral("sumiu.png"))));
    EXPECT_EQ(prompter->toasts, QStringList{kUnreadable});
    // Cancelled: nothing said.
    prompter->toasts.clear();
    dialogs->openPath.reset();
    EXPECT_FALSE(runSync(pickAsset(controller.get(), prompter, QStringLiteral("logo"))));
    EXPECT_TRUE(prompter->toasts.isEmpty());

    EXPECT_EQ(dumpJson(controller->workingCopy()), before);
    EXPECT_EQ(notifications, 0);
    // No refused pick reached the brand.
    EXPECT_FALSE(brandVisuals().value()->logo.has_value());
}

TEST_F(SettingsUploadsTest, AnImageReadAfterTheScreenClosedIsDropped) {
    // A file picked while the screen is closed is not stored, and pick reports false.
    prompter->shown = false;
    EXPECT_FALSE(pick(QStringLiteral("logo"),
                      writeFile(QStringLiteral("a.png"), encoded(gradient(90, 30), "PNG"))));
    EXPECT_TRUE(controller->workingCopy()["assets"].empty());
    EXPECT_THROW(runSync(readImage(prompter, QStringLiteral("banner"))), ArgumentError);
}

TEST_F(SettingsUploadsTest, RemovingTheLogoFallsBackToTheDefaultAtOnce) {
    putAsset(*controller, QStringLiteral("logo"), imageRecord("logo.png", testLogo()));
    putAsset(*controller, QStringLiteral("stamp"), imageRecord("stamp.png", testStamp()));
    ASSERT_TRUE(brandVisuals().value()->logo.has_value());
    // Both putAsset calls notified; the count is reset so only the removal is counted.
    notifications = 0;
    removeAsset(*controller, QStringLiteral("logo"));
    // Only the logo is cleared, the stamp stays, and the removal notifies once.
    EXPECT_FALSE(brandVisuals().value()->logo.has_value());
    EXPECT_TRUE(brandVisuals().value()->stamp.has_value());
    EXPECT_FALSE(controller->workingCopy()["assets"].contains("logo"));
    EXPECT_EQ(notifications, 1);
}

TEST(ImageKindsTest, LabelsAndWidthsInPanelOrder) {
    const std::pair<const char*, int> expected[] = {{"Logotipo principal", 800},
                                                    {"Logotipo alternativo", 800},
                                                    {"Ícone / favicon", 192},
                                                    {"Carimbo oficial", 360},
                                                    {"Assinatura autorizada", 480}};
    // Order matters: each index must carry its label and target width. An unknown key, such as
    // "Logo", gives nullptr.
    ASSERT_EQ(imageKinds().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_STREQ(imageKinds()[i].label, expected[i].first);
        EXPECT_EQ(imageKinds()[i].targetWidth, expected[i].second);
    }
    EXPECT_EQ(imageKind(QStringLiteral("favicon"))->targetWidth, 192);
    EXPECT_EQ(imageKind(QStringLiteral("Logo")), nullptr);
}

} // namespace
