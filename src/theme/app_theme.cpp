#include "theme/app_theme.h"

#include "theme/design_tokens.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>

namespace {

QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

VisualDensity densityOf(const QString& name) {
    if (name == QLatin1String("Compacta")) {
        return {-2, -2};
    }
    if (name == QStringLiteral("Espaçosa")) {
        return {1, 1};
    }
    return {0, 0};
}

ColorScheme schemeOf(const ThemeTokens& t, const BrandPalette& palette) {
    const bool dark = t.dark;
    const QColor white(Qt::white);
    const QColor red = argb(0xFFFF3B30);
    ColorScheme s;
    s.brightness = t.brightness;
    s.primary = t.primary;
    s.onPrimary = t.onPrimary;
    s.secondary = dark ? t.ink2 : palette.secondary;
    s.onSecondary = dark ? argb(0xFF0B0B0D) : white;
    s.error = red;
    s.onError = white;
    s.surface = t.surface;
    s.onSurface = t.ink;
    s.primaryContainer = t.soft;
    s.onPrimaryContainer = t.accentText;
    s.secondaryContainer = t.soft;
    s.tertiary = t.accent;
    s.onTertiary = contrastOn(t.accent);
    s.tertiaryContainer = dark ? withOpacity(argb(0xFFFF9500), 0.18) : argb(0xFFFFF4E5);
    s.onTertiaryContainer = dark ? argb(0xFFFF9500) : argb(0xFFC25E00);
    s.errorContainer = dark ? withOpacity(red, 0.2) : argb(0xFFFFECEB);
    s.onErrorContainer = dark ? argb(0xFFFF6961) : argb(0xFFD70015);
    s.surfaceDim = t.bg;
    s.surfaceContainerLowest = t.surface;
    s.surfaceContainerLow = dark ? argb(0xFF1C1C1E) : argb(0xFFF5F5F7);
    s.surfaceContainer = dark ? argb(0xFF2C2C2E) : argb(0xFFF0F0F3);
    s.surfaceContainerHigh = dark ? argb(0xFF323235) : argb(0xFFE9E9EE);
    s.surfaceContainerHighest = dark ? argb(0xFF3A3A3C) : argb(0xFFE5E5EA);
    s.onSurfaceVariant = t.muted;
    s.outline = dark ? argb(0xFF545458) : argb(0xFFC7C7CC);
    s.outlineVariant = t.line;
    s.shadow = QColor(Qt::black);
    s.scrim = QColor(Qt::black);
    s.inverseSurface = dark ? argb(0xFFF5F5F7) : argb(0xFF1D1D1F);
    s.onInverseSurface = dark ? argb(0xFF1D1D1F) : white;
    s.inversePrimary = dark ? t.primary : blend(t.primary, white, 0.4);
    s.surfaceTint = QColor(Qt::transparent);
    return s;
}

} // namespace

QColor overlaid(const QColor& base, const QColor& tint, ThemeTokens::State state) {
    const auto layer = ThemeTokens::overlay(tint, state);
    if (!layer) {
        return base;
    }
    const QColor& top = *layer;
    const double at = top.alphaF(), ab = base.alphaF();
    const double a = at + ab * (1 - at);
    if (a <= 0) {
        return QColor(Qt::transparent);
    }
    const auto channel = [&](double ct, double cb) { return (ct * at + cb * ab * (1 - at)) / a; };
    QColor result;
    result.setRgbF(static_cast<float>(channel(top.redF(), base.redF())),
                   static_cast<float>(channel(top.greenF(), base.greenF())),
                   static_cast<float>(channel(top.blueF(), base.blueF())), static_cast<float>(a));
    return result;
}

FieldBorder ThemeTokens::fieldBorder(const QColor& color, double width) const {
    return FieldBorder(BorderSide{color, width}, 10.0);
}

std::optional<QColor> ThemeTokens::overlay(const QColor& color, State state) {
    switch (state) {
    case State::Pressed:
        return withOpacity(color, 0.1);
    case State::Hovered:
        return withOpacity(color, 0.04);
    case State::Focused:
        return withOpacity(color, 0.06);
    case State::Idle:
        break;
    }
    return std::nullopt;
}

