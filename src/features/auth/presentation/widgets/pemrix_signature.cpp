/*
 * A small link button that draws an italic "by" followed by the maker's wordmark picture, or the
 * maker's name in text when the picture did not load. The picture is reloaded now and on each
 * theme change, from the given path or otherwise from the dark or light file, and then the size
 * hint and the painting are refreshed. sizeHint and paintEvent compute the same widths. A click
 * opens the maker's address through the URL opener.
 */
#include "features/auth/presentation/widgets/pemrix_signature.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/theme_follow.h"
#include "platform/url_opener.h"

#include <QPainter>
#include <QUrl>

namespace {

constexpr double kWordmarkHeight = 11;
constexpr double kGap = 5;
constexpr int kInset = 4;

QFont byFont() {
    QFont font = brandFont(std::nullopt, 10, 400);
    font.setItalic(true);
    return font;
}

QFont nameFont() {
    return brandFont(std::nullopt, 10, 600, 0.8);
}

QString makerName() {
    return QStringLiteral("PEMRIX");
}

} // namespace

PemrixSignature::PemrixSignature(QWidget* parent, std::optional<QString> wordmark)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("pemrix-signature"));
    setAccessibleName(QStringLiteral("by ") + makerName());
    setToolTip(makerAddress());
    setCursor(Qt::PointingHandCursor);
    followTheme(this, [this, wordmark] {
        // A path that does not load leaves a null pixmap, which makes showsWordmark false and
        // switches both sizing and painting to the text name.
        m_wordmark = QPixmap(wordmark.value_or(wordmarkPath(activeTokens().dark)));
        updateGeometry();
        update();
    });
    connect(this, &QAbstractButton::clicked, this,
            [] { urlOpener()->openUrl(QUrl(makerAddress())); });
}

QString PemrixSignature::makerAddress() {
    return QStringLiteral("https://pemrix.example");
}

QString PemrixSignature::wordmarkPath(bool dark) {
    return dark ? QStringLiteral(":/assets/images/pemrix-wordmark-dark.png")
                : QStringLiteral(":/assets/images/pemrix-wordmark.png");
}

QSize PemrixSignature::sizeHint() const {
    const double by = QFontMetricsF(byFont()).horizontalAdvance(QStringLiteral("by"));
    // The wordmark is scaled to 11 pixels high, keeping its aspect: a 220 by 44 picture takes 55
    // pixels. The text name gets one extra pixel.
    const double mark =
        showsWordmark() ? m_wordmark.width() * kWordmarkHeight / std::max(1, m_wordmark.height())
                        : QFontMetricsF(nameFont()).horizontalAdvance(makerName()) + 1;
    // The width is "by", the 5-pixel gap and the mark, rounded up, plus a 4-pixel inset on each
    // side; the height is fixed at 22.
    return {static_cast<int>(std::ceil(by + kGap + mark)) + 2 * kInset, 22};
}

// Hover is tracked by hand for the faint highlight that paintEvent draws.
void PemrixSignature::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PemrixSignature::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PemrixSignature::paintEvent(QPaintEvent*) {
    const ThemeTokens& t = activeTokens();
    const QColor ink = withOpacity(t.scheme.onSurface, 0.38);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Pressed draws a stronger highlight than hover.
    if (isDown() || m_hovered) {
        painter.fillPath(FluentTokens::shape(QRectF(rect()), 6),
                         withOpacity(t.scheme.onSurface, isDown() ? 0.10 : 0.05));
    }
    const QRectF inner = QRectF(rect()).adjusted(kInset, 0, -kInset, 0);
    painter.setFont(byFont());
    painter.setPen(ink);
    const double by = QFontMetricsF(byFont()).horizontalAdvance(QStringLiteral("by"));
    painter.drawText(QRectF(inner.left(), inner.top(), by + 1, inner.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("by"));
    const double x = inner.left() + by + kGap;
    if (showsWordmark()) {
        const double w = m_wordmark.width() * kWordmarkHeight / std::max(1, m_wordmark.height());
        // The wordmark is drawn at 80 % opacity and centred vertically, and painting ends there.
        painter.setOpacity(0.8);
        painter.drawPixmap(QRectF(x, inner.center().y() - kWordmarkHeight / 2, w, kWordmarkHeight),
                           m_wordmark, QRectF(m_wordmark.rect()));
        return;
    }
    painter.setFont(nameFont());
    painter.drawText(QRectF(x, inner.top(), inner.right() - x + 1, inner.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, makerName());
}
