/*
 * Provides colour choice for forms: an HSV model with conversions to and from QColor, hex parsing
 * and formatting, a fixed table of named swatches, a picker dialog and a field that opens it. The
 * dialog keeps a single HsvColor. The box, the bar and the swatches change it only through
 * setHsv(), whose refresh() moves the ring to the matching swatch, updates the preview and the
 * name, and repaints the box and bar, which read m_hsv back through callbacks. "Usar esta cor"
 * stores color() as the choice before accepting, and showColorPicker answers that choice once the
 * dialog closes. The field shows its value string, opens the picker on a click or key, and writes
 * the result back as hex through change(), which also tells its owner.
 */
#include "kit/color_picker.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "core/async/detached.h"
#include "kit/dialog_panel.h"
#include "kit/elided_label.h"
#include "kit/equal_button_group.h"
#include "kit/icon_view.h"
#include "kit/kit_text.h"
#include "kit/titled_panel.h"
#include "kit/transparent_scroll.h"
#include "kit/wrap_layout.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Room at each side of the box and the bar for a thumb that stands on their edge.
constexpr int kThumbRoom = 9;

// Returns the given hue at full saturation and value, fully opaque; it paints the box's right edge
// and the hue bar.
QColor pureHue(double hue) {
    return HsvColor{1, hue, 1, 1}.toColor();
}

// An 18 by 18 circle in its colour with a white ring 3 wide and a soft shadow.
void paintThumb(QPainter& painter, QPointF centre, const QColor& color) {
    // Saving and restoring keeps the pen and brush set here out of the caller's painting.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(centre.x() - 9, centre.y() - 9, 18, 18);
    QPainterPath path;
    path.addEllipse(circle);
    paintShadows(painter, path, {{withOpacity(Qt::black, 0.38), QPointF(0, 0), 3}});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(circle);
    painter.setBrush(color);
    // The colour disc is inset by 3, so a 12-wide centre sits inside the white 18-wide circle,
    // which shows as the ring.
    painter.drawEllipse(circle.adjusted(3, 3, -3, -3));
    painter.restore();
}

// Sets saturation and value from a press or a drag.
class SaturationValueBox : public QWidget {
public:
    SaturationValueBox(std::function<HsvColor()> hsv, std::function<void(double, double)> onPick,
                       QWidget* parent)
        : QWidget(parent), m_hsv(std::move(hsv)), m_onPick(std::move(onPick)) {
        setObjectName(QStringLiteral("color-saturation-value"));
        // The 160 field gets 9 of room above and below, so a thumb at value 0 or 1 is not clipped.
        setFixedHeight(160 + 2 * kThumbRoom);
        setCursor(Qt::CrossCursor);
    }

    // The 160-high field is inset by kThumbRoom on every side; painting and pick() both map
    // through it.
    QRectF field() const { return QRectF(kThumbRoom, kThumbRoom, width() - 2 * kThumbRoom, 160); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = field();
        const HsvColor hsv = m_hsv();
        QPainterPath shape;
        shape.addRoundedRect(area, 10, 10);
        // White to the pure hue across gives saturation; transparent to black laid over it gives
        // value.
        QLinearGradient across(area.topLeft(), area.topRight());
        across.setColorAt(0, Qt::white);
        across.setColorAt(1, pureHue(hsv.hue));
        painter.fillPath(shape, across);
        QLinearGradient down(area.topLeft(), area.bottomLeft());
        down.setColorAt(0, Qt::transparent);
        down.setColorAt(1, Qt::black);
        painter.fillPath(shape, down);
        // For example, saturation 0.5 and value 0.75 on a 340-wide field starting at 9 put the
        // thumb at x 179 and y 49.
        paintThumb(painter,
                   QPointF(area.left() + hsv.saturation * area.width(),
                           area.top() + (1 - hsv.value) * area.height()),
                   hsv.toColor());
    }
    // Any button press picks; a drag picks only while the left button is held.
    void mousePressEvent(QMouseEvent* event) override { pick(event->position()); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton) {
            pick(event->position());
        }
    }

private:
    // This is the inverse of the thumb mapping, clamped so presses outside the field pin to its
    // edge: y 0 gives 1 − (0 − 9) / 160, about 1.06, clamped to value 1.
    void pick(QPointF point) {
        const QRectF area = field();
        m_onPick(std::clamp((point.x() - area.left()) / area.width(), 0.0, 1.0),
                 std::clamp(1 - (point.y() - area.top()) / area.height(), 0.0, 1.0));
    }

    std::function<HsvColor()> m_hsv;
    std::function<void(double, double)> m_onPick;
};

