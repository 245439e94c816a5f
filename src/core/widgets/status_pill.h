#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A pill-shaped coloured label: bold text in the colour on the colour at 10 %.
class StatusPill : public QWidget {
    Q_OBJECT
public:
    StatusPill(QString label, QColor color, QWidget* parent = nullptr);

    const QString& label() const { return m_label; }
    const QColor& color() const { return m_color; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont pillFont() const;

    QString m_label;
    QColor m_color;
};
