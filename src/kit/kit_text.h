#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

#include <optional>

// A plain-text label in the brand font with an explicit size, weight, letter spacing and
// colour (which follows the theme as setLabelColor's does).
QLabel* kitLabel(const QString& text, double pixelSize, int weight, const QColor& color,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                 std::optional<double> letterSpacing = std::nullopt, QWidget* parent = nullptr);

// `text` as a tool tip that shows it literally: Qt reads a tool tip that looks like markup as
// markup, so such a text is escaped into a paragraph.
QString plainToolTip(const QString& text);

// Sets a label's text colour without touching its font; a text colour of the theme follows the
// theme when it changes.
void setLabelColor(QLabel* label, const QColor& color);
