#pragma once

#include <QPixmap>
#include <QWidget>

// The institution's logo laid faintly over a page when the institution asks for it. It covers
// its parent, ignores the pointer and follows the brand visuals.
class BrandWatermarkOverlay : public QWidget {
    Q_OBJECT
public:
    explicit BrandWatermarkOverlay(QWidget* parent);

    bool isShown() const { return m_shown; }
    double opacity() const { return m_opacity; }
    const QPixmap& image() const { return m_image; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    bool m_shown = false;
    double m_opacity = 0;
    QPixmap m_image;
};
