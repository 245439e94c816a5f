/*
 * Paints three small pictures on transparent ARGB images: a rounded square holding a bold white
 * letter, two concentric ring outlines, and a two-curve pen stroke. Each is turned into PNG bytes
 * by encodedPng. testLogo takes a colour so that tests can make logos that differ.
 */
#pragma once

#include "support/test_files.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

// Small pictures drawn at test time: a logo, a stamp and a signature, as PNG bytes.
inline QByteArray testLogo(QColor colour = QColor(0x00, 0x7A, 0xFF)) {
    QImage image(240, 240, QImage::Format_ARGB32);
    // The image is filled first so that the pixels the shapes leave untouched are transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(10, 10, 220, 220), 48, 48);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(150);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(10, 10, 220, 220), Qt::AlignCenter, QStringLiteral("T"));
    // The painter is ended before the image is encoded, so painting is finished when encodedPng
    // reads it.
    painter.end();
    return encodedPng(image);
}

inline QByteArray testStamp() {
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x1A, 0x4F, 0xA0), 8));
    painter.drawEllipse(QRectF(8, 8, 184, 184));
    painter.drawEllipse(QRectF(36, 36, 128, 128));
    painter.end();
    return encodedPng(image);
}

inline QByteArray testSignature() {
    QImage image(300, 120, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x10, 0x20, 0x60), 5, Qt::SolidLine, Qt::RoundCap));
    QPainterPath path(QPointF(10, 90));
    // The path runs from (10, 90) through (140, 50) to (290, 30), staying inside the 300×120
    // image.
    path.cubicTo(60, 10, 90, 110, 140, 50);
    path.cubicTo(180, 10, 220, 100, 290, 30);
    painter.drawPath(path);
    painter.end();
    return encodedPng(image);
}
