#pragma once

#include "features/auth/presentation/widgets/glass_surface.h"

#include <QImage>
#include <QWidget>

// The sign-in page's brand panel (wide layout only): the brand ink under the sign-in picture,
// two decorative circles and a diagonal veil, with the institution's mark, the headline, the
// pills and the closing quote in front.
class LoginBrandPanel : public QWidget, public BackdropSource {
    Q_OBJECT
public:
    explicit LoginBrandPanel(QWidget* parent = nullptr);

    QImage blurredBackdrop() override;
    // Does ahead of the first show what the panel's first resize would, at its current size:
    // fits the headline, and starts drawing the backdrop and its blurred copy on another thread
    // (the first paint takes them from there).
    void prepare();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the panel paints behind its children, at its current size.
    const QImage& backdrop();
    // The headline keeps its two lines: its type shrinks with the panel, down to 26.
    void fitHeadline();
    // Takes the backdrop and its blurred copy for the current size and brand ink from the
    // process's copy, drawing them first if it holds another size or ink.
    void takeBackdrop();

    QImage m_backdrop;
    QImage m_blurred;
};

// The sign-in picture ("assets/images/auth-background.png"), decoded once.
const QImage& authBackgroundImage();
// Starts decoding the sign-in picture on another thread, so that it is ready when the sign-in
// page first paints; authBackgroundImage() waits for it. Decoding goes through the toolkit's image
// readers: only once the application object is constructed.
void preloadAuthBackground();
// Waits for a decoding that was started; starts none.
void awaitAuthBackground();
// Paints `image` so that it covers `target`, cut evenly on the sides that overflow, or from
// the left edge when `anchorLeft`.
void paintCovering(QPainter& painter, const QRectF& target, const QImage& image,
                   bool anchorLeft = false);
