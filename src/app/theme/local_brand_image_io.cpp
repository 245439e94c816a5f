/*
 * Loads a picture from disk and fits it into a size-by-size square without changing its
 * proportions; a file that cannot be decoded gives a null pixmap, not nothing.
 */
#include "app/theme/local_brand_image_io.h"

#include <QFileInfo>

std::optional<QPixmap> localBrandImage(const QString& path, int size) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    QPixmap pixmap(path);
    if (!pixmap.isNull()) {
        pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return pixmap;
}
