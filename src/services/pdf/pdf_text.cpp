/*
 * Lays out and paints the text blocks of a PDF page: plain text, runs of several styles, and HTML
 * rich text. Measure caches one font and its metrics per text style, plus the advances of strings
 * already measured. TextLines breaks text into positioned lines, taking a direct route for
 * paragraphs that fit and a QTextLayout for those that must wrap or carry formats. Each node
 * reports a natural width and, given a width, returns a Laid object that paints any vertical slice
 * of itself. That object also lists the line tops after its first line as offsets where a page may
 * end.
 */
#include "services/pdf/pdf_node.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace pdf::detail {

// ---- fonts ------------------------------------------------------------------------------------

Measure::Entry& Measure::entry(const TextStyle& style) {
    // Linear search over every cached style. Entries are held by unique_ptr, so references handed
    // out earlier stay valid when a new entry is appended.
    for (const auto& known : m_entries) {
        const TextStyle& k = known->style;
        // All five members must match. Colour and line spacing are not compared, so styles
        // differing only in those share one font entry.
        if (k.size == style.size && k.bold == style.bold && k.italic == style.italic &&
            k.family == style.family && k.letterSpacing == style.letterSpacing) {
            return *known;
        }
    }
    // The metrics are taken against the measuring device, so widths match the output rather than
    // the screen.
    QFont font(resolvedFamily(style.family));
    font.setPointSizeF(style.size);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    // Glyph positions must not snap to a screen's pixel grid: the page is vector output.
    font.setHintingPreference(QFont::PreferNoHinting);
    m_entries.push_back(
        std::make_unique<Entry>(Entry{style, font, QFontMetricsF(font, m_device), {}}));
    return *m_entries.back();
}

const QFont& Measure::font(const TextStyle& style) {
    return entry(style).font;
}

const QFontMetricsF& Measure::metrics(const TextStyle& style) {
    return entry(style).metrics;
}

double Measure::lineHeight(const TextStyle& style) {
    const QFontMetricsF& fm = metrics(style);
    // Leading is left out, so consecutive lines touch unless the style's line spacing adds room.
    return fm.ascent() + fm.descent();
}

double Measure::advance(const TextStyle& style, const QString& text) {
    Entry& found = entry(style);
    const auto it = found.advances.constFind(text);
    if (it != found.advances.constEnd()) {
        return *it;
    }
    // Letter spacing is added here and drawn by the engine itself: the PDF writer does not
    // apply a font's own letter spacing.
    const double width =
        found.metrics.horizontalAdvance(text) + style.letterSpacing * double(text.size());
    // The cache stops growing at 20000 strings per style; further strings are still measured, just
    // not stored.
    if (found.advances.size() < 20000) {
        found.advances.insert(text, width);
    }
    return width;
}

// Gives the left offset of content that is used wide inside space. For space 100 and used 60,
// Center gives 20 and End gives 40; content wider than the space gets 0 rather than a negative
// offset. Justify is done by the text layout itself, so here it starts at 0.
double alignedOffset(Align align, double space, double used) {
    switch (align) {
    case Align::Start:
        return 0.0;
    case Align::Center:
        return std::max(0.0, (space - used) / 2.0);
    case Align::End:
        return std::max(0.0, space - used);
    case Align::Justify:
        return 0.0;
    }
    return 0.0;
}

// ---- lines of plain text ----------------------------------------------------------------------