// Sets the hue from a press or a drag.
class HueBar : public QWidget {
public:
    HueBar(std::function<HsvColor()> hsv, std::function<void(double)> onPick, QWidget* parent)
        : QWidget(parent), m_hsv(std::move(hsv)), m_onPick(std::move(onPick)) {
        setObjectName(QStringLiteral("color-hue-bar"));
        // At 22 high, the 18-wide thumb sits 2 below the top, centred at 11.
        setFixedHeight(22);
        setCursor(Qt::PointingHandCursor);
    }

    QRectF bar() const { return QRectF(kThumbRoom, 0, width() - 2 * kThumbRoom, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = bar();
        QPainterPath shape;
        shape.addRoundedRect(area, 11, 11);
        QLinearGradient hues(area.topLeft(), area.topRight());
        // The seven stops sit at 0, 60, …, 360 degrees; 360 comes back to the colour at 0 through
        // toColor().
        for (int i = 0; i <= 6; ++i) {
            hues.setColorAt(i / 6.0, pureHue(i * 60.0));
        }
        painter.fillPath(shape, hues);
        const double hue = m_hsv().hue;
        // Hue 180 on a 340-wide bar starting at 9 puts the thumb at x 179. The thumb shows the
        // pure hue, not the chosen colour.
        paintThumb(painter, QPointF(area.left() + hue / 360 * area.width(), 2 + 9), pureHue(hue));
    }
    void mousePressEvent(QMouseEvent* event) override { pick(event->position().x()); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton) {
            pick(event->position().x());
        }
    }

private:
    void pick(double x) {
        const QRectF area = bar();
        // The result is clamped to 0..360, so a press right of the bar gives 360, which toColor()
        // treats as 0.
        m_onPick(std::clamp((x - area.left()) / area.width(), 0.0, 1.0) * 360);
    }

    std::function<HsvColor()> m_hsv;
    std::function<void(double)> m_onPick;
};

// A suggestion: a 28 by 28 circle, ringed thickly while it is the current colour.
class SwatchButton : public QAbstractButton {
public:
    SwatchButton(NamedColor swatch, QWidget* parent)
        : QAbstractButton(parent), m_swatch(std::move(swatch)) {
        setFixedSize(28, 28);
        setToolTip(m_swatch.name);
        setAccessibleName(m_swatch.name);
        setCursor(Qt::PointingHandCursor);
    }

    const QColor& color() const { return m_swatch.color; }
    void setCurrent(bool current) {
        if (current != m_current) {
            m_current = current;
            update();
        }
    }
    bool isCurrent() const { return m_current; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A ring of 3 marks the current colour and 1 the others; insetting by half the pen keeps
        // the stroke inside the 28 square.
        const double ring = m_current ? 3 : 1;
        painter.setPen(QPen(activeTokens().scheme.outline, ring));
        painter.setBrush(m_swatch.color);
        painter.drawEllipse(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }

private:
    NamedColor m_swatch;
    bool m_current = false;
};

// A square of a colour with rounded corners and a hairline, or, without a colour, the
// automatic sparkle on nothing.
class ColorSquare : public QWidget {
public:
    ColorSquare(int size, double radius, QWidget* parent) : QWidget(parent), m_radius(radius) {
        setFixedSize(size, size);
    }

    void setColor(std::optional<QColor> color) {
        m_color = std::move(color);
        update();
    }
    const std::optional<QColor>& color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeTokens& t = activeTokens();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1 px outline inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, m_radius, m_radius);
        painter.fillPath(shape, m_color.value_or(QColor(Qt::transparent)));
        painter.setPen(QPen(t.scheme.outlineVariant, 1));
        painter.drawPath(shape);
        if (!m_color) {
            const int icon = 14;
            painter.drawPixmap((width() - icon) / 2, (height() - icon) / 2,
                               iconPixmap(fluentIcon(QStringLiteral("Sparkle16Regular")), icon,
                                          t.muted, devicePixelRatioF()));
        }
    }

private:
    double m_radius;
    std::optional<QColor> m_color;
};

} // namespace