ThemeTokens themeTokens(Brightness brightness, const BrandPalette& palette,
                        const BrandVisuals& visuals) {
    ThemeTokens t;
    const bool dark = brightness == Brightness::Dark;
    const QColor white(Qt::white);
    t.brightness = brightness;
    t.dark = dark;
    t.accent = visuals.accentColor;
    t.primary = palette.primary;
    t.onPrimary = contrastOn(t.primary);
    t.soft = AppPalette::soft(t.primary, dark);
    t.bg = argb(dark ? 0xFF0B0B0D : 0xFFF5F5F7);
    t.surface = argb(dark ? 0xFF1C1C1E : 0xFFFFFFFF);
    t.line = argb(dark ? 0xFF38383A : 0xFFE5E5EA);
    t.ink = argb(dark ? 0xFFF5F5F7 : 0xFF1D1D1F);
    t.ink2 = argb(dark ? 0xFFD1D1D6 : 0xFF3A3A3C);
    t.muted = argb(dark ? 0xFF98989D : 0xFF6E6E73);
    t.fill = argb(dark ? 0x2E787880 : 0x14787880);
    t.field = argb(dark ? 0x3D767680 : 0xFFF2F2F7);
    t.fieldEdge = dark ? withOpacity(white, 0.07) : QColor(Qt::transparent);
    t.elevated = argb(dark ? 0xFF2C2C2E : 0xFFFFFFFF);
    t.accentText = dark ? blend(t.primary, white, 0.3) : t.primary;
    t.scheme = schemeOf(t, palette);
    t.status = statusColors(dark);

    t.density = densityOf(visuals.density);
    t.fontFamily = resolveFontFamily(visuals.fontFamily);
    t.fontScale = visuals.fontScale;
    t.text = textTheme(t.ink, t.muted, visuals.fontScale);

    t.highlight = dark ? withOpacity(white, 0.06) : withOpacity(Qt::black, 0.04);
    t.hover = dark ? withOpacity(white, 0.04) : withOpacity(Qt::black, 0.025);
    t.drawer = argb(dark ? 0xFF151517 : 0xFFF0F0F3);
    t.snackBar = argb(dark ? 0xFF2C2C2E : 0xFF1D1D1F);
    t.sliderInactive = argb(dark ? 0xFF2C2C2E : 0xFFE5E5EA);
    return t;
}

QString cssColor(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

QPalette themePalette(const ThemeTokens& t) {
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, const QColor& color) {
        p.setColor(QPalette::All, role, color);
    };
    set(QPalette::Window, t.bg);
    set(QPalette::WindowText, t.ink);
    set(QPalette::Base, t.surface);
    set(QPalette::AlternateBase, t.scheme.surfaceContainerLow);
    set(QPalette::ToolTipBase, t.elevated);
    set(QPalette::ToolTipText, t.ink);
    set(QPalette::PlaceholderText, withOpacity(t.muted, 0.8));
    set(QPalette::Text, t.ink);
    set(QPalette::Button, t.elevated);
    set(QPalette::ButtonText, t.ink);
    // The brand colours and their state shades: the style sheet names them by role, so that
    // its text (and with it every widget's polish) stays the same when the brand changes. The
    // roles taken are ones the style sheet leaves Fusion no occasion to draw with.
    set(QPalette::Highlight, t.primary);
    set(QPalette::HighlightedText, t.onPrimary);
    set(QPalette::Link, t.accentText);
    set(QPalette::LinkVisited, t.soft);
    set(QPalette::BrightText, withOpacity(t.primary, 0.75));
    set(QPalette::AlternateBase, overlaid(t.primary, Qt::white, ThemeTokens::State::Hovered));
    set(QPalette::Light, overlaid(t.primary, Qt::white, ThemeTokens::State::Pressed));
    set(QPalette::Midlight, overlaid(t.primary, Qt::white, ThemeTokens::State::Focused));
    set(QPalette::Dark, *ThemeTokens::overlay(t.primary, ThemeTokens::State::Hovered));
    set(QPalette::Mid, *ThemeTokens::overlay(t.primary, ThemeTokens::State::Pressed));
    set(QPalette::Shadow, *ThemeTokens::overlay(t.primary, ThemeTokens::State::Focused));
    p.setColor(QPalette::Disabled, QPalette::WindowText, t.muted);
    p.setColor(QPalette::Disabled, QPalette::Text, t.muted);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, t.muted);
    p.setColor(QPalette::Disabled, QPalette::Button, t.fill);
    return p;
}

QFont themeFont(const ThemeTokens& t) {
    return t.text.bodyMedium.font(t.fontFamily);
}

QString themeStyleSheet(const ThemeTokens& t) {
    return themeSurfaces(t) + themeControls(t);
}

AppTheme appTheme(Brightness brightness, const BrandPalette& palette) {
    AppTheme theme;
    theme.tokens = themeTokens(brightness, palette, *brandVisuals().value());
    theme.palette = themePalette(theme.tokens);
    theme.styleSheet = themeStyleSheet(theme.tokens);
    theme.font = themeFont(theme.tokens);
    return theme;
}

ValueNotifier<ThemeTokensRef>& currentTheme() {
    static auto* notifier = new ValueNotifier<ThemeTokensRef>(std::make_shared<const ThemeTokens>(
        themeTokens(Brightness::Light, BrandPalette::defaults(), BrandVisuals{})));
    return *notifier;
}