TextLines::TextLines(const QString& text, const TextStyle& style, Align align, double width,
                     Measure& measure, const QList<QTextLayout::FormatRange>& formats)
    : m_style(style), m_font(measure.font(style)), m_metrics(measure.metrics(style)) {
    // Line height has no leading; the spacing factor scales only the step between line tops, and
    // zero or a negative value means single spacing.
    const QFontMetricsF& fm = measure.metrics(style);
    const double lineHeight = fm.ascent() + fm.descent();
    const double spacing = style.lineSpacing > 0.0 ? style.lineSpacing : 1.0;
    std::vector<double> naturals;
    double y = 0.0;
    double widest = 0.0;
    // Runs of several styles are laid out as one paragraph, their line ends kept as breaks.
    const QStringList paragraphs =
        formats.isEmpty()
            ? text.split(QLatin1Char('\n'))
            : QStringList{QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator)};
    // Each paragraph yields one or more Line entries of {top, height, x, baseline, layout index,
    // line index, text}, with x filled in after the loop.
    for (const QString& paragraph : paragraphs) {
        // With formats the fast path is never taken, so the advance is not measured; an empty
        // paragraph measures 0 and therefore always fits.
        const double advance =
            paragraph.isEmpty() || !formats.isEmpty() ? 0.0 : measure.advance(style, paragraph);
        // The 0.01 tolerance keeps a paragraph measured exactly at the width from wrapping through
        // rounding. Such a line keeps its own text and layout index -1, so painting draws it
        // directly.
        if (formats.isEmpty() && advance <= width + 0.01) {
            m_lines.push_back({y, lineHeight, 0.0, fm.ascent(), -1, 0, paragraph});
            naturals.push_back(advance);
            widest = std::max(widest, advance);
            y += lineHeight * spacing;
            continue;
        }
        // Wrapping anywhere as a fallback lets a word longer than the width still be split instead
        // of overflowing.
        auto layout = std::make_unique<QTextLayout>(paragraph, m_font, measure.device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        if (align == Align::Justify) {
            option.setAlignment(Qt::AlignJustify);
        }
        layout->setTextOption(option);
        // Format ranges index the whole text. The earlier newline-to-line-separator swap is one
        // character for one, so the offsets still match.
        if (!formats.isEmpty()) {
            layout->setFormats(formats);
        }
        layout->beginLayout();
        int index = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            // Each line is placed at the layout's origin; its page position comes from the Line's
            // top, which painting adds itself.
            line.setPosition(QPointF(0, 0));
            m_lines.push_back(
                {y, line.height(), 0.0, line.ascent(), int(m_layouts.size()), index++, {}});
            naturals.push_back(line.naturalTextWidth());
            widest = std::max(widest, line.naturalTextWidth());
            y += line.height() * spacing;
        }
        layout->endLayout();
        m_layouts.push_back(std::move(layout));
    }
    // Start alignment shrinks the block to its widest line, while other alignments keep the full
    // width so the offsets have room to move lines.
    m_width = align == Align::Start ? std::min(widest, width) : width;
    // The spacing lies between lines, not under the last one.
    m_height = m_lines.empty() ? 0.0 : m_lines.back().top + m_lines.back().height;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        // Offsets need the final m_width, which is known only after every line is placed.
        m_lines[i].x = alignedOffset(align, m_width, naturals[i]);
    }
}

void TextLines::paintLines(QPainter& painter, QPointF origin, double y0, double y1) const {
    painter.setFont(m_font);
    painter.setPen(m_style.color);
    for (const Line& line : m_lines) {
        // A line belongs to the slice holding its top, so a line is painted on one page only,
        // never split between two. The small tolerance keeps a line whose top sits on y0 from
        // being dropped by rounding.
        if (line.top < y0 - 0.001 || line.top >= y1) {
            continue;
        }
        const QPointF at(origin.x() + line.x, origin.y() + line.top);
        if (line.layout < 0) {
            if (line.text.isEmpty()) {
                continue;
            }
            // Without letter spacing the whole line is drawn in one call at its baseline.
            if (m_style.letterSpacing == 0.0) {
                painter.drawText(QPointF(at.x(), at.y() + line.baseline), line.text);
                continue;
            }
            double x = at.x();
            for (qsizetype i = 0; i < line.text.size();) {
                // A surrogate pair is drawn as one glyph, so the character it encodes is not split
                // in two.
                const qsizetype length =
                    line.text.at(i).isHighSurrogate() && i + 1 < line.text.size() ? 2 : 1;
                const QString glyph = line.text.mid(i, length);
                painter.drawText(QPointF(x, at.y() + line.baseline), glyph);
                // Each glyph advances by its own width plus the style's letter spacing, the same
                // sum advance() measures.
                x += m_metrics.horizontalAdvance(glyph) + m_style.letterSpacing;
                i += length;
            }
        } else {
            m_layouts[std::size_t(line.layout)]->lineAt(line.index).draw(&painter, at);
        }
    }
}

namespace {

class LaidText : public Laid {
public:
    explicit LaidText(TextLines lines) : m_lines(std::move(lines)) {
        width = m_lines.width();
        height = m_lines.height();
    }
    void paint(QPainter& painter, QPointF origin, double y0, double y1) const override {
        m_lines.paintLines(painter, origin, y0, y1);
    }
    void breaks(std::vector<double>& out, double offset) const override {
        // A page may end before any line but the first, so the first line's top is never offered.
        for (std::size_t i = 1; i < m_lines.lineCount(); ++i) {
            out.push_back(offset + m_lines.lineTop(i));
        }
    }

private:
    TextLines m_lines;
};

class TextNode : public Node {
public:
    TextNode(QString content, TextStyle style, Align align)
        : m_content(std::move(content)), m_style(std::move(style)), m_align(align) {}
    // The width the text would take unwrapped: its widest line break-separated paragraph.
    double naturalWidth(Measure& measure) const override {
        double widest = 0.0;
        for (const QString& paragraph : m_content.split(QLatin1Char('\n'))) {
            widest = std::max(widest, measure.advance(m_style, paragraph));
        }
        return widest;
    }
    LaidPtr layout(Measure& measure, double width) const override {
        return std::make_unique<LaidText>(TextLines(m_content, m_style, m_align, width, measure));
    }

private:
    QString m_content;
    TextStyle m_style;
    Align m_align;
};

// ---- runs of several styles -------------------------------------------------------------------

class SpansNode : public Node {
public:
    SpansNode(QList<Span> runs, Align align) : m_runs(std::move(runs)), m_align(align) {
        for (const Span& run : m_runs) {
            m_text += run.text;
        }
    }
    // Sums every run's advance as if all lay on a single line.
    double naturalWidth(Measure& measure) const override {
        double total = 0.0;
        for (const Span& run : m_runs) {
            total += measure.advance(run.style, run.text);
        }
        return total;
    }
    LaidPtr layout(Measure& measure, double width) const override {
        // The first run's style gives the default font, line spacing and metrics for the shared
        // layout.
        const TextStyle base = m_runs.isEmpty() ? TextStyle{} : m_runs.first().style;
        QList<QTextLayout::FormatRange> formats;
        int start = 0;
        // Ranges are laid end to end, so each run's characters in m_text get that run's font and
        // colour.
        for (const Span& run : m_runs) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = int(run.text.size());
            range.format.setFont(measure.font(run.style));
            range.format.setForeground(run.style.color);
            formats.append(range);
            start += range.length;
        }
        if (formats.isEmpty()) {
            // No runs produce one empty line in the base style, keeping the block one line tall.
            return std::make_unique<LaidText>(TextLines(QString(), base, m_align, width, measure));
        }
        return std::make_unique<LaidText>(
            TextLines(m_text, base, m_align, width, measure, formats));
    }

private:
    QList<Span> m_runs;
    QString m_text;
    Align m_align;
};

