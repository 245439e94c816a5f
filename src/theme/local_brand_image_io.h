#pragma once

#include <QPixmap>
#include <QString>

#include <optional>

// A brand picture from a local file, as a `size` x `size` image with the picture fitted inside
// and centred; nothing when no file is there. A file that is not a picture gives an empty
// (transparent) square.
std::optional<QPixmap> localBrandImage(const QString& path, int size);
