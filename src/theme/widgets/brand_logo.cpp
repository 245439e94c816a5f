/*
 * Produces the brand logo pixmap and the widget that shows it. The built-in logo is decoded once,
 * on another thread, into a shared future held in a function-local static. preloadBuiltInLogo
 * starts the decoding, and builtInLogo starts it if needed and then blocks for the result.
 * brandLogoPixmap picks a source by size and brightness, decodes it through brandImage and
 * otherwise falls back to the built-in image. BrandLogo rebuilds its pixmap on brand or theme
 * changes and paints the monogram when the pixmap is null.
 */
#include "theme/widgets/brand_logo.h"

#include "theme/app_theme.h"
#include "theme/brand.h"
#include "theme/local_brand_image_io.h"
#include "theme/widgets/tolvenar_mark.h"

#include <QPainter>

#include <future>

namespace {

std::shared_future<QImage>& builtInLogoDecoding() {
    // Stays invalid until preloadBuiltInLogo assigns it.
    static std::shared_future<QImage> decoding;
    return decoding;
}

} // namespace

const QImage& builtInLogo() {
    preloadBuiltInLogo();
    // get() on a shared_future yields a reference into the shared state, which the static keeps
    // alive.
    return builtInLogoDecoding().get();
}

void awaitBuiltInLogo() {
    if (builtInLogoDecoding().valid()) {
        builtInLogoDecoding().wait();
    }
}

void preloadBuiltInLogo() {
    std::shared_future<QImage>& decoding = builtInLogoDecoding();
    if (!decoding.valid()) {
        decoding = std::async(std::launch::async, [] {
                       return QImage(QStringLiteral(":/assets/images/logo.png"));
                   }).share();
    }
}

std::optional<QPixmap> brandImage(const QString& source, int size) {
    if (source.startsWith(QLatin1String("data:image/"))) {
        // Everything after the last comma is treated as base64. With no comma, -1 + 1 selects the
        // whole string, which then fails to decode.
        const QByteArray encoded = source.mid(source.lastIndexOf(QLatin1Char(',')) + 1).toLatin1();
        const auto decoded =
            QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            return std::nullopt;
        }
        QPixmap pixmap;
        if (!pixmap.loadFromData(*decoded)) {
            QPixmap empty(size, size);
            empty.fill(Qt::transparent);
            return empty;
        }
        // The aspect ratio is kept, so a 200×100 image at size 64 becomes 64×32.
        return pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return localBrandImage(source, size);
}

QPixmap brandLogoPixmap(int size, bool dark) {
    const BrandVisuals& visuals = *brandVisuals().value();
    std::optional<QString> source;
    // Sizes of 32 or less prefer the favicon. Dark themes prefer alternateLogo and fall back to
    // logo.
    if (size <= 32 && visuals.favicon) {
        source = visuals.favicon;
    } else if (dark) {
        source = visuals.alternateLogo ? visuals.alternateLogo : visuals.logo;
    } else {
        source = visuals.logo;
    }
    if (source && !source->isEmpty()) {
        // Only nullopt (malformed base64 or a missing file) falls through to the built-in logo; an
        // undecodable image still returns its transparent square.
        if (auto image = brandImage(*source, size)) {
            return *image;
        }
    }
    const QImage& builtIn = builtInLogo();
    if (!builtIn.isNull()) {
        return QPixmap::fromImage(
            builtIn.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return {};
}

BrandLogo::BrandLogo(int size, QWidget* parent) : QWidget(parent), m_size(size) {
    setFixedSize(size, size);
    connect(&brandVisuals(), &Notifier::changed, this, &BrandLogo::rebuild);
    connect(&currentTheme(), &Notifier::changed, this, &BrandLogo::rebuild);
    rebuild();
}

void BrandLogo::rebuild() {
    m_pixmap = brandLogoPixmap(m_size, activeTokens().dark);
    update();
}

void BrandLogo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_pixmap.isNull()) {
        paintTolvenarMark(painter, QRectF(rect()), QColor::fromRgba(0xFF007AFF));
        return;
    }
    // Fits the pixmap into the widget and centres it: 64×32 in a 64×64 widget is drawn from y 16.
    const QSizeF shown = QSizeF(m_pixmap.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                        shown);
    painter.drawPixmap(target, m_pixmap, QRectF(m_pixmap.rect()));
}
