#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;
class QVariantAnimation;

// Paints the arc spinner on a square of side `side` at `progress` (0..1).
void paintArcSpinner(QPainter& painter, double side, double progress, const QColor& color,
                     const QColor& track, double strokeWidth);

// The stroke width for a size when none is given: 11 % of the size, within 2 and 5.
double arcSpinnerStroke(double size);

// The arc spinner's turn, owned by `parent`: a progress from 0 to 1 in 900 ms, repeated for ever
// once started.
QVariantAnimation* arcSpinnerTurn(QObject* parent);

// The system's arc spinner: a faint track and a rotating arc that fades in along its sweep. One
// turn takes 900 ms and repeats while the spinner is on screen; it stops whenever it is hidden (its
// own hide or an ancestor's, a minimised window), so a screen hides its spinner when the work ends.
class TolvenarProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit TolvenarProgressIndicator(int size = 24,
                                       std::optional<double> strokeWidth = std::nullopt,
                                       std::optional<QColor> color = std::nullopt,
                                       QWidget* parent = nullptr);

    double strokeWidth() const;
    QColor color() const;
    QColor trackColor() const;
    double progress() const { return m_progress; }

    // Whether the animation turns at this moment.
    bool isAnimating() const;

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setProgress(double progress);

    int m_size;
    std::optional<double> m_stroke;
    std::optional<QColor> m_color;
    double m_progress = 0;
    QVariantAnimation* m_animation = nullptr;
};
