/*
 * Lays out and paints the blocks other than text and tables, and holds the break machinery they
 * share. A Node, held immutably in a Block, reports its natural width and is then laid out at a
 * given width into a Laid tree that records its width and height and can paint itself. Painting
 * takes an origin and a vertical slice y0..y1 in the laid block's own coordinates, so a column
 * paints only the children a page's slice touches, each with the slice shifted to its top. Columns
 * report break candidates, forced breaks and where to resume after a break. Row, wrap, stack and
 * box lay out into LaidPlaced, keepTogether into LaidWhole, and both paint their children whole.
 */
#include "services/pdf/pdf_node.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace pdf::detail {

// A null block becomes an Empty laid that draws nothing; the width is clamped at zero so a
// negative leftover, such as padding wider than its box, never reaches a node.
LaidPtr layoutOf(const Block& block, Measure& measure, double width) {
    class Empty : public Laid {
    public:
        void paint(QPainter&, QPointF, double, double) const override {}
    };
    if (block.isNull()) {
        return std::make_unique<Empty>();
    }
    return block.node()->layout(measure, std::max(0.0, width));
}

// A null block counts as zero width, so an empty slot in a row or wrap adds only its spacing.
double naturalWidthOf(const Block& block, Measure& measure) {
    return block.isNull() ? 0.0 : block.node()->naturalWidth(measure);
}

QImage decodedImage(const QByteArray& bytes) {
    // A handful of pictures per document (logo, stamp, signature), each repeated on many pages.
    static std::vector<std::pair<QByteArray, QImage>> cache;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->first == bytes) {
            // Rotating moves the hit to the front and keeps the others in order: [A, B, C] with a
            // hit on C becomes [C, A, B].
            std::rotate(cache.begin(), it, it + 1);
            return cache.front().second;
        }
    }
    // Bytes that do not decode give a null image, which is cached as well, so they are not decoded
    // again on every page.
    QImage image = QImage::fromData(bytes);
    cache.insert(cache.begin(), {bytes, image});
    // A ninth picture pushes out the least recently used one.
    if (cache.size() > 8) {
        cache.pop_back();
    }
    return image;
}

// Example: a 200 x 100 picture in a 100 x 100 box is fitted to 100 x 50 and placed 25 points below
// the box's top. An empty size or box gives a null rectangle.
QRectF fitInside(const QSizeF& size, const QRectF& box) {
    if (size.isEmpty() || box.isEmpty()) {
        return {};
    }
    const QSizeF fitted = size.scaled(box.size(), Qt::KeepAspectRatio);
    return {box.left() + (box.width() - fitted.width()) / 2.0,
            box.top() + (box.height() - fitted.height()) / 2.0, fitted.width(), fitted.height()};
}

