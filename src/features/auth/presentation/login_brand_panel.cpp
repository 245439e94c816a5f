/*
 * Builds the sign-in brand panel: a logo row, headline, tagline, pills, an insight glass panel and
 * a quote, over a painted backdrop. The background picture is decoded once per process on a worker
 * thread and held in a static shared future. The panel art (ink fill, picture, circles, veil and a
 * blurred copy) is cached per process for the last size and ink asked for. prepare starts that art
 * in the background, takeBackdrop waits for it or draws it at once, and paintEvent pulls the
 * backdrop lazily. A resize or a brand change drops the widget's own copies, so the next paint
 * fetches them again.
 */
#include "features/auth/presentation/login_brand_panel.h"

#include "theme/brand.h"
#include "theme/design_tokens.h"
#include "theme/icon_fonts.h"
#include "theme/widgets/brand_logo.h"
#include "kit/icon_view.h"
#include "kit/kit_text.h"
#include "kit/wrap_layout.h"
#include "features/auth/presentation/widgets/login_pill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <future>

namespace {

QLabel* whiteLabel(const QString& text, double size, int weight, double opacity, QWidget* parent) {
    return kitLabel(text, size, weight, withOpacity(Qt::white, opacity),
                    Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, parent);
}

QWidget* markRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new BrandLogo(36, row), 0, Qt::AlignVCenter);
    QLabel* name = whiteLabel(QStringLiteral("Tolvenar"), 20, 700, 1, row);
    name->setObjectName(QStringLiteral("brand-panel-name"));
    layout->addWidget(name, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

QWidget* insightPanel(QWidget* parent) {
    auto* glass = new GlassSurface(nullptr, 16, QMargins(18, 16, 18, 16), parent);
    auto* content = new QWidget(glass);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new IconView(fluentIcon(QStringLiteral("DataTrending24Regular")), 22,
                                QColor(Qt::white), content),
                   0, Qt::AlignVCenter);
    row->addWidget(whiteLabel(QStringLiteral("Uma visão mais clara para decisões melhores."), 14,
                              500, 0.92, content),
                   1);
    glass->setContent(content);
    glass->setObjectName(QStringLiteral("brand-panel-insight"));
    glass->setMaximumWidth(460);
    return glass;
}

} // namespace

namespace {

// A function-local static, empty until preloadAuthBackground first starts the decoding.
std::shared_future<QImage>& backgroundDecoding() {
    static std::shared_future<QImage> decoding;
    return decoding;
}

QImage decodeAuthBackground() {
    return QImage(QStringLiteral(":/assets/images/auth-background.png"));
}

} // namespace

// Only a call that finds the future empty starts a decoding; later calls reuse it.
void preloadAuthBackground() {
    std::shared_future<QImage>& decoding = backgroundDecoding();
    if (!decoding.valid()) {
        decoding = std::async(std::launch::async, decodeAuthBackground).share();
    }
}

// Blocks until the decoding finishes. The returned reference points into the shared state that the
// static future keeps alive.
const QImage& authBackgroundImage() {
    preloadAuthBackground();
    return backgroundDecoding().get();
}

// Waits only if a decoding was started; it never starts one.
void awaitAuthBackground() {
    if (backgroundDecoding().valid()) {
        backgroundDecoding().wait();
    }
}

