#include "core/widgets/kit_button.h"

#include <QPushButton>

QPushButton* kitButton(const QString& text, const QString& name, const QString& kind) {
    auto* push = new QPushButton(text);
    push->setObjectName(name);
    push->setProperty("kind", kind);
    push->setCursor(Qt::PointingHandCursor);
    return push;
}