namespace {

bool overlaps(double top, double height, double y0, double y1) {
    // A zero-height child never overlaps, and the range is open at both ends: a child ending
    // exactly at y0 or starting at y1 is not painted.
    return height > 0.0 && top < y1 && top + height > y0;
}

// ---- gap, rule, image -------------------------------------------------------------------------

class LaidGap : public Laid {
public:
    explicit LaidGap(double h) { height = h; }
    void paint(QPainter&, QPointF, double, double) const override {}
    // Whatever the break point inside it, a gap resumes at its full height. This is how a gap
    // right after a page break is dropped from the next page.
    double resumeAt(double y) const override {
        Q_UNUSED(y);
        return height;
    }
};

class GapNode : public Node {
public:
    explicit GapNode(double height) : m_height(height) {}
    double naturalWidth(Measure&) const override { return 0.0; }
    LaidPtr layout(Measure&, double) const override { return std::make_unique<LaidGap>(m_height); }

private:
    double m_height;
};

class LaidRule : public Laid {
public:
    LaidRule(double w, double thickness, QColor color, double space)
        : m_thickness(thickness), m_color(std::move(color)), m_space(space) {
        width = w;
        // The rule takes its thickness plus `space` above and below: the defaults give 1 + 2 x 4 =
        // 9 points, with the line drawn 4 points down.
        height = thickness + 2 * space;
    }
    void paint(QPainter& painter, QPointF origin, double, double) const override {
        painter.fillRect(QRectF(origin.x(), origin.y() + m_space, width, m_thickness), m_color);
    }

private:
    double m_thickness;
    QColor m_color;
    double m_space;
};

class LaidPageBreak : public Laid {
public:
    void paint(QPainter&, QPointF, double, double) const override {}
    // Draws nothing and only reports its own offset as a break the page flow must take.
    void forcedBreaks(std::vector<double>& out, double offset) const override {
        out.push_back(offset);
    }
};

class PageBreakNode : public Node {
public:
    double naturalWidth(Measure&) const override { return 0.0; }
    LaidPtr layout(Measure&, double) const override { return std::make_unique<LaidPageBreak>(); }
};

class RuleNode : public Node {
public:
    RuleNode(double thickness, QColor color, double space)
        : m_thickness(thickness), m_color(std::move(color)), m_space(space) {}
    // A rule adds nothing to a parent's natural width; it spans whatever width it is laid out at.
    double naturalWidth(Measure&) const override { return 0.0; }
    LaidPtr layout(Measure&, double width) const override {
        return std::make_unique<LaidRule>(width, m_thickness, m_color, m_space);
    }

private:
    double m_thickness;
    QColor m_color;
    double m_space;
};

class LaidImage : public Laid {
public:
    LaidImage(QImage image, QSizeF box, double opacity)
        : m_image(std::move(image)), m_opacity(opacity) {
        width = box.width();
        height = box.height();
    }
    void paint(QPainter& painter, QPointF origin, double, double) const override {
        // An undecoded picture or a non-positive opacity draws nothing, but the block still
        // occupies its box.
        if (m_image.isNull() || m_opacity <= 0.0) {
            return;
        }
        painter.save();
        // The opacity multiplies the painter's current one, capped at 1, so an image inside a
        // translucent parent is dimmed further, never brightened.
        painter.setOpacity(painter.opacity() * std::min(1.0, m_opacity));
        painter.drawImage(fitInside(m_image.size(), QRectF(origin, QSizeF(width, height))),
                          m_image);
        painter.restore();
    }

private:
    QImage m_image;
    double m_opacity;
};

class ImageNode : public Node {
public:
    ImageNode(QByteArray bytes, QSizeF box, double opacity)
        : m_bytes(std::move(bytes)), m_box(box), m_opacity(opacity) {}
    // Natural width comes from box(), so a zero width given with a height follows the picture's
    // aspect ratio.
    double naturalWidth(Measure&) const override { return box().width(); }
    LaidPtr layout(Measure&, double) const override {
        return std::make_unique<LaidImage>(decodedImage(m_bytes), box(), m_opacity);
    }

private:
    // A zero side follows the picture's aspect ratio.
    QSizeF box() const {
        // The picture is decoded through the cache only for its pixel size. Example: a 100 x 0 box
        // with a 400 x 200 picture gives 100 x 50; a picture that does not decode leaves the box
        // as given, even with a zero side.
        const QSize picture = decodedImage(m_bytes).size();
        if (picture.isEmpty() || (m_box.width() > 0.0 && m_box.height() > 0.0)) {
            return m_box;
        }
        if (m_box.height() <= 0.0) {
            return {m_box.width(), m_box.width() * picture.height() / picture.width()};
        }
        return {m_box.height() * picture.width() / picture.height(), m_box.height()};
    }

    QByteArray m_bytes;
    QSizeF m_box;
    double m_opacity;
};

// ---- column -----------------------------------------------------------------------------------

class LaidColumn : public Laid {
public:
    // x and top are relative to the column's own origin.
    struct Child {
        LaidPtr laid;
        double x = 0.0;
        double top = 0.0;
    };
    std::vector<Child> children;