const QList<NamedColor>& swatches() {
    // The table is built once, on the first call. Its order sets the object names color-swatch-N,
    // and its first entry is the picker's start when no colour is given.
    static const QList<NamedColor> table = {
        {QStringLiteral("Azul"), QColor::fromRgba(0xFF007AFF)},
        {QStringLiteral("Índigo"), QColor::fromRgba(0xFF5856D6)},
        {QStringLiteral("Roxo"), QColor::fromRgba(0xFFAF52DE)},
        {QStringLiteral("Rosa"), QColor::fromRgba(0xFFFF2D55)},
        {QStringLiteral("Vermelho"), QColor::fromRgba(0xFFFF3B30)},
        {QStringLiteral("Laranja"), QColor::fromRgba(0xFFFF9500)},
        {QStringLiteral("Amarelo"), QColor::fromRgba(0xFFFFCC00)},
        {QStringLiteral("Verde"), QColor::fromRgba(0xFF34C759)},
        {QStringLiteral("Menta"), QColor::fromRgba(0xFF00C7BE)},
        {QStringLiteral("Azul-petróleo"), QColor::fromRgba(0xFF30B0C7)},
        {QStringLiteral("Ciano"), QColor::fromRgba(0xFF32ADE6)},
        {QStringLiteral("Castanho"), QColor::fromRgba(0xFFA2845E)},
        {QStringLiteral("Cinzento"), QColor::fromRgba(0xFF8E8E93)},
        {QStringLiteral("Grafite"), QColor::fromRgba(0xFF1C1C1E)},
    };
    return table;
}

std::optional<QColor> colorFromHex(const QString& text) {
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9a-fA-F]{6}$"));
    // Trims, drops only the first '#', then requires exactly six hex digits: " #1a2B3c " gives an
    // opaque 0x1A2B3C, while "#fff" or "##123456" give nothing.
    QString hex = text.trimmed();
    const qsizetype hash = hex.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        hex.remove(hash, 1);
    }
    if (!sixDigits.match(hex).hasMatch()) {
        return std::nullopt;
    }
    // The alpha byte is forced to opaque.
    return QColor::fromRgba(0xFF000000u | hex.toUInt(nullptr, 16));
}

