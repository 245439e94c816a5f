/*
 * Makes a frameless scroll area that scrolls only vertically and lets the parent's painting show
 * through its viewport and content, and sizes such an area to its content. fitScrollToContent
 * expects `scroll` to already hold a widget.
 */
#include "kit/transparent_scroll.h"

#include <QScrollArea>

#include <algorithm>

QScrollArea* transparentScroll(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"));
    scroll->setWidget(content);
    return scroll;
}

void fitScrollToContent(QScrollArea* scroll, int width, int maxHeight) {
    QWidget* content = scroll->widget();
    content->setFixedWidth(width);
    scroll->setFixedWidth(width);
    // Takes the content's height at the fixed width, so wrapping content reports its real height,
    // and falls back to the size hint when heightForWidth gives 0 or less; e.g. content 480 high
    // with maxHeight 300 gives a 300-high area that scrolls.
    const int wanted = content->heightForWidth(width) > 0 ? content->heightForWidth(width)
                                                          : content->sizeHint().height();
    scroll->setFixedHeight(std::min(wanted, maxHeight));
}