    void paint(QPainter& painter, QPointF origin, double y0, double y1) const override {
        for (const Child& child : children) {
            // Children are stored in order of their tops, so once one starts at or below y1 no
            // later child can reach into the slice.
            if (child.top >= y1) {
                break;
            }
            if (overlaps(child.top, child.laid->height, y0, y1)) {
                child.laid->paint(painter, origin + QPointF(child.x, child.top), y0 - child.top,
                                  y1 - child.top);
            }
        }
    }
    // A break candidate sits at the top of every child but the first, so no break falls before the
    // first child; each child's own candidates follow, shifted by its top. `offset` is where this
    // column sits in its parent.
    void breaks(std::vector<double>& out, double offset) const override {
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (i > 0) {
                out.push_back(offset + children[i].top);
            }
            children[i].laid->breaks(out, offset + children[i].top);
        }
    }
    // Forced breaks are gathered from all children at any depth, each shifted by its child's top.
    void forcedBreaks(std::vector<double>& out, double offset) const override {
        for (const Child& child : children) {
            child.laid->forcedBreaks(out, offset + child.top);
        }
    }
    // Only the child that the break at y cuts through answers, with y in its own coordinates; a
    // break between children repeats nothing.
    double repeatHeight(double y) const override {
        const Child* child = inside(y);
        return child ? child->laid->repeatHeight(y - child->top) : 0.0;
    }
    void paintRepeat(QPainter& painter, QPointF at, double y) const override {
        if (const Child* child = inside(y)) {
            child->laid->paintRepeat(painter, at + QPointF(child->x, 0), y - child->top);
        }
    }
    // Children ending at or above y and empty children are skipped. If the next child starts below
    // y the page resumes at y; otherwise the child is asked, and when it moves y on, the walk
    // continues with the next child so consecutive gaps are all dropped. Example: a break at 100
    // on a gap of height 12 at top 100 gives 112.
    double resumeAt(double y) const override {
        for (const Child& child : children) {
            if (child.top + child.laid->height <= y || child.laid->height <= 0.0) {
                continue;
            }
            if (child.top > y) {
                return y;
            }
            const double resumed = child.top + child.laid->resumeAt(y - child.top);
            if (resumed <= y) {
                return y;
            }
            y = resumed;
        }
        return y;
    }

private:
    // The child that a break at `y` cuts through.
    const Child* inside(double y) const {
        for (const Child& child : children) {
            // The 0.001 tolerance keeps a break exactly at a child's top or bottom from counting
            // as a cut through it.
            if (child.top < y - 0.001 && y < child.top + child.laid->height - 0.001) {
                return &child;
            }
        }
        return nullptr;
    }
};

class ColumnNode : public Node {
public:
    ColumnNode(QList<Block> children, Align align, double spacing)
        : m_children(std::move(children)), m_align(align), m_spacing(spacing) {}
    // A column is as wide as its widest child's natural width; spacing is vertical only.
    double naturalWidth(Measure& measure) const override {
        double widest = 0.0;
        for (const Block& child : m_children) {
            widest = std::max(widest, naturalWidthOf(child, measure));
        }
        return widest;
    }
    LaidPtr layout(Measure& measure, double width) const override {
        auto laid = std::make_unique<LaidColumn>();
        double y = 0.0;
        double widest = 0.0;
        for (const Block& block : m_children) {
            LaidColumn::Child child;
            // Every child is laid out at the column's full width and reports the width it actually
            // uses.
            child.laid = layoutOf(block, measure, width);
            child.top = y;
            widest = std::max(widest, child.laid->width);
            // Spacing is added after each child and the last one is taken off below: heights 10
            // and 20 with spacing 5 give tops 0 and 15 and a column height of 30.
            y += child.laid->height + m_spacing;
            laid->children.push_back(std::move(child));
        }
        // An aligned column takes the whole width so that its children can sit in it.
        laid->width = m_align == Align::Start ? std::min(widest, width) : width;
        laid->height = laid->children.empty() ? 0.0 : y - m_spacing;
        for (LaidColumn::Child& child : laid->children) {
            child.x = alignedOffset(m_align, laid->width, child.laid->width);
        }
        return laid;
    }

private:
    QList<Block> m_children;
    Align m_align;
    double m_spacing;
};

// ---- row and wrap -----------------------------------------------------------------------------

// Children placed at fixed offsets, never broken.
class LaidPlaced : public Laid {
public:
    struct Child {
        LaidPtr laid;
        QPointF at;
    };
    std::vector<Child> children;
    std::optional<QRectF> clip;
    std::function<void(QPainter&, QRectF)> decoration; // drawn below the children

    // The slice is ignored: every child is painted whole at its full height, after the decoration
    // so a fill lies underneath.
    void paint(QPainter& painter, QPointF origin, double, double) const override {
        const QRectF bounds(origin, QSizeF(width, height));
        if (decoration) {
            decoration(painter, bounds);
        }
        if (clip) {
            painter.save();
            // The clip is moved to page coordinates, and IntersectClip keeps any clip already set
            // by a parent; restore() lifts it again.
            painter.setClipRect(clip->translated(origin), Qt::IntersectClip);
        }
        for (const Child& child : children) {
            child.laid->paint(painter, origin + child.at, 0.0, child.laid->height);
        }
        if (clip) {
            painter.restore();
        }
    }
};

