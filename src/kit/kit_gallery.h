#pragma once

#include <QWidget>

// One of every control of the kit, in the current theme: a page for looking at the kit as a
// whole (fonts, icons, colours) in light and dark.
class KitGallery : public QWidget {
    Q_OBJECT
public:
    explicit KitGallery(QWidget* parent = nullptr);
};
