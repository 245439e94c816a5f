#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

// The help bubble that floats over the shell's bottom-right corner, 20 px from both edges: a
// card ("Precisa de ajuda?" and "Consultar FAQ", which opens the help centre) that folds into a
// small handle and back, cross-fading over 320 ms. Made as a child of the widget it floats over;
// it follows that widget's size and stays above its other children. It keeps its folded state
// for as long as it lives.
class HelpBubble : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEdge = 20;
    static constexpr int kMaxCardWidth = 300;
    static constexpr int kDurationMs = 320;

    explicit HelpBubble(QWidget* parent);

    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QWidget* card() const { return m_card; }
    QWidget* handle() const { return m_handle; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void crossFade(double progress);

    bool m_expanded = true;
    QWidget* m_card = nullptr;
    QWidget* m_handle = nullptr;
    QGraphicsOpacityEffect* m_cardFade = nullptr;
    QGraphicsOpacityEffect* m_handleFade = nullptr;
    QVariantAnimation* m_animation = nullptr;
};