class RowNode : public Node {
public:
    RowNode(QList<RowItem> children, double spacing, Align vertical)
        : m_children(std::move(children)), m_spacing(spacing), m_vertical(vertical) {}
    // The sum of the children's natural widths plus the spacing between them.
    double naturalWidth(Measure& measure) const override {
        double total = 0.0;
        for (const RowItem& item : m_children) {
            total += naturalWidthOf(item.block, measure);
        }
        return total + m_spacing * std::max<qsizetype>(0, m_children.size() - 1);
    }
    LaidPtr layout(Measure& measure, double width) const override {
        auto laid = std::make_unique<LaidPlaced>();
        const qsizetype count = m_children.size();
        std::vector<double> widths(std::size_t(count), 0.0);
        // The spacing between children is reserved first. Fixed children then take their natural
        // width in order, each capped by what is left, so a late child can be given zero width.
        double used = m_spacing * std::max<qsizetype>(0, count - 1);
        double flexTotal = 0.0;
        for (qsizetype i = 0; i < count; ++i) {
            const RowItem& item = m_children[i];
            if (item.flex > 0.0) {
                flexTotal += item.flex;
                continue;
            }
            widths[std::size_t(i)] =
                std::min(naturalWidthOf(item.block, measure), std::max(0.0, width - used));
            used += widths[std::size_t(i)];
        }
        const double left = std::max(0.0, width - used);
        double x = 0.0;
        double tallest = 0.0;
        for (qsizetype i = 0; i < count; ++i) {
            const RowItem& item = m_children[i];
            // A flex child gets its share of what the fixed children left: width 500 with 200 used
            // and flexes 1 and 2 gives 100 and 200.
            const double w =
                item.flex > 0.0 ? left * item.flex / flexTotal : widths[std::size_t(i)];
            LaidPlaced::Child child{layoutOf(item.block, measure, w), QPointF(x, 0)};
            tallest = std::max(tallest, child.laid->height);
            // A fixed child advances by the width it actually uses, a flex child by its whole
            // share, so flexible slots keep their size even when their content is narrower.
            x += (item.flex > 0.0 ? w : child.laid->width) + m_spacing;
            laid->children.push_back(std::move(child));
        }
        // Any flex child makes the row span the given width; otherwise it is as wide as its
        // content, without trailing spacing.
        laid->width = flexTotal > 0.0 ? width : std::max(0.0, x - m_spacing);
        laid->height = tallest;
        for (LaidPlaced::Child& child : laid->children) {
            // Each child is placed vertically within the tallest child's height.
            child.at.setY(alignedOffset(m_vertical, tallest, child.laid->height));
        }
        return laid;
    }

private:
    QList<RowItem> m_children;
    double m_spacing;
    Align m_vertical;
};

class WrapNode : public Node {
public:
    WrapNode(QList<Block> children, double spacing, double runSpacing)
        : m_children(std::move(children)), m_spacing(spacing), m_runSpacing(runSpacing) {}
    double naturalWidth(Measure& measure) const override {
        double total = 0.0;
        for (const Block& child : m_children) {
            total += naturalWidthOf(child, measure);
        }
        return total + m_spacing * std::max<qsizetype>(0, m_children.size() - 1);
    }
    LaidPtr layout(Measure& measure, double width) const override {
        auto laid = std::make_unique<LaidPlaced>();
        double x = 0.0;
        double y = 0.0;
        double runHeight = 0.0;
        double widest = 0.0;
        for (const Block& block : m_children) {
            // Each child is laid out at its natural width, capped by the wrap's width.
            LaidPtr child =
                layoutOf(block, measure, std::min(naturalWidthOf(block, measure), width));
            // A child that would overrun the width starts a new run, except when it is the first
            // of its run, so a child wider than the wrap still gets a run of its own; 0.01 absorbs
            // rounding.
            if (x > 0.0 && x + child->width > width + 0.01) {
                y += runHeight + m_runSpacing;
                x = 0.0;
                runHeight = 0.0;
            }
            const double w = child->width;
            runHeight = std::max(runHeight, child->height);
            laid->children.push_back({std::move(child), QPointF(x, y)});
            // The widest run's right edge, trailing spacing excluded, becomes the wrap's width.
            widest = std::max(widest, x + w);
            x += w + m_spacing;
        }
        laid->width = widest;
        // The top of the last run plus its tallest child.
        laid->height = laid->children.empty() ? 0.0 : y + runHeight;
        return laid;
    }

private:
    QList<Block> m_children;
    double m_spacing;
    double m_runSpacing;
};

