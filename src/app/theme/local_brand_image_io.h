#pragma once

#include <QPixmap>
#include <QString>

#include <optional>

// A brand picture from a local file, sized `size` x `size`; nothing when no file is there.
std::optional<QPixmap> localBrandImage(const QString& path, int size);
