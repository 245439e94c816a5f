#pragma once

#include "theme/design_tokens.h"
#include "kit/dialog_host.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ElidedLabel;
class QLabel;
class QToolButton;

// The named colours offered as suggestions, in display and lookup order.
const QList<NamedColor>& swatches();

// "#RRGGBB" (either case, the "#" optional, blanks around allowed) as an opaque colour; none
// for anything else.
std::optional<QColor> colorFromHex(const QString& text);
// "#RRGGBB" in upper case; alpha is dropped.
QString colorToHex(const QColor& color);
// "Automática" for none, the suggestion's name for one of them, else "Personalizada".
QString colorName(const std::optional<QColor>& color);

// A colour as alpha, hue (0 to 360), saturation and value (0 to 1).
struct HsvColor {
    double alpha = 1;
    double hue = 0;
    double saturation = 0;
    double value = 0;

    static HsvColor fromColor(const QColor& color);
    // Hue 360 is the same red as hue 0.
    QColor toColor() const;
};

// The picker: the suggestions, a saturation and value box, a hue bar and a preview; "Cancelar"
// and "Usar esta cor". Unlike the other kit dialogs a click outside it, or Escape, cancels.
class ColorPickerDialog : public KitDialog {
    Q_OBJECT
public:
    ColorPickerDialog(const DialogContext& context, const QColor& initial, const QString& title);

    const HsvColor& hsv() const { return m_hsv; }
    QColor color() const { return m_hsv.toColor(); }
    void setHsv(const HsvColor& hsv);
    std::optional<QColor> chosen() const { return m_chosen; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();

    HsvColor m_hsv;
    std::optional<QColor> m_chosen;
    QWidget* m_panel = nullptr;
    QList<QWidget*> m_swatches;
    QWidget* m_box = nullptr;
    QWidget* m_bar = nullptr;
    QWidget* m_preview = nullptr;
    QLabel* m_name = nullptr;
};

// Opens the picker on `color` ("Azul" when none) and completes with the chosen colour, or none
// when it was cancelled.
QCoro::Task<std::optional<QColor>> showColorPicker(DialogContext context,
                                                   std::optional<QColor> color, QString title);

// A colour setting: a swatch with the colour's name in an input box; a click opens the picker
// and hands the chosen colour to `onChanged` as "#RRGGBB". With `allowAutomatic`, a set colour
// can be cleared back to the automatic one (empty text).
class ColorPickerField : public QWidget {
    Q_OBJECT
public:
    ColorPickerField(QString label, QString value, std::function<void(QString)> onChanged,
                     bool allowAutomatic = false, std::optional<QString> note = std::nullopt,
                     QWidget* parent = nullptr);

    const QString& value() const { return m_value; }
    void setValue(const QString& value);
    std::optional<QColor> color() const { return colorFromHex(m_value); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void change(const QString& value);
    QCoro::Task<> pick();

    QString m_label;
    QString m_value;
    std::function<void(QString)> m_onChanged;
    bool m_allowAutomatic;
    QWidget* m_frame = nullptr;
    QWidget* m_swatch = nullptr;
    ElidedLabel* m_name = nullptr;
    QToolButton* m_clear = nullptr;
    QWidget* m_palette = nullptr;
};
