#pragma once

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/icon_fonts.h"

#include <QEasingCurve>
#include <QMap>
#include <QMargins>
#include <QPushButton>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// The data of the second theme scope: accent swatch, motion and the brand font.
struct FluentThemeData {
    Brightness brightness = Brightness::Light;
    // Shades keyed "darkest", "darker", "dark", "normal", "light", "lighter", "lightest".
    QMap<QString, QColor> accent;
    std::optional<QString> fontFamily;
    QColor primaryText;
    QEasingCurve curve;
    int durationMs = 320;
    int iconSize = 18;
    QColor iconColor;
};

FluentThemeData fluentTheme(Brightness brightness, const QColor& accent);

// The motion of the second theme scope: the cubic (0.22, 1.0, 0.36, 1.0).
QEasingCurve fluentCurve();

// The card surface of the feature screens: continuous corners of 18, a hairline border, the soft
// shadow, and the content inside `padding`.
class FluentSurface : public QWidget {
    Q_OBJECT
public:
    explicit FluentSurface(QWidget* child = nullptr, int padding = 16, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    void setChild(QWidget* child);
    // Under the pointer the card lifts: its outline turns opaque and its shadow strong, over
    // 200 ms. Off by default.
    void setHoverLift(bool lift);
    bool hovered() const { return m_hovered; }
    // 0 at rest, 1 fully lifted.
    double lift() const { return m_lift; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void applyMargins();

    QWidget* m_child = nullptr;
    int m_padding = 16;
    ShadowCache m_shadows;
    void liftTo(double target);
    bool m_hoverLift = false;
    bool m_hovered = false;
    double m_lift = 0;
    QVariantAnimation* m_liftAnimation = nullptr;
    ShadowCache m_strongShadows;
    LayerCache m_layer;
};

enum class FluentActionKind { filled, outlined, subtle };
QString toString(FluentActionKind kind);

// A small icon-and-label button in the three kinds of the theme.
class FluentActionButton : public QPushButton {
    Q_OBJECT
public:
    FluentActionButton(const QString& label, std::function<void()> onPressed, IconGlyph icon,
                       FluentActionKind kind, QWidget* parent = nullptr);

    FluentActionKind kind() const { return m_kind; }

private:
    void refreshIcon();

    IconGlyph m_icon;
    FluentActionKind m_kind;
};