// ---- stack and box ----------------------------------------------------------------------------

class StackNode : public Node {
public:
    StackNode(QSizeF size, QList<Positioned> children, bool clip)
        : m_size(size), m_children(std::move(children)), m_clip(clip) {}
    // A stack always has its fixed size; layout ignores the width it is offered as well.
    double naturalWidth(Measure&) const override { return m_size.width(); }
    LaidPtr layout(Measure& measure, double) const override {
        auto laid = std::make_unique<LaidPlaced>();
        laid->width = m_size.width();
        laid->height = m_size.height();
        if (m_clip) {
            // With clipping on, children are clipped to the whole stack, insets included.
            laid->clip = QRectF(QPointF(0, 0), m_size);
        }
        for (const Positioned& item : m_children) {
            // The area each child is placed in is the stack shrunk by that child's inset.
            const QRectF area = QRectF(QPointF(0, 0), m_size)
                                    .adjusted(item.inset.left(), item.inset.top(),
                                              -item.inset.right(), -item.inset.bottom());
            // Each child gets its natural width, capped by its area's width.
            LaidPtr child = layoutOf(item.block, measure,
                                     std::min(naturalWidthOf(item.block, measure), area.width()));
            double x = area.left();
            double y = area.top();
            // Horizontal centring is checked before right alignment, and anything else sits at the
            // left. Example: an area 100 wide with a 40-wide centred child puts it 30 points in
            // from the area's left edge.
            if (item.alignment & Qt::AlignHCenter) {
                x += (area.width() - child->width) / 2.0;
            } else if (item.alignment & Qt::AlignRight) {
                x = area.right() - child->width;
            }
            // Vertical placement works the same way: centre before bottom, top otherwise.
            if (item.alignment & Qt::AlignVCenter) {
                y += (area.height() - child->height) / 2.0;
            } else if (item.alignment & Qt::AlignBottom) {
                y = area.bottom() - child->height;
            }
            laid->children.push_back({std::move(child), QPointF(x, y)});
        }
        return laid;
    }

private:
    QSizeF m_size;
    QList<Positioned> m_children;
    bool m_clip;
};

void decorate(QPainter& painter, const QRectF& bounds, const BoxStyle& style) {
    // A border needs both a valid colour and a positive width.
    const bool hasBorder = style.border.isValid() && style.borderWidth > 0.0;
    const bool allEdges =
        style.edges.top && style.edges.right && style.edges.bottom && style.edges.left;
    painter.save();
    if (style.fill.isValid()) {
        QPainterPath path;
        // The fill always follows the corner radius, whichever edges are bordered.
        path.addRoundedRect(bounds, style.radius, style.radius);
        painter.fillPath(path, style.fill);
    }
    // With all four edges the border is one stroked rounded rectangle, inset by half the pen width
    // so the stroke stays inside the bounds: width 1 is inset by 0.5.
    if (hasBorder && allEdges) {
        const double half = style.borderWidth / 2.0;
        QPen pen(style.border, style.borderWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), style.radius,
                                style.radius);
    } else if (hasBorder) {
        const double w = style.borderWidth;
        if (style.edges.top) {
            painter.fillRect(QRectF(bounds.left(), bounds.top(), bounds.width(), w), style.border);
        }
        if (style.edges.bottom) {
            painter.fillRect(QRectF(bounds.left(), bounds.bottom() - w, bounds.width(), w),
                             style.border);
        }
        if (style.edges.left) {
            painter.fillRect(QRectF(bounds.left(), bounds.top(), w, bounds.height()), style.border);
        }
        if (style.edges.right) {
            painter.fillRect(QRectF(bounds.right() - w, bounds.top(), w, bounds.height()),
                             style.border);
        }
    }
    painter.restore();
}

