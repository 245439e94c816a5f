/*
 * Draws a full-screen waiting page: a radial glow behind a column holding a shadowed logo card,
 * the institution's name, a spinner, a title and a subtitle. The column is a child widget placed
 * by hand in placeColumn rather than by a layout on the screen. This lets the entrance animation
 * fade it in and lift it 12 pixels in one step. rebuild resets the name and the label colours when
 * the brand palette, the visuals or the theme change. paintEvent reads the palette each time it
 * paints.
 */
#include "theme/widgets/premium_processing_screen.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/fluent_design.h"
#include "theme/widgets/brand_logo.h"
#include "theme/widgets/tolvenar_progress_indicator.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// The 96 by 96 card that holds the logo.
class LogoCard : public QWidget {
public:
    explicit LogoCard(QWidget* parent) : QWidget(parent) {
        // 96 plus 24 on each side gives a 144-pixel square.
        setFixedSize(96 + 2 * margin, 96 + 2 * margin);
        auto* layout = new QVBoxLayout(this);
        // The 40-pixel insets leave 144 - 80 = 64, exactly the logo's size.
        layout->setContentsMargins(margin + 16, margin + 16, margin + 16, margin + 16);
        layout->addWidget(new BrandLogo(64, this), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const bool dark = activeTokens().dark;
        QPainter painter(this);
        const QPainterPath path = FluentTokens::shape(QRectF(margin, margin, 96, 96), 26);
        // The shadow is painted before the panel, so the panel covers its inner part.
        m_shadows.paint(painter, path, AppPalette::shadowStrong(dark));
        paintPanel(painter, path, dark ? QColor::fromRgba(0xFF2C2C2E) : QColor(Qt::white));
    }

private:
    ShadowCache m_shadows;
    // Room for the strong shadow around the card.
    static constexpr int margin = 24;
};

QLabel* centredLabel(QWidget* parent, const QFont& font) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

} // namespace

QString institutionDisplayName() {
    const std::optional<QString>& name = brandVisuals().value()->tradeName;
    // An empty name or the literal text "null" counts as missing and gives a fixed default name.
    if (!name || name->isEmpty() || *name == QLatin1String("null")) {
        return QStringLiteral("Tolvenar");
    }
    return *name;
}

PremiumProcessingScreen::PremiumProcessingScreen(const QString& title, const QString& subtitle,
                                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("premium-processing-screen"));
    setAutoFillBackground(false);
    // Resolved once here: rebuild changes only texts and colours, so a later font-family change
    // does not reach these labels.
    const auto family = resolveFontFamily(brandVisuals().value()->fontFamily);
    m_column = new QWidget(this);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new LogoCard(m_column), 0, Qt::AlignHCenter);
    // Net -2: the card's 24-pixel shadow margin already exceeds the wanted 22-pixel gap.
    column->addSpacing(22 - 24); // the card's shadow room already spaces it
    m_name = centredLabel(m_column, brandFont(family, 22, 700, -0.5));
    m_name->setObjectName(QStringLiteral("processing-name"));
    column->addWidget(m_name);
    column->addSpacing(28);
    column->addWidget(new TolvenarProgressIndicator(26, std::nullopt, std::nullopt, m_column), 0,
                      Qt::AlignHCenter);
    column->addSpacing(14);
    m_title = centredLabel(m_column, brandFont(family, 15, 500, -0.2));
    m_title->setText(title);
    column->addWidget(m_title);
    column->addSpacing(4);
    m_subtitle = centredLabel(m_column, brandFont(family, 13));
    m_subtitle->setText(subtitle);
    column->addWidget(m_subtitle);

    auto* fade = new QGraphicsOpacityEffect(m_column);
    // Starts fully transparent so the column does not flash before the first animation frame.
    fade->setOpacity(0);
    m_column->setGraphicsEffect(fade);
    m_entrance = new QVariantAnimation(this);
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    m_entrance->setDuration(460);
    m_entrance->setEasingCurve(fluentCurve());
    // Every frame sets the opacity and re-places the column, so the drop shrinks from 12 pixels to
    // 0 over 460 ms.
    connect(m_entrance, &QVariantAnimation::valueChanged, this, [this, fade](const QVariant& v) {
        m_entry = v.toDouble();
        // Clamped because an easing curve can carry the value outside 0–1, while the drop uses the
        // raw value.
        fade->setOpacity(std::clamp(m_entry, 0.0, 1.0));
        placeColumn();
    });
    m_entrance->start();

    connect(&brandPalette(), &Notifier::changed, this, &PremiumProcessingScreen::rebuild);
    connect(&brandVisuals(), &Notifier::changed, this, &PremiumProcessingScreen::rebuild);
    connect(&currentTheme(), &Notifier::changed, this, &PremiumProcessingScreen::rebuild);
    rebuild();
}

QString PremiumProcessingScreen::institutionName() const {
    return m_name->text();
}

void PremiumProcessingScreen::rebuild() {
    const bool dark = activeTokens().dark;
    // Fixed light and dark values, not taken from the theme tokens.
    const QColor ink = QColor::fromRgba(dark ? 0xFFF5F5F7 : 0xFF1D1D1F);
    const QColor muted = QColor::fromRgba(dark ? 0xFF98989D : 0xFF6E6E73);
    m_name->setText(institutionDisplayName());
    m_name->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ink)));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ink)));
    m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(muted)));
    update();
}

void PremiumProcessingScreen::placeColumn() {
    // Leaves a 24-pixel margin on each side; a screen narrower than 48 pixels gives width 0.
    const int width = std::max(0, this->width() - 48);
    m_column->setFixedWidth(width);
    // heightForWidth is -1 when the layout's height does not depend on width; sizeHint is used
    // instead.
    const int height = m_column->heightForWidth(width) > 0 ? m_column->heightForWidth(width)
                                                           : m_column->sizeHint().height();
    m_column->resize(width, height);
    // m_entry 0 puts the column 12 pixels below centre, 0.5 puts it 6 below, and 1 centres it.
    const double drop = (1 - m_entry) * 12;
    m_column->move(24, static_cast<int>((this->height() - height) / 2 + drop));
}

void PremiumProcessingScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeColumn();
}

void PremiumProcessingScreen::paintEvent(QPaintEvent*) {
    const bool dark = activeTokens().dark;
    const QColor base = QColor::fromRgba(dark ? 0xFF0B0B0D : 0xFFF5F5F7);
    // The brand colour is mixed in more strongly on dark bases (0.16) than on light ones (0.07).
    const QColor glow = blend(base, brandPalette().value()->primary, dark ? 0.16 : 0.07);
    // The centre is lifted by 0.35 of half the height: at 800 high it sits at 400 - 140 = 260.
    const QPointF centre(width() / 2.0, height() / 2.0 - 0.35 * height() / 2.0);
    // The radius is 1.1 times the shorter side: 1000×800 gives 880.
    QRadialGradient gradient(centre, 1.1 * std::min(width(), height()));
    gradient.setColorAt(0, glow);
    gradient.setColorAt(1, base);
    QPainter painter(this);
    painter.fillRect(rect(), gradient);
}
