#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdlib>

// How many pixels of `widget` painted with the keyboard focus changed from `unfocused` towards
// `ring` (compared as they are drawn over the background). A ring drawn round a control of some
// 30 pixels changes well over 60.
inline int pixelsTowardsRing(const QImage& unfocused, const QImage& focused, const QColor& ring) {
    const QImage before = unfocused.convertToFormat(QImage::Format_ARGB32);
    const QImage after = focused.convertToFormat(QImage::Format_ARGB32);
    if (before.size() != after.size()) {
        return -1;
    }
    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    };
    int count = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const QColor was = before.pixelColor(x, y);
            const QColor now = after.pixelColor(x, y);
            if (distance(was, now) > 60 && distance(now, ring) + 40 < distance(was, ring)) {
                ++count;
            }
        }
    }
    return count;
}

// The widget as painted now, at one device pixel per logical pixel.
inline QImage paintedNow(QWidget* widget) {
    return widget->grab().toImage();
}
