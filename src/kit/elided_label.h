#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// Text on at most `maxLines` lines, the last one cut with an ellipsis.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    ElidedLabel(QString text, int maxLines, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // A text colour of the theme follows the theme when it changes.
    void setColor(const QColor& color);
    // The lines shown at a width.
    QStringList linesFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_maxLines;
    QColor m_color;
};
