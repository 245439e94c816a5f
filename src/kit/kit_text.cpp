/*
 * Helpers for kit labels and tool tips. kitLabel builds a wrapped plain-text label in the brand
 * font and hands its colour to setLabelColor. setLabelColor writes the colour through a style
 * sheet, which followTextColor rewrites when the colour must change. plainToolTip escapes text
 * that Qt would render as rich text.
 */
#include "kit/kit_text.h"

#include "theme/app_theme.h"
#include "theme/theme_follow.h"

#include <QTextDocument>

QLabel* kitLabel(const QString& text, double pixelSize, int weight, const QColor& color,
                 Qt::Alignment alignment, std::optional<double> letterSpacing, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Texts of the back end, of files and of the user are never read as markup.
    label->setTextFormat(Qt::PlainText);
    // The font family comes from the current brand visuals, resolved before the font is built.
    label->setFont(brandFont(resolveFontFamily(brandVisuals().value()->fontFamily), pixelSize,
                             weight, letterSpacing));
    label->setAlignment(alignment);
    label->setWordWrap(true);
    setLabelColor(label, color);
    return label;
}

QString plainToolTip(const QString& text) {
    // Text such as "<b>x</b>" counts as possible rich text and is escaped to show literally. Other
    // text is returned unchanged.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

void setLabelColor(QLabel* label, const QColor& color) {
    followTextColor(label, color, [](QWidget* widget, const QColor& shown) {
        // The label's whole style sheet is replaced. The background is kept transparent, so only
        // the text colour shows.
        widget->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(cssColor(shown)));
    });
}
