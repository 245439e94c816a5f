#pragma once

#include "theme/icon_fonts.h"

#include <QColor>
#include <QWidget>

// The badge of a result: a 52 by 52 tile in the colour at 14 % with, centred, a 26 by 26 circle
// in the full colour holding the icon in white.
class FeedbackIcon : public QWidget {
    Q_OBJECT
public:
    FeedbackIcon(IconGlyph icon, QColor color, QWidget* parent = nullptr);

    const QColor& color() const { return m_color; }
    const IconGlyph& icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IconGlyph m_icon;
    QColor m_color;
};
