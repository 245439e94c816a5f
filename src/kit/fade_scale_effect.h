#pragma once

#include <QGraphicsEffect>

// Draws a widget at an opacity and scaled about its centre, for entrance and exit animations.
class FadeScaleEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit FadeScaleEffect(QObject* parent = nullptr, double maxScale = 1.0);

    void setProgress(double opacity, double scale);
    double opacity() const { return m_opacity; }
    double scale() const { return m_scale; }

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    double m_opacity = 1.0;
    double m_scale = 1.0;
    double m_maxScale;
};
