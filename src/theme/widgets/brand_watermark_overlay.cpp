/*
 * Lays a faint brand image, centred, over its parent. The overlay lets mouse events through,
 * follows the parent's size through an event filter and rebuilds on brand or theme changes.
 * rebuild reduces the visuals to three fields: a shown flag, a clamped opacity and an image. The
 * image is chosen from the watermark image, then the logo, then brandLogoPixmap's fall-backs, then
 * a painted monogram. paintEvent only draws from those fields.
 */
#include "theme/widgets/brand_watermark_overlay.h"

#include "theme/app_theme.h"
#include "theme/brand.h"
#include "theme/widgets/brand_logo.h"
#include "theme/widgets/tolvenar_mark.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

BrandWatermarkOverlay::BrandWatermarkOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    if (parent != nullptr) {
        parent->installEventFilter(this);
        // The filter keeps the overlay covering the parent after later resizes, and this line
        // covers the size it has now.
        setGeometry(parent->rect());
    }
    connect(&brandVisuals(), &Notifier::changed, this, &BrandWatermarkOverlay::rebuild);
    connect(&currentTheme(), &Notifier::changed, this, &BrandWatermarkOverlay::rebuild);
    rebuild();
}

void BrandWatermarkOverlay::rebuild() {
    const BrandVisuals& visuals = *brandVisuals().value();
    m_shown = visuals.watermarkPages;
    // A requested 0.4 becomes 0.15, and a negative value becomes 0.
    m_opacity = std::clamp(visuals.watermarkOpacity, 0.0, 0.15);
    m_image = {};
    if (m_shown) {
        const int size = static_cast<int>(std::lround(visuals.watermarkSize));
        const std::optional<QString> source =
            visuals.watermarkImage ? visuals.watermarkImage : visuals.logo;
        std::optional<QPixmap> image;
        if (source) {
            image = brandImage(*source, size);
        }
        // When the source is absent or fails, brandLogoPixmap chooses by size, so a watermark size
        // of 32 or less may show the favicon.
        m_image = image ? *image : brandLogoPixmap(size, activeTokens().dark);
        if (m_image.isNull()) {
            // Neither a picture nor the built-in logo: the monogram stands in.
            m_image = QPixmap(size, size);
            m_image.fill(Qt::transparent);
            QPainter painter(&m_image);
            paintTolvenarMark(painter, QRectF(0, 0, size, size), QColor::fromRgba(0xFF007AFF));
        }
    }
    update();
}

bool BrandWatermarkOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    // The base result is returned, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void BrandWatermarkOverlay::paintEvent(QPaintEvent*) {
    if (!m_shown || m_image.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Dividing by the device pixel ratio centres a high-DPI pixmap by its logical size.
    const QSizeF size = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2),
                       m_image);
}
