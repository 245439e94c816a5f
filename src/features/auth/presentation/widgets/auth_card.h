#pragma once

#include "theme/design_tokens.h"

#include <QImage>
#include <QWidget>

#include <optional>

// The card that holds the forms of the sign-in screens: continuous corners of 28, a diagonal
// gradient tinted by the brand colour, a hairline border, a highlight along the top edge, and the
// strong shadow plus a glow in the primary colour, and two glow discs at its corners. The card
// keeps `room` around itself; the shadows and discs reach further, so the AuthCardFrame around it
// paints them.
class QHBoxLayout;
class QScrollArea;

class AuthCard : public QWidget {
    Q_OBJECT
public:
    AuthCard(QWidget* content, int padding, int room = 40, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // Puts `content` in the card (best created with the card as its parent already: moving a
    // built form between parents has every control polished again).
    void setContent(QWidget* content);
    // The card's own rectangle inside the widget.
    QRectF cardRect() const;
    int room() const { return m_room; }
    void setRoom(int room);

    // The card's shadows, painted once per size and theme, and where the picture's top-left
    // corner lies in the card's coordinates (the shadows reach beyond the widget).
    const QImage& shadows();
    QPointF shadowOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
    int m_room;
    int m_padding;
    QImage m_shadows;
    QString m_shadowsKey;
    // The shadows of the smallest card that has all four corners whole, cut in nine slices.
    QImage m_slices;
    QString m_sliceKey;
};

// The shadows of a card of `card` size painted whole (at a quarter of the resolution), with
// 100 of room on every side; AuthCard composes larger cards from the corners of a small one.
QImage paintAuthCardShadows(QSizeF card, bool dark, const QColor& primary);

// Starts drawing, on another thread, the shadows that every card of the theme in force is
// composed from, so that the first card painted finds them ready.
void preloadAuthCardShadows();

// Paints the card's two glow discs for a card at `card`: the primary colour at the top-right
// corner and indigo at the bottom-left, blurred by 48.
void paintAuthCardGlows(QPainter& painter, const QRectF& card);

// The scrolling area's content that centres an AuthCard, at most `maxCardWidth` wide (the card's
// own width, without its room), and paints the card's glow discs behind it.
class AuthCardFrame : public QWidget {
    Q_OBJECT
public:
    // A frame with an empty card of inner spacing `padding`; the caller fills the card.
    AuthCardFrame(int padding, int maxCardWidth, QWidget* parent = nullptr);

    AuthCard* card() const { return m_card; }
    // Either at most `maxCardWidth` wide and centred, or as wide as the frame allows.
    void setCardWidth(std::optional<int> maxCardWidth);

    // A transparent scroll area holding `frame`, which scrolls vertically only.
    static QScrollArea* scrolling(AuthCardFrame* frame, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AuthCard* m_card;
    QHBoxLayout* m_row = nullptr;
};