// ---- rich text --------------------------------------------------------------------------------

class LaidRichText : public Laid {
public:
    LaidRichText(const QString& html, const TextStyle& base, double available, Measure& measure)
        : m_color(base.color) {
        // The device is set before the HTML is parsed, so layout uses the output's metrics.
        m_document.documentLayout()->setPaintDevice(measure.device());
        m_document.setUseDesignMetrics(true);
        m_document.setDocumentMargin(0);
        m_document.setDefaultFont(measure.font(base));
        m_document.setHtml(html);
        // Wrapping at the given width; the block always takes the full width, whatever the content
        // needs.
        m_document.setTextWidth(available);
        width = available;
        height = m_document.size().height();
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            // A page never ends inside a table of the rich text.
            if (QTextCursor(block).currentTable()) {
                continue;
            }
            const QTextLayout* layout = block.layout();
            // Block tops come from the document layout; adding each line's y within its block
            // gives its top in the document.
            const double top = m_document.documentLayout()->blockBoundingRect(block).top();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const double lineTop = top + layout->lineAt(i).y();
                // Lines at the very top are skipped, as a break there would leave nothing above
                // it.
                if (lineTop > 0.5) {
                    m_lineTops.push_back(lineTop);
                }
            }
        }
        // Sorted ascending so the offered breaks run down the page in order.
        std::sort(m_lineTops.begin(), m_lineTops.end());
    }
    void paint(QPainter& painter, QPointF origin, double y0, double y1) const override {
        painter.save();
        painter.translate(origin);
        // Both the painter clip and the paint context are limited to the slice, so only content
        // between y0 and y1 is drawn.
        const QRectF range(0, y0, width, y1 - y0);
        painter.setClipRect(range, Qt::IntersectClip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = range;
        // The base style's colour becomes the default text colour; colours set in the HTML
        // override it.
        context.palette.setColor(QPalette::Text, m_color);
        m_document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    void breaks(std::vector<double>& out, double offset) const override {
        for (double top : m_lineTops) {
            out.push_back(offset + top);
        }
    }

private:
    QTextDocument m_document;
    QColor m_color;
    std::vector<double> m_lineTops;
};

class RichTextNode : public Node {
public:
    RichTextNode(QString html, TextStyle base) : m_html(std::move(html)), m_base(std::move(base)) {}
    double naturalWidth(Measure& measure) const override {
        // A throwaway document with the same font and device; idealWidth with no text width set is
        // the width the content needs unwrapped.
        QTextDocument document;
        document.documentLayout()->setPaintDevice(measure.device());
        document.setDocumentMargin(0);
        document.setDefaultFont(measure.font(m_base));
        document.setHtml(m_html);
        return document.idealWidth();
    }
    LaidPtr layout(Measure& measure, double width) const override {
        return std::make_unique<LaidRichText>(m_html, m_base, width, measure);
    }

private:
    QString m_html;
    TextStyle m_base;
};

} // namespace

} // namespace pdf::detail

namespace pdf {

// Each factory wraps a shared node in a Block; layout happens later, once a width is known.
Block text(const QString& content, const TextStyle& style, Align align) {
    return Block(std::make_shared<detail::TextNode>(content, style, align));
}

Block spans(const QList<Span>& runs, Align align) {
    return Block(std::make_shared<detail::SpansNode>(runs, align));
}

Block richText(const QString& html, const TextStyle& base) {
    return Block(std::make_shared<detail::RichTextNode>(html, base));
}

} // namespace pdf
