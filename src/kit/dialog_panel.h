#pragma once

#include "theme/design_tokens.h"

#include <QColor>
#include <QMargins>
#include <QWidget>

class QPainter;
class QVBoxLayout;

// The painted panel of a kit dialog: a continuous-corner shape with a hairline border and the
// strong shadow, which falls into a margin the panel keeps around itself. Where windows do not
// composite (see windowsComposite) it is a plain rectangular card with a border over the whole
// dialog, without margin or shadow.
class DialogPanel : public QWidget {
    Q_OBJECT
public:
    DialogPanel(double radius, QColor fill, QColor border, QWidget* parent = nullptr);

    // The layout inside the panel (inner margins are the caller's).
    QVBoxLayout* content() const { return m_content; }
    // The margin kept for the shadow: none where windows do not composite.
    static QMargins shadowRoom();
    bool plain() const { return m_plain; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Paints parts of the panel between its fill and its border, clipped to its shape.
    virtual void paintInside(QPainter& painter) { Q_UNUSED(painter); }

private:
    bool m_plain;
    QMargins m_room;
    double m_radius;
    QColor m_fill;
    QColor m_border;
    QVBoxLayout* m_content = nullptr;
    ShadowCache m_shadows;
};
