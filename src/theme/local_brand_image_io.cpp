/*
 * Reads a picture file and fits it, centred and with its aspect ratio kept, into a transparent
 * square pixmap sized for the screen's pixel ratio; a missing path yields nothing, while an
 * unreadable picture or a size of zero or less yields an empty square.
 */
#include "theme/local_brand_image_io.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

std::optional<QPixmap> localBrandImage(const QString& path, int size) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    const int side = qMax(size, 0);
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap canvas(QSize(side, side) * ratio);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (!image.isNull() && side > 0) {
        QImage fitted = image.scaled(canvas.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        fitted.setDevicePixelRatio(ratio);
        QPainter painter(&canvas);
        // The centring offsets are computed in device pixels and divided by the ratio because the
        // painter works in logical units: a 64×40 fit on a 64×64 canvas at ratio 2 is drawn at (0,
        // 6).
        painter.drawImage(QPointF((canvas.width() - fitted.width()) / (2 * ratio),
                                  (canvas.height() - fitted.height()) / (2 * ratio)),
                          fitted);
    }
    return canvas;
}
