#pragma once

class QScrollArea;
class QWidget;

// A frameless scroll area over `content` that scrolls only vertically and lets what lies behind it
// show through: the kit's dialogs paint their own panel.
QScrollArea* transparentScroll(QWidget* content, QWidget* parent = nullptr);

// Fixes the scrolled content and its scroll area at `width` and makes the area as high as the
// content is at that width, but no higher than `maxHeight`; beyond that the content scrolls.
void fitScrollToContent(QScrollArea* scroll, int width, int maxHeight);
