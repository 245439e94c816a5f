#pragma once

#include "app/theme/design_tokens.h"

#include <QWidget>

// The card that holds the forms of the sign-in screens: continuous corners of 28, a diagonal
// gradient tinted by the brand colour, a hairline border, a highlight along the top edge, the
// strong shadow plus a glow in the primary colour, and two soft glow discs at its corners. The
// shadows and discs fall into `room` around the card, which is part of the widget.
class AuthCard : public QWidget {
    Q_OBJECT
public:
    AuthCard(QWidget* content, int padding, int room = 40, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // The card's own rectangle inside the widget.
    QRectF cardRect() const;
    int room() const { return m_room; }
    void setRoom(int room);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
    int m_room;
    int m_padding;
    ShadowCache m_shadows;
    ShadowCache m_glow;
};
