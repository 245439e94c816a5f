#pragma once

#include "core/domain/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <span>

class InstitutionSettingsController;
class SettingsPrompter;

// The institution's images (logo, alternate logo, icon, stamp, signature): read from PNG or JPEG
// files into image records {"name", "data": Base64 of PNG bytes} of the working copy's "assets".

struct ImageKind {
    const char* kind;  // the key under "assets"
    const char* label; // as the uploads panel shows it
    int targetWidth;   // wider images are scaled down to this many pixels
};

// In the order the uploads panel shows them.
std::span<const ImageKind> imageKinds();
const ImageKind* imageKind(const QString& kind);

// Image files and the PNG made from them may not exceed this many bytes.
inline constexpr qint64 kImageFileLimit = 2'097'152;

// The first frame of a PNG or JPEG, no wider than `targetWidth` (never enlarged; the height keeps
// the aspect ratio), as PNG bytes. Throws FormatError when the bytes hold no readable image.
QByteArray optimizedPng(const QByteArray& bytes, int targetWidth);

// The image record of an image file for `targetWidth`. Throws FormatError with the user's text:
// the file or the PNG made from it is too large, or the file is no readable image.
Json imageRecordFromFile(const QString& path, int targetWidth);

// Asks for an image file and gives its image record; nothing when the user cancelled or the file
// was refused (the refusal is shown).
QCoro::Task<std::optional<Json>> readImage(std::shared_ptr<SettingsPrompter> prompter,
                                           QString kind);
// readImage, then puts the record into the working copy under `kind` and applies the working
// copy to the branding. True when an image was put. The screen keeps its upload buttons
// disabled while this runs. The image reaches the back end with the next save.
QCoro::Task<bool> pickAsset(QPointer<InstitutionSettingsController> controller,
                            std::shared_ptr<SettingsPrompter> prompter, QString kind);

// Puts an image record into the working copy (replacing one of the same kind), applies the
// working copy to the branding and notifies.
void putAsset(InstitutionSettingsController& controller, const QString& kind, Json record);
// Takes the image of `kind` out of the working copy, applies the working copy to the branding
// and notifies. The next save removes it from the back end too.
void removeAsset(InstitutionSettingsController& controller, const QString& kind);