// Scales the image to cover the target and crops the overflow. For a target of 800×600 and an
// image of 1600×900, the scale is max(0.5, 0.667), about 0.667, so a 1200×900 region is taken.
// That region starts at x 200 when centred or at x 0 when anchored left, and at y 0. A null image
// or an empty target draws nothing.
void paintCovering(QPainter& painter, const QRectF& target, const QImage& image, bool anchorLeft) {
    if (image.isNull() || target.isEmpty()) {
        return;
    }
    const double scale = std::max(target.width() / image.width(), target.height() / image.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    const double left = anchorLeft ? 0 : (image.width() - shown.width()) / 2;
    const QRectF source(left, (image.height() - shown.height()) / 2, shown.width(), shown.height());
    painter.drawImage(target, image, source);
}

LoginBrandPanel::LoginBrandPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("login-brand-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(56, 52, 56, 48);
    column->setSpacing(0);
    column->addWidget(markRow(this));
    column->addSpacing(10);
    column->addWidget(whiteLabel(QStringLiteral("Microcrédito · Moçambique"), 13, 500, 0.72, this));
    column->addStretch(1);

    QLabel* headline = kitLabel(QStringLiteral("Crédito que faz\ncrescer possibilidades."), 40, 700,
                                Qt::white, Qt::AlignLeft | Qt::AlignVCenter, -1.0, this);
    headline->setObjectName(QStringLiteral("brand-panel-headline"));
    column->addWidget(headline);
    column->addSpacing(16);
    QLabel* tagline = whiteLabel(
        QStringLiteral("Uma operação mais clara para cada cliente, cada prestação e cada decisão."),
        16, 400, 0.80, this);
    tagline->setMaximumWidth(480);
    column->addWidget(tagline);
    column->addSpacing(24);

    auto* pills = new QWidget(this);
    auto* wrap = new WrapLayout(pills, 10, 10);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(new LoginPill(fluentIcon(QStringLiteral("ShieldCheckmark24Regular")),
                                  QStringLiteral("Dados seguros"), pills));
    wrap->addWidget(new LoginPill(fluentIcon(QStringLiteral("CloudSync24Regular")),
                                  QStringLiteral("Acesso resiliente"), pills));
    wrap->addWidget(
        new LoginPill(fluentIcon(QStringLiteral("Money24Regular")), QStringLiteral("MZN"), pills));
    column->addWidget(pills);
    column->addSpacing(20);
    column->addWidget(insightPanel(this));
    column->addStretch(1);

    QLabel* quote = whiteLabel(QStringLiteral("“Acreditamos no potencial de cada história.”"), 15,
                               400, 0.78, this);
    QFont italic = quote->font();
    italic.setItalic(true);
    quote->setFont(italic);
    quote->setObjectName(QStringLiteral("brand-panel-quote"));
    column->addWidget(quote);

    // The cache is keyed by ink, so a brand change makes the next fetch miss and paint the art
    // again.
    connect(&brandVisuals(), &Notifier::changed, this, [this] {
        m_backdrop = QImage();
        m_blurred = QImage();
        update();
    });
}

// Size is part of the cache key, so the widget's copies are dropped and the next paint fetches art
// at the new size.
void LoginBrandPanel::resizeEvent(QResizeEvent* event) {
    m_backdrop = QImage();
    m_blurred = QImage();
    QWidget::resizeEvent(event);
    fitHeadline();
}

// Measures the longer headline line at 40 px and scales the font to fit the contents width, less
// the 56-pixel side margins and 4 pixels. For example, a width of 600 and a longest line of 500
// leave 484 of room, giving 38.72, which becomes 38 px. The result is clamped to between 26 and
// 40.
void LoginBrandPanel::fitHeadline() {
    if (auto* headline = findChild<QLabel*>(QStringLiteral("brand-panel-headline"))) {
        QFont font = headline->font();
        font.setPixelSize(40);
        const QFontMetricsF metrics(font);
        const double longest =
            std::max(metrics.horizontalAdvance(QStringLiteral("Crédito que faz")),
                     metrics.horizontalAdvance(QStringLiteral("crescer possibilidades.")));
        const double room = contentsRect().width() - 56 * 2 - 4;
        font.setPixelSize(static_cast<int>(std::clamp(40 * room / longest, 26.0, 40.0)));
        headline->setFont(font);
    }
}

namespace {

struct PanelArt {
    QImage backdrop;
    QImage blurred;
};

// The brand ink under the picture, the two circles and the veil, at `size`, with the blurred copy
// the frosted panel shows. Pure drawing on images, so it may run on any thread.
PanelArt paintPanelArt(QSize size, QColor ink) {
    const QRectF area(QPointF(0, 0), QSizeF(size));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(ink);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintCovering(painter, area, authBackgroundImage(), true);

    // A faint white ring at the top right and a faint blue disc at the bottom left.
    const double w = area.width();
    const double h = area.height();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(Qt::white, 0.10), 2));
    painter.drawEllipse(QPointF(w - 40, 60), 190, 190);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(QColor::fromRgba(0xFF007AFF), 0.16));
    painter.drawEllipse(QPointF(30, h - 40), 220, 220);

    QLinearGradient veil(area.topLeft(), area.bottomRight());
    veil.setColorAt(0, withOpacity(ink, 0.78));
    veil.setColorAt(0.55, withOpacity(ink, 0.35));
    veil.setColorAt(1, withOpacity(Qt::black, 0.62));
    painter.fillRect(area, veil);
    painter.end();
    return PanelArt{image, blurredImage(image, GlassSurface::kSigma, true)};
}

// The panel's art of the last size and ink asked for, kept for the process: a page built again
// (after signing out, or a rebuilt theme) at the same size does not draw or blur it again.
struct PanelArtCache {
    QSize size;
    QRgb ink = 0;
    std::shared_future<PanelArt> art;

    // Only a started future whose size and ink both match counts as held.
    bool holds(QSize wanted, const QColor& wantedInk) const {
        return art.valid() && size == wanted && ink == wantedInk.rgba();
    }
};

PanelArtCache& panelArt() {
    static PanelArtCache cache;
    return cache;
}

} // namespace

// At zero size, or when the cache already holds this size and ink, nothing is started. Otherwise a
// new asynchronous paint replaces the earlier future. That worker blocks inside
// authBackgroundImage until the picture has been decoded.
void LoginBrandPanel::prepare() {
    fitHeadline();
    const QColor ink = brandVisuals().value()->brandInk;
    PanelArtCache& cache = panelArt();
    if (width() <= 0 || height() <= 0 || cache.holds(size(), ink)) {
        return;
    }
    cache.size = size();
    cache.ink = ink.rgba();
    cache.art = std::async(std::launch::async, paintPanelArt, size(), ink).share();
}

// On a cache miss the art is painted on the calling thread and wrapped in a ready future, so the
// cache keeps one shape. On a hit, get() waits for any background paint still running.
void LoginBrandPanel::takeBackdrop() {
    const QColor ink = brandVisuals().value()->brandInk;
    PanelArtCache& cache = panelArt();
    if (!cache.holds(size(), ink)) {
        std::promise<PanelArt> drawn;
        drawn.set_value(paintPanelArt(size(), ink));
        cache.size = size();
        cache.ink = ink.rgba();
        cache.art = drawn.get_future().share();
    }
    const PanelArt& art = cache.art.get();
    m_backdrop = art.backdrop;
    m_blurred = art.blurred;
}

// Fetched on first use; at zero size the image stays null.
const QImage& LoginBrandPanel::backdrop() {
    if (m_backdrop.isNull() && width() > 0 && height() > 0) {
        takeBackdrop();
    }
    return m_backdrop;
}

QImage LoginBrandPanel::blurredBackdrop() {
    if (m_blurred.isNull() && width() > 0 && height() > 0) {
        takeBackdrop();
    }
    return m_blurred;
}

void LoginBrandPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The backdrop is widget-sized, so the exposed rectangle serves as both source and target.
    painter.drawImage(event->rect(), backdrop(), event->rect());
}
