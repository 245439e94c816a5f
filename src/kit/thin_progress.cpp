#include "kit/thin_progress.h"

#include <QProgressBar>

// A 0..0 range makes the bar endless; it is 3 px tall, shows no text and starts hidden.
QProgressBar* thinProgressBar(const QString& name, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    bar->hide();
    return bar;
}