const ThemeTokens& activeTokens() {
    return *currentTheme().value();
}

namespace {

// The widgets whose style-sheet rules name a brand colour (see BrandCss).
bool showsBrandColours(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractScrollArea*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QMenu*>(widget) != nullptr ||
           qobject_cast<const QTabBar*>(widget) != nullptr ||
           qobject_cast<const QAbstractSlider*>(widget) != nullptr ||
           qobject_cast<const QProgressBar*>(widget) != nullptr;
}

// The style sheet resolves palette() when it builds a widget's rules and keeps them until the
// widget is polished again; a brand change re-polishes only the widgets that show a brand colour
// (setting the sheet again would re-polish every widget of every window).
void repolishBrandColours() {
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (widget->testAttribute(Qt::WA_StyleSheet) && showsBrandColours(widget)) {
            widget->style()->polish(widget);
            widget->update();
        }
    }
}

} // namespace

void applyAppTheme(const AppTheme& theme) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app != nullptr) {
        // Fusion (under our proxy) draws every control from the palette and the style sheet alike
        // on all platforms. With a style sheet in force the application's style is a wrapper, so
        // keep our own pointer to know whether ours is installed.
        static QPointer<QStyle> installed;
        if (installed.isNull()) {
            installed = new KitStyle();
            QApplication::setStyle(installed);
        }
        // Setting the same style sheet again re-polishes every widget of every window (tens of
        // milliseconds with a form open); a brand notification that leaves the theme as it was
        // (a trade name typed, a logo chosen) must cost nothing.
        const bool paletteChanged = QApplication::palette() != theme.palette;
        if (paletteChanged) {
            QApplication::setPalette(theme.palette);
        }
        if (QApplication::font() != theme.font) {
            QApplication::setFont(theme.font);
        }
        if (app->styleSheet() != theme.styleSheet) {
            app->setStyleSheet(theme.styleSheet);
        } else if (paletteChanged && !theme.styleSheet.isEmpty()) {
            repolishBrandColours();
        }
    }
    // Painted controls repaint only when a token changed.
    if (currentTheme().value() && *currentTheme().value() == theme.tokens) {
        return;
    }
    currentTheme().setValue(std::make_shared<const ThemeTokens>(theme.tokens));
}

namespace {

int& batchDepth() {
    static int depth = 0;
    return depth;
}

// Told when the outermost batch ends.
Notifier& batchEnded() {
    static auto* notifier = new Notifier();
    return *notifier;
}

} // namespace

ThemeBatch::ThemeBatch() {
    ++batchDepth();
}

ThemeBatch::~ThemeBatch() {
    if (--batchDepth() == 0) {
        batchEnded().notify();
    }
}

bool ThemeBatch::active() {
    return batchDepth() > 0;
}

ThemeController::ThemeController(std::function<bool()> platformIsDark, QObject* parent)
    : QObject(parent), m_platformIsDark(std::move(platformIsDark)) {
    const auto reapply = [this] { apply(); };
    connect(&themeMode(), &Notifier::changed, this, reapply);
    connect(&brandPalette(), &Notifier::changed, this, reapply);
    connect(&brandVisuals(), &Notifier::changed, this, reapply);
    connect(&batchEnded(), &Notifier::changed, this, [this] {
        if (m_batched) {
            m_batched = false;
            apply();
        }
    });
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

Brightness ThemeController::brightness() const {
    switch (themeMode().value()) {
    case ThemeMode::Light:
        return Brightness::Light;
    case ThemeMode::Dark:
        return Brightness::Dark;
    case ThemeMode::System:
        break;
    }
    if (m_platformIsDark) {
        return m_platformIsDark() ? Brightness::Dark : Brightness::Light;
    }
    if (!m_platformDark) {
        m_platformDark = readPlatformDark();
    }
    return *m_platformDark ? Brightness::Dark : Brightness::Light;
}

bool ThemeController::readPlatformDark() {
    // The application palette is ours once a theme is applied; clearing it reveals the
    // platform's palette, and the theme applied right after replaces it again. Done only when
    // the platform announces a change: clearing it on every brand notification re-polished
    // every widget of the application each time.
    QApplication::setPalette(QPalette());
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void ThemeController::apply() {
    if (ThemeBatch::active()) {
        m_batched = true;
        return;
    }
    if (m_applying) {
        return;
    }
    m_applying = true;
    applyAppTheme(appTheme(brightness(), *brandPalette().value()));
    m_applying = false;
}

bool ThemeController::eventFilter(QObject* watched, QEvent* event) {
    // The platform announces a new colour scheme to every window; one re-application serves all.
    if (event->type() == QEvent::ThemeChange && !m_pending &&
        themeMode().value() == ThemeMode::System) {
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            m_platformDark.reset();
            apply();
        });
    }
    return QObject::eventFilter(watched, event);
}
