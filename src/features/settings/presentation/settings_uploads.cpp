/*
 * Turns an image file the user picks into a PNG image record and stores it in the working copy's
 * "assets". pickAsset awaits readImage, which looks up the kind's target width and asks for a
 * file. imageRecordFromFile then enforces the 2 MB cap and reads the file, and optimizedPng
 * decodes, scales and re-encodes it. putAsset writes the record and reapplies the branding.
 * Refusals are thrown as FormatError with the user's text; readImage shows them as toasts and
 * returns nothing.
 */
#include "features/settings/presentation/settings_uploads.h"

#include "core/domain/failures.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/settings_prompter.h"
#include "platform/file_dialogs.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

// For example, a 1600-pixel-wide logo is stored 800 pixels wide, and a favicon is stored at most
// 192 pixels wide.
constexpr ImageKind kImageKinds[] = {
    {"logo", "Logotipo principal", 800},         {"alternate", "Logotipo alternativo", 800},
    {"favicon", "Ícone / favicon", 192},         {"stamp", "Carimbo oficial", 360},
    {"signature", "Assinatura autorizada", 480},
};

[[noreturn]] void refuseUnreadable() {
    throw FormatError(
        QStringLiteral("Não foi possível ler a imagem. Escolha um ficheiro PNG ou JPG válido."));
}

[[noreturn]] void refuseLargeFile() {
    throw FormatError(QStringLiteral("A imagem deve ter no máximo 2 MB."));
}

QByteArray encodePng(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed PNG encoding is reported as an unreadable image.
    if (!image.save(&buffer, "PNG")) {
        refuseUnreadable();
    }
    return png;
}

} // namespace

std::span<const ImageKind> imageKinds() {
    return kImageKinds;
}

const ImageKind* imageKind(const QString& kind) {
    for (const ImageKind& entry : kImageKinds) {
        // An exact, case-sensitive match on the key; an unknown kind gives null.
        if (kind == QLatin1String(entry.kind)) {
            return &entry;
        }
    }
    return nullptr;
}

QByteArray optimizedPng(const QByteArray& bytes, int targetWidth) {
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    // A photo taken on its side is stored upright, as the user sees it.
    reader.setAutoTransform(true);
    QImage frame = reader.read();
    if (frame.isNull()) {
        refuseUnreadable();
    }
    // For example, a 1200×600 image with a target of 800 becomes 800×400; an image 800 pixels wide
    // or narrower is left as it is.
    if (frame.width() > targetWidth) {
        frame = frame.scaledToWidth(targetWidth, Qt::SmoothTransformation);
    }
    // Written, read back and written again, so that what is stored is a PNG the reader accepts.
    const QImage reread = QImage::fromData(encodePng(frame), "PNG");
    if (reread.isNull()) {
        refuseUnreadable();
    }
    return encodePng(reread);
}

Json imageRecordFromFile(const QString& path, int targetWidth) {
    const QFileInfo info(path);
    // Checked from the file info first, so an oversized file is refused without reading it; the
    // bounded read below repeats the check.
    if (info.size() > kImageFileLimit) {
        refuseLargeFile();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refuseUnreadable();
    }
    const QByteArray bytes = file.read(kImageFileLimit + 1);
    if (bytes.size() > kImageFileLimit) {
        refuseLargeFile();
    }
    const QByteArray png = optimizedPng(bytes, targetWidth);
    // A PNG can be larger than the JPEG it came from, so the size is checked again after
    // conversion.
    if (png.size() > kImageFileLimit) {
        throw FormatError(QStringLiteral("A imagem deve ter no máximo 2 MB após optimização."));
    }
    Json record = Json::object();
    record["name"] = ss(info.fileName());
    // The record keeps the file name without its folder, plus the Base64 of the PNG bytes.
    record["data"] = png.toBase64().toStdString();
    return record;
}

QCoro::Task<std::optional<Json>> readImage(std::shared_ptr<SettingsPrompter> prompter,
                                           QString kind) {
    const ImageKind* target = imageKind(kind);
    // Thrown before the dialog and outside the try, so an unknown kind reaches the awaiting caller
    // instead of becoming a toast.
    if (target == nullptr) {
        throw ArgumentError(QStringLiteral("Tipo de imagem desconhecido: %1").arg(kind));
    }
    const int width = target->targetWidth;
    const std::shared_ptr<FileDialogs> dialogs = fileDialogs();
    const QStringList filters{QStringLiteral("Imagens PNG e JPEG (*.png *.jpg *.jpeg)")};
    const std::optional<QString> path =
        co_await dialogs->openFile(QStringLiteral("Escolher imagem"), filters);
    if (!path || path->isEmpty()) {
        co_return std::nullopt;
    }
    try {
        // Only errors from reading the file are caught and shown; a failure of the dialog itself
        // propagates.
        co_return imageRecordFromFile(*path, width);
    } catch (const FormatError& refused) {
        prompter->toastFailure(refused.message());
    } catch (...) {
        prompter->toastFailure(QStringLiteral(
            "Não foi possível ler a imagem. Escolha um ficheiro PNG ou JPG válido."));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> pickAsset(QPointer<InstitutionSettingsController> controller,
                            std::shared_ptr<SettingsPrompter> prompter, QString kind) {
    std::optional<Json> record = co_await readImage(prompter, kind);
    // After the await the controller may be destroyed or the screen unmounted; the record is then
    // dropped.
    if (!record || !controller || !prompter->mounted()) {
        co_return false;
    }
    putAsset(*controller, kind, std::move(*record));
    co_return true;
}

void putAsset(InstitutionSettingsController& controller, const QString& kind, Json record) {
    controller.updateWorkingCopy([&](Json& working) {
        // A missing "assets" member is created, and one that is not an object is discarded and
        // replaced by an empty object.
        Json& assets = working["assets"];
        if (!assets.is_object()) {
            assets = Json::object();
        }
        // Any earlier record of the same kind is overwritten.
        assets[ss(kind)] = std::move(record);
    });
    // Applied after the update, so the branding follows the draft, not the saved settings.
    applyInstitutionSettings(controller.workingCopy());
}

void removeAsset(InstitutionSettingsController& controller, const QString& kind) {
    controller.updateWorkingCopy([&](Json& working) {
        Json& assets = working["assets"];
        if (!assets.is_object()) {
            assets = Json::object();
        }
        // The same normalisation of "assets" as in putAsset runs before erasing.
        assets.erase(ss(kind));
    });
    applyInstitutionSettings(controller.workingCopy());
}