class BoxNode : public Node {
public:
    BoxNode(Block child, BoxStyle style) : m_child(std::move(child)), m_style(std::move(style)) {}
    double naturalWidth(Measure& measure) const override {
        // A fixed width wins; otherwise the child's natural width plus the horizontal padding.
        if (m_style.width) {
            return *m_style.width;
        }
        return naturalWidthOf(m_child, measure) + m_style.padding.left() + m_style.padding.right();
    }
    LaidPtr layout(Measure& measure, double width) const override {
        const QMarginsF& pad = m_style.padding;
        // The child is laid out inside the padding of the fixed width, or of the width offered.
        const double outer = m_style.width.value_or(width);
        LaidPtr child = layoutOf(m_child, measure, outer - pad.left() - pad.right());
        auto laid = std::make_unique<LaidPlaced>();
        // A fixed or expanding box takes the outer width; any other box shrinks to its child plus
        // padding, capped by the width offered.
        laid->width = (m_style.width || m_style.expand)
                          ? outer
                          : std::min(width, child->width + pad.left() + pad.right());
        // A fixed height overrides the content's height, and the content is then clipped to the
        // box.
        laid->height = m_style.height.value_or(child->height + pad.top() + pad.bottom());
        const double inner = laid->width - pad.left() - pad.right();
        const QPointF at(pad.left() + alignedOffset(m_style.align, inner, child->width), pad.top());
        if (m_style.height) {
            laid->clip = QRectF(0, 0, laid->width, laid->height);
        }
        laid->children.push_back({std::move(child), at});
        // The style is copied into the decoration, so painting does not depend on the node still
        // existing.
        laid->decoration = [style = m_style](QPainter& painter, QRectF bounds) {
            decorate(painter, bounds, style);
        };
        return laid;
    }

private:
    Block m_child;
    BoxStyle m_style;
};

// ---- keep together ----------------------------------------------------------------------------

class LaidWhole : public Laid {
public:
    // Takes the inner tree's size, and does not forward break, forced-break, resume or repeat
    // queries to it, so the page flow sees one unbreakable piece.
    explicit LaidWhole(LaidPtr inner) : m_inner(std::move(inner)) {
        width = m_inner->width;
        height = m_inner->height;
    }
    void paint(QPainter& painter, QPointF origin, double, double) const override {
        // The inner tree is painted over its full height whatever slice was asked for.
        m_inner->paint(painter, origin, 0.0, height);
    }

private:
    LaidPtr m_inner;
};

class KeepTogetherNode : public Node {
public:
    explicit KeepTogetherNode(Block child) : m_child(std::move(child)) {}
    double naturalWidth(Measure& measure) const override {
        return naturalWidthOf(m_child, measure);
    }
    LaidPtr layout(Measure& measure, double width) const override {
        return std::make_unique<LaidWhole>(layoutOf(m_child, measure, width));
    }

private:
    Block m_child;
};

} // namespace

} // namespace pdf::detail

namespace pdf {

using namespace detail;

PageFormat PageFormat::a4() {
    // A4 is 210 x 297 mm, converted at 72 points per 25.4 mm.
    return {QSizeF(595.28, 841.89)};
}
PageFormat PageFormat::a4Landscape() {
    return {QSizeF(841.89, 595.28)};
}

// Each builder wraps a new immutable node in a Block; copies of the block share that node through
// the shared pointer.
Block gap(double height) {
    return Block(std::make_shared<GapNode>(height));
}

Block rule(double thickness, const QColor& color, double space) {
    return Block(std::make_shared<RuleNode>(thickness, color, space));
}

Block pageBreak() {
    return Block(std::make_shared<PageBreakNode>());
}

Block image(const QByteArray& bytes, const QSizeF& box, double opacity) {
    return Block(std::make_shared<ImageNode>(bytes, box, opacity));
}

Block column(const QList<Block>& children, Align align, double spacing) {
    return Block(std::make_shared<ColumnNode>(children, align, spacing));
}

Block row(const QList<RowItem>& children, double spacing, Align vertical) {
    return Block(std::make_shared<RowNode>(children, spacing, vertical));
}

Block wrap(const QList<Block>& children, double spacing, double runSpacing) {
    return Block(std::make_shared<WrapNode>(children, spacing, runSpacing));
}

Block stack(const QSizeF& size, const QList<Positioned>& children, bool clip) {
    return Block(std::make_shared<StackNode>(size, children, clip));
}

Block box(const Block& child, const BoxStyle& style) {
    return Block(std::make_shared<BoxNode>(child, style));
}

Block keepTogether(const Block& child) {
    return Block(std::make_shared<KeepTogetherNode>(child));
}

} // namespace pdf