QString colorToHex(const QColor& color) {
    // Alpha is dropped and the value zero-padded to six upper-case digits: red 0, green 10, blue
    // 255 gives "#000AFF".
    return QStringLiteral("#%1").arg(color.rgb() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// No colour reads "Automática". A colour equal to a swatch in all four channels takes the first
// such swatch's name, and any other colour reads "Personalizada".
QString colorName(const std::optional<QColor>& color) {
    if (!color) {
        return QStringLiteral("Automática");
    }
    for (const NamedColor& swatch : swatches()) {
        if (swatch.color.rgba() == color->rgba()) {
            return swatch.name;
        }
    }
    return QStringLiteral("Personalizada");
}

HsvColor HsvColor::fromColor(const QColor& color) {
    const double r = color.red() / 255.0;
    const double g = color.green() / 255.0;
    const double b = color.blue() / 255.0;
    // Value is the largest channel and delta is the chroma. Hue depends on which channel is
    // largest, and greys keep hue 0.
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    double hue = 0;
    if (delta > 0) {
        if (max == r) {
            // For (255, 0, 128), (0 − 0.502) / 1 gives −0.502. fmod keeps it negative, so the hue
            // of −30.1 becomes 329.9 below.
            hue = 60 * std::fmod((g - b) / delta, 6.0);
        } else if (max == g) {
            hue = 60 * ((b - r) / delta + 2);
        } else {
            hue = 60 * ((r - g) / delta + 4);
        }
        if (hue < 0) {
            hue += 360;
        }
    }
    // Saturation is 0 for black, which avoids a division by zero; alpha is carried across.
    return {color.alpha() / 255.0, hue, max == 0 ? 0 : delta / max, max};
}

QColor HsvColor::toColor() const {
    const double chroma = value * saturation;
    // Hue is clamped to 0..360 and 360 folded onto 0, so segment is the sector index, 0 ≤ segment
    // < 6.
    const double segment = std::fmod(std::clamp(hue, 0.0, 360.0), 360.0) / 60;
    // second is the middle channel of the sector, rising and falling within it.
    const double second = chroma * (1 - std::abs(std::fmod(segment, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (segment < 1) {
        r = chroma, g = second;
    } else if (segment < 2) {
        r = second, g = chroma;
    } else if (segment < 3) {
        g = chroma, b = second;
    } else if (segment < 4) {
        g = second, b = chroma;
    } else if (segment < 5) {
        r = second, b = chroma;
    } else {
        r = chroma, b = second;
    }
    // m lifts every channel to the value. For hue 120, saturation 1 and value 0.5: chroma 0.5,
    // segment 2, second 0, m 0, which rounds 127.5 to give (0, 128, 0).
    const double m = value - chroma;
    const auto channel = [](double x) {
        return static_cast<int>(std::lround(std::clamp(x, 0.0, 1.0) * 255));
    };
    return QColor(channel(r + m), channel(g + m), channel(b + m), channel(alpha));
}

// m_hsv starts from the initial colour and is the one state every control reads and writes.
ColorPickerDialog::ColorPickerDialog(const DialogContext& context, const QColor& initial,
                                     const QString& title)
    : KitDialog(context, true), m_hsv(HsvColor::fromColor(initial)) {
    setObjectName(QStringLiteral("color-picker"));
    const ThemeTokens& t = activeTokens();
    // The box and the bar reach into the side margins by the thumbs' room; the rest is inset.
    const TitledPanel frame =
        titledPanel(this, title, QStringLiteral("color-picker-title"),
                    QMargins(24 - kThumbRoom, 22, 24 - kThumbRoom, 18), DialogTitleSize::chooser);
    DialogPanel* panel = frame.panel;
    m_panel = panel;
    QVBoxLayout* column = frame.column;
    const QMargins inset(kThumbRoom, 0, kThumbRoom, 0);
    // The inset gives the 9 back to the title and other rows, so only the box and bar reach into
    // the margin: 15 + 9 = 24.
    frame.title->setContentsMargins(inset);
    column->addSpacing(16);

    auto* content = new QWidget();
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    const auto section = [&](const QString& text, int below) {
        QLabel* label = kitLabel(text, 13, 600, t.scheme.onSurfaceVariant,
                                 Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, content);
        label->setContentsMargins(inset);
        body->addWidget(label);
        body->addSpacing(below);
    };
    section(QStringLiteral("Sugestões"), 8);
    auto* circles = new QWidget(content);
    auto* wrap = new WrapLayout(circles, 8, 8);
    wrap->setContentsMargins(inset);
    for (int i = 0; i < swatches().size(); ++i) {
        auto* swatch = new SwatchButton(swatches()[i], circles);
        swatch->setObjectName(QStringLiteral("color-swatch-%1").arg(i));
        const QColor color = swatch->color();
        // Each swatch replaces the whole HSV with its own colour, alpha included.
        connect(swatch, &QAbstractButton::clicked, this,
                [this, color] { setHsv(HsvColor::fromColor(color)); });
        wrap->addWidget(swatch);
        m_swatches.append(swatch);
    }
    body->addWidget(circles);
    body->addSpacing(16);
    // The box keeps the thumbs' room above it, which stands for most of the 8.
    section(QStringLiteral("Escolher outra cor"), 8 - std::min(8, kThumbRoom));
    m_box = new SaturationValueBox([this] { return m_hsv; },
                                   [this](double saturation, double value) {
                                       HsvColor next = m_hsv;
                                       next.saturation = saturation;
                                       next.value = value;
                                       setHsv(next);
                                   },
                                   content);
    // The thumbs may stand over the edges: the box and the bar reach into the margins.
    body->addWidget(m_box);
    // The box already leaves 9 below its field, so 3 here makes the 12 gap above the bar.
    body->addSpacing(12 - kThumbRoom);
    m_bar = new HueBar([this] { return m_hsv; },
                       [this](double hue) {
                           HsvColor next = m_hsv;
                           next.hue = hue;
                           setHsv(next);
                       },
                       content);
    body->addWidget(m_bar);
    body->addSpacing(16);
    auto* previewRow = new QHBoxLayout();
    previewRow->setContentsMargins(inset);
    previewRow->setSpacing(12);
    auto* preview = new ColorSquare(44, 10, content);
    preview->setObjectName(QStringLiteral("color-preview"));
    m_preview = preview;
    previewRow->addWidget(preview);
    m_name = kitLabel(QString(), 15, 600, t.ink, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt,
                      content);
    m_name->setObjectName(QStringLiteral("color-name"));
    previewRow->addWidget(m_name, 1);
    body->addLayout(previewRow);

    QScrollArea* scroll = transparentScroll(content, panel);
    // 340 for the controls plus the thumb room on both sides makes 358. Fixing the content width
    // lets totalHeightForWidth measure the wrapped swatches.
    const int contentWidth = 340 + 2 * kThumbRoom;
    content->setFixedWidth(contentWidth);
    scroll->setFixedWidth(contentWidth);
    // Polishing first means the height is measured with the final fonts and styles.
    content->ensurePolished();
    const int wanted = body->totalHeightForWidth(contentWidth);
    // The content scrolls only when taller than the window allows: a 700-high window caps it at
    // 500, and the cap is never below 160.
    scroll->setFixedHeight(std::min(wanted, std::max(160, mediaSize().height() - 200)));
    column->addWidget(scroll);
    column->addSpacing(18);

    auto* actions = new EqualButtonGroup(WrapAlignment::end, panel);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), panel);
    cancel->setObjectName(QStringLiteral("color-cancel"));
    // Neither button can become the dialog's default, so Return does not press one through
    // QDialog's default-button handling.
    cancel->setAutoDefault(false);
    auto* use = new QPushButton(QStringLiteral("Usar esta cor"), panel);
    use->setObjectName(QStringLiteral("color-use"));
    use->setProperty("kind", "filled");
    use->setAutoDefault(false);
    actions->addButton(cancel);
    actions->addButton(use);
    auto* actionRow = new QHBoxLayout();
    actionRow->setContentsMargins(inset);
    actionRow->addWidget(actions);
    column->addLayout(actionRow);
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(use, &QPushButton::clicked, this, [this] {
        // The choice is taken at the moment of pressing; a reject leaves m_chosen untouched.
        m_chosen = color();
        done(QDialog::Accepted);
    });
    const QMargins room = DialogPanel::shadowRoom();
    // The panel width is the content, plus the 15 margin on each side, plus the shadow room: 358 +
    // 30 plus the shadow.
    panel->setFixedWidth(contentWidth + 2 * (24 - kThumbRoom) + room.left() + room.right());

    // The dialog covers its window, so that a click beside the panel reaches it and cancels.
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel, 0, 0, Qt::AlignCenter);
    if (parentWidget() != nullptr) {
        // With a parent, the dialog is at least the window's size, so presses beside the panel
        // land on it.
        setMinimumSize(mediaSize());
    }
    refresh();
}

void ColorPickerDialog::setHsv(const HsvColor& hsv) {
    m_hsv = hsv;
    refresh();
}

void ColorPickerDialog::refresh() {
    const QColor current = color();
    for (QWidget* widget : m_swatches) {
        auto* swatch = static_cast<SwatchButton*>(widget);
        // A swatch is ringed only on an exact RGBA match.
        swatch->setCurrent(swatch->color().rgba() == current.rgba());
    }
    static_cast<ColorSquare*>(m_preview)->setColor(current);
    m_name->setText(colorName(current));
    // The box and the bar hold no colour of their own; they repaint from m_hsv through their
    // callbacks.
    m_box->update();
    m_bar->update();
}

void ColorPickerDialog::mousePressEvent(QMouseEvent* event) {
    // Taking off the shadow room makes a press on the shadow count as outside, which cancels.
    const QRect panel = m_panel->geometry().marginsRemoved(DialogPanel::shadowRoom());
    if (!panel.contains(event->position().toPoint())) {
        done(QDialog::Rejected);
        return;
    }
    KitDialog::mousePressEvent(event);
}

QCoro::Task<std::optional<QColor>> showColorPicker(DialogContext context,
                                                   std::optional<QColor> color, QString title) {
    // Without a colour, the picker starts on the first swatch. The QPointer tells whether the
    // dialog still exists after presentation.
    QPointer<ColorPickerDialog> dialog(
        new ColorPickerDialog(context, color.value_or(swatches().front().color), title));
    co_await presentDialog(dialog);
    // If the dialog is gone after presentation, no colour is answered.
    if (!dialog) {
        co_return std::nullopt;
    }
    // Otherwise the answer is whatever chosen() holds, which only the use button sets.
    co_return std::optional<QColor>(dialog->chosen());
}

ColorPickerField::ColorPickerField(QString label, QString value,
                                   std::function<void(QString)> onChanged, bool allowAutomatic,
                                   std::optional<QString> note, QWidget* parent)
    : QWidget(parent), m_label(std::move(label)), m_value(std::move(value)),
      m_onChanged(std::move(onChanged)), m_allowAutomatic(allowAutomatic) {
    setObjectName(QStringLiteral("color-field"));
    const ThemeTokens& t = activeTokens();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* caption = kitLabel(m_label, 13, 500, t.scheme.onSurfaceVariant,
                               Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, this);
    caption->setObjectName(QStringLiteral("color-field-caption"));
    column->addWidget(caption);

    auto* frame = new QFrame(this);
    m_frame = frame;
    frame->setObjectName(QStringLiteral("color-field-box"));
    frame->setCursor(Qt::PointingHandCursor);
    // StrongFocus lets Tab reach the box, so the event filter can take Space, Return and Enter.
    frame->setFocusPolicy(Qt::StrongFocus);
    frame->setMinimumHeight(48);
    frame->installEventFilter(this);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(10);
    m_swatch = new ColorSquare(22, 6, frame);
    m_swatch->setObjectName(QStringLiteral("color-field-swatch"));
    row->addWidget(m_swatch);
    m_name = new ElidedLabel(QString(), 1, frame);
    m_name->setObjectName(QStringLiteral("color-field-name"));
    m_name->setColor(t.ink);
    row->addWidget(m_name, 1, Qt::AlignVCenter);
    m_clear = new QToolButton(frame);
    m_clear->setObjectName(QStringLiteral("color-field-clear"));
    m_clear->setToolTip(QStringLiteral("Voltar à cor automática"));
    m_clear->setIconSize(QSize(16, 16));
    m_clear->setCursor(Qt::PointingHandCursor);
    // Clearing sends an empty string through change(), so the owner is told as well.
    connect(m_clear, &QToolButton::clicked, this, [this] { change(QString()); });
    row->addWidget(m_clear);
    auto* palette = new IconView(fluentIcon(QStringLiteral("Color24Regular")), 20, t.ink2, frame);
    m_palette = palette;
    m_palette->setObjectName(QStringLiteral("color-field-palette"));
    // The palette icon lets presses through to the frame, whose filter opens the picker.
    m_palette->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_palette);
    // The box is filled with the field colour of the theme in force, as the name on it follows the
    // theme's ink: built light and left so, a dark theme put light text on a light box.
    followTheme(this, [frame, palette, clear = m_clear] {
        const ThemeTokens& tokens = activeTokens();
        frame->setStyleSheet(
            QStringLiteral("QFrame#color-field-box { background: %1; border: 1px solid %2; "
                           "border-radius: 10px; }"
                           "QFrame#color-field-box:focus { border: 2px solid %3; }")
                .arg(cssColor(tokens.field), cssColor(tokens.fieldEdge),
                     cssColor(withOpacity(tokens.primary, 0.75))));
        clear->setIcon(iconOf(fluentIcon(QStringLiteral("Dismiss16Regular")), tokens.ink2, 16));
        palette->setColor(tokens.ink2);
    });
    column->addWidget(frame);
    if (note) {
        auto* noteLabel = new ElidedLabel(*note, 2, this);
        noteLabel->setObjectName(QStringLiteral("color-field-note"));
        noteLabel->setColor(t.muted);
        column->addWidget(noteLabel);
    }
    refresh();
}

void ColorPickerField::setValue(const QString& value) {
    m_value = value;
    refresh();
}

void ColorPickerField::refresh() {
    const std::optional<QColor> current = color();
    static_cast<ColorSquare*>(m_swatch)->setColor(current);
    m_name->setText(colorName(current));
    // The clear button and the palette icon take turns in the same spot. Clear shows only when
    // automatic is allowed and a colour is set.
    const bool clearable = m_allowAutomatic && current.has_value();
    m_clear->setVisible(clearable);
    m_palette->setVisible(!clearable);
}

void ColorPickerField::change(const QString& value) {
    // The field shows the new value before the owner hears of it; an empty callback is skipped.
    setValue(value);
    if (m_onChanged) {
        m_onChanged(value);
    }
}

bool ColorPickerField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_frame) {
        // A left-button release, or Space, Return or Enter on the box, opens the picker. Returning
        // true stops that event from going further.
        const bool click = event->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        const bool key = event->type() == QEvent::KeyPress &&
                         (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space ||
                          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
        if (click || key) {
            detached(pick(), QStringLiteral("colour field"));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> ColorPickerField::pick() {
    // The field may be destroyed while the dialog is open, so the QPointer is checked before
    // writing back.
    QPointer<ColorPickerField> self(this);
    const std::optional<QColor> chosen =
        co_await showColorPicker(DialogContext(this), color(), m_label);
    if (self && chosen) {
        // The colour is written back as "#RRGGBB", so the owner receives the hex form.
        change(colorToHex(*chosen));
    }
}
