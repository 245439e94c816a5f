#pragma once

#include <QImage>
#include <QWidget>

// A surface that hands the frosted panels in front of it a blurred copy of what it paints
// behind its children, covering its whole rectangle (at any resolution).
class BackdropSource {
public:
    virtual ~BackdropSource() = default;
    virtual QImage blurredBackdrop() = 0;
};

// A copy of `image` blurred by a Gaussian of `sigma` logical pixels (approximated by three box
// blurs on a reduced copy, which is as smooth at this strength and much cheaper). With
// `keepReduced` the reduced copy itself is returned: whoever draws it scales it up anyway.
QImage blurredImage(const QImage& image, double sigma, bool keepReduced = false);
// Blurs `image` in place by a Gaussian of `sigma` pixels of that image (three box blurs).
void boxBlurImage(QImage& image, double sigma);

// The frosted-glass panel: whatever the nearest backdrop source paints behind it, blurred (sigma
// 18), under a fill of white at 14 % and a border of white at 22 %, all clipped to continuous
// corners of `radius`; the content sits inside `padding`.
class GlassSurface : public QWidget {
    Q_OBJECT
public:
    GlassSurface(QWidget* content, double radius, QMargins padding, QWidget* parent = nullptr);

    double radius() const { return m_radius; }
    // Puts `content` inside the padding (best created with this surface as its parent).
    void setContent(QWidget* content);
    static constexpr double kSigma = 18;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
};
