/*
 * Builds push buttons whose look comes from the "kind" property that the style sheet reads; chips
 * keep that property in step with their checked state.
 */
#include "core/widgets/kit_button.h"

#include <QPushButton>
#include <QStyle>

QPushButton* kitButton(const QString& text, const QString& name, const QString& kind) {
    auto* push = new QPushButton(text);
    push->setObjectName(name);
    push->setProperty("kind", kind);
    push->setCursor(Qt::PointingHandCursor);
    return push;
}

QPushButton* kitChip(const QString& text, const QString& name) {
    QPushButton* chip = kitButton(text, name, QStringLiteral("outlined"));
    chip->setCheckable(true);
    // Not auto-default, so Return inside a dialog does not press a chip.
    chip->setAutoDefault(false);
    // The chip is both sender and context, so the connection ends with the chip.
    QObject::connect(chip, &QPushButton::toggled, chip, [chip](bool checked) {
        chip->setProperty("kind", checked ? QStringLiteral("filled") : QStringLiteral("outlined"));
        // The style sheet reads the property only when the widget is polished again.
        chip->style()->unpolish(chip);
        chip->style()->polish(chip);
    });
    return chip;
}
