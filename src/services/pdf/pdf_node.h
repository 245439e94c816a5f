#pragma once

// The engine's inside: how blocks are measured, laid out, broken across pages and painted.

#include "services/pdf/pdf.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace pdf::detail {

// The family a style's family names: the shipped document font for the default, for an empty
// family and for "Helvetica"; any other family as it stands.
QString resolvedFamily(const QString& family);

// Fonts and metrics of one document, measured on the device that will draw them.
class Measure {
public:
    explicit Measure(QPaintDevice* device) : m_device(device) {}
    QPaintDevice* device() const { return m_device; }
    const QFont& font(const TextStyle& style);
    const QFontMetricsF& metrics(const TextStyle& style);
    double lineHeight(const TextStyle& style);
    // The one-line width of a text; remembered, since long tables repeat their values.
    double advance(const TextStyle& style, const QString& text);

private:
    struct Entry {
        TextStyle style;
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, double> advances;
    };
    Entry& entry(const TextStyle& style);
    QPaintDevice* m_device;
    // A document uses a handful of styles: a short list beats hashing a key per lookup.
    std::vector<std::unique_ptr<Entry>> m_entries;
};

// A block laid out at one width. Coordinates are relative to the block's top-left corner.
class Laid {
public:
    virtual ~Laid() = default;

    double width = 0.0;
    double height = 0.0;

    // Paints what lies between y0 and y1 with the block's top-left corner at `origin`. Breakable
    // blocks paint only their pieces (lines, rows, children) that start in the range.
    virtual void paint(QPainter& painter, QPointF origin, double y0, double y1) const = 0;

    // Adds the offsets (plus `offset`) at which a page may end inside the block. None: atomic.
    virtual void breaks(std::vector<double>& out, double offset) const {
        Q_UNUSED(out);
        Q_UNUSED(offset);
    }

    // Adds the offsets (plus `offset`) at which a page must end: page breaks.
    virtual void forcedBreaks(std::vector<double>& out, double offset) const {
        Q_UNUSED(out);
        Q_UNUSED(offset);
    }

    // The height of what a page continuing the block after a break at `y` repeats at its top.
    virtual double repeatHeight(double y) const {
        Q_UNUSED(y);
        return 0.0;
    }
    virtual void paintRepeat(QPainter& painter, QPointF at, double y) const {
        Q_UNUSED(painter);
        Q_UNUSED(at);
        Q_UNUSED(y);
    }

    // Where the content continues after a break at `y`: blank space there is skipped.
    virtual double resumeAt(double y) const { return y; }
};

using LaidPtr = std::unique_ptr<Laid>;

class Node {
public:
    virtual ~Node() = default;
    // The width the block uses when nothing limits it.
    virtual double naturalWidth(Measure& measure) const = 0;
    virtual LaidPtr layout(Measure& measure, double width) const = 0;
};

// An empty block laid out: no size, nothing drawn.
LaidPtr layoutOf(const Block& block, Measure& measure, double width);
double naturalWidthOf(const Block& block, Measure& measure);

// Decoded images, shared by every use of the same bytes so that a picture repeated on every page
// is decoded once and stored once in the file.
QImage decodedImage(const QByteArray& bytes);

// The rectangle of an image of `size` fit inside `box`, centred, aspect kept.
QRectF fitInside(const QSizeF& size, const QRectF& box);

double alignedOffset(Align align, double space, double used);

// Laid-out paragraphs of plain text at a width.
class TextLines {
public:
    // With `formats`, the text is one paragraph of runs in their own styles over `style`.
    TextLines(const QString& text, const TextStyle& style, Align align, double width,
              Measure& measure, const QList<QTextLayout::FormatRange>& formats = {});

    double width() const { return m_width; }
    double height() const { return m_height; }
    std::size_t lineCount() const { return m_lines.size(); }
    double lineTop(std::size_t i) const { return m_lines[i].top; }
    void paintLines(QPainter& painter, QPointF origin, double y0, double y1) const;

private:
    struct Line {
        double top = 0.0;
        double height = 0.0;
        double x = 0.0;        // left edge of the line's text
        double baseline = 0.0; // from the line's top
        int layout = -1;       // index into m_layouts, or -1 for a line drawn from `text`
        int index = 0;         // line of that layout
        QString text;
    };
    std::vector<Line> m_lines;
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    TextStyle m_style;
    QFont m_font;
    QFontMetricsF m_metrics;
    double m_width = 0.0;
    double m_height = 0.0;
};

} // namespace pdf::detail
