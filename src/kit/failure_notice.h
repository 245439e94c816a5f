#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

// A failed read and the way to try it again: the message as plain text and a "Tentar novamente"
// button that emits retryRequested. The text stands beside the button or above it.
class FailureNotice : public QFrame {
    Q_OBJECT
public:
    enum class Shape { stacked, inline_ };

    explicit FailureNotice(Shape shape = Shape::stacked, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;
    // Names the text and the button, so that each screen keeps its own keys.
    void setPartNames(const QString& text, const QString& retry);
    // The message in the brand font at this size and weight, in a colour that follows the theme.
    void setMessageStyle(double pixelSize, int weight, const QColor& color);
    QLabel* messageLabel() const { return m_text; }
    QPushButton* retryButton() const { return m_retry; }

signals:
    void retryRequested();

private:
    QLabel* m_text = nullptr;
    QPushButton* m_retry = nullptr;
};
