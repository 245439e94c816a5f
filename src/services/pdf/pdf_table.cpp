/*
 * Builds table blocks. TableNode keeps the header and data rows, measures each cell's one-line
 * width, and from fixed widths, flex factors or content picks column widths; each cell then
 * becomes a single line, wrapped TextLines or a nested laid-out block. LaidTable stacks the header
 * and rows, paints fills, text and rules row by row, offers a page break before each data row
 * after the first, and repeats the header at the top of continuation pages. Rows of differing
 * length are read as if padded with empty cells to the longest row.
 */
#include "services/pdf/pdf_node.h"

#include <QPainter>

#include <algorithm>
#include <numeric>

namespace pdf::detail {
namespace {

// One laid-out cell: a single line of text (the common case, drawn directly), wrapped text, or a
// block.
struct Cell {
    // Set only when the text fits on one line at the column's inner width; lineWidth is its
    // measured advance, used for alignment.
    QString line;
    double lineWidth = 0.0;
    std::unique_ptr<TextLines> lines;
    LaidPtr block;
    // Content height without padding.
    double height = 0.0;
};

struct Row {
    double top = 0.0; // from the top of the table
    // Includes the padding above and below the tallest cell.
    double height = 0.0;
    std::vector<Cell> cells;
};

// A per-column alignment applies to header and data alike; columns past its list fall back to the
// header or cell alignment.
Align columnAlign(const TableStyle& style, std::size_t column, bool header) {
    if (column < std::size_t(style.columnAlign.size())) {
        return style.columnAlign[qsizetype(column)];
    }
    return header ? style.headerAlign : style.cellAlign;
}

class LaidTable : public Laid {
public:
    // Fonts and ascents are resolved once here so painting a row needs no lookups; the last-row
    // style falls back to the cell style.
    LaidTable(const TableStyle& style, std::vector<double> columnWidths, Measure& measure)
        : m_style(style), m_widths(std::move(columnWidths)),
          m_headerFont(measure.font(style.headerText)), m_cellFont(measure.font(style.cellText)),
          m_headerAscent(measure.metrics(style.headerText).ascent()),
          m_cellAscent(measure.metrics(style.cellText).ascent()),
          m_lastFont(measure.font(style.lastRowText.value_or(style.cellText))),
          m_lastAscent(measure.metrics(style.lastRowText.value_or(style.cellText)).ascent()) {}

    // The header starts at y 0; data rows are stacked below it by finish().
    Row header;
    std::vector<Row> rows;

    // Must run after header and rows are filled and before painting or breaking. Example: header
    // 20 tall, rows 15 and 30 give tops 20 and 35 and a height of 65.
    void finish() {
        width = std::accumulate(m_widths.begin(), m_widths.end(), 0.0);
        double y = header.height;
        for (Row& row : rows) {
            row.top = y;
            y += row.height;
        }
        height = y;
    }

    void paint(QPainter& painter, QPointF origin, double y0, double y1) const override {
        // Rows are sorted by top, so this finds the first row starting at or just below y0.
        auto it = std::lower_bound(rows.begin(), rows.end(), y0 - 0.001,
                                   [](const Row& row, double y) { return row.top < y; });
        // A slice that ends where the table begins shows nothing of it, not even its header.
        const bool withHeader = y0 <= 0.001 && y1 > 0.001 && !header.cells.empty();
        const bool anyRow = it != rows.end() && it->top < y1;
        if (withHeader) {
            // The header rules its own bottom only when no data row follows it in this slice.
            paintRow(painter, origin, header, true, 0, !anyRow);
        }
        for (; it != rows.end() && it->top < y1; ++it) {
            // The last row painted in a slice, whether the table's last or the last before a page
            // break, rules its bottom edge.
            const bool last = std::next(it) == rows.end() || std::next(it)->top >= y1;
            paintRow(painter, QPointF(origin.x(), origin.y() + it->top), *it, false,
                     std::size_t(it - rows.begin()), last);
        }
    }

    // A page may end after any data row but the last; never between the header and the first row.
    void breaks(std::vector<double>& out, double offset) const override {
        for (std::size_t i = 1; i < rows.size(); ++i) {
            // Offsets are row tops; breaking at rows[0].top would leave the header alone at a
            // page's end.
            out.push_back(offset + rows[i].top);
        }
    }

    // Any break inside the table repeats the full header height; with no header row that height is
    // zero.
    double repeatHeight(double y) const override { return y > 0.0 ? header.height : 0.0; }

    // The break position does not matter: the same header row is drawn at `at`.
    void paintRepeat(QPainter& painter, QPointF at, double) const override {
        if (!header.cells.empty()) {
            paintRow(painter, at, header, true, 0, false);
        }
    }

private:
    // Each row rules its top edge and its columns; the last row drawn on a page also rules its
    // bottom edge. A line drawn once stays as thin as its neighbours.
    void paintRow(QPainter& painter, QPointF at, const Row& row, bool isHeader, std::size_t index,
                  bool closingRow) const {
        const QRectF bounds(at, QSizeF(width, row.height));
        // The last-row text style needs lastRowText, while the last-row fill below applies on its
        // own whenever lastRowFill is valid.
        const bool lastRow = !isHeader && index + 1 == rows.size() && m_style.lastRowText;
        if (isHeader && m_style.headerFill.isValid()) {
            painter.fillRect(bounds, m_style.headerFill);
        } else if (!isHeader && index + 1 == rows.size() && m_style.lastRowFill.isValid()) {
            painter.fillRect(bounds, m_style.lastRowFill);
        } else if (!isHeader && m_style.stripeFill.isValid() && index % 2 == 1) {
            painter.fillRect(bounds, m_style.stripeFill);
        }
        const TextStyle& style = isHeader  ? m_style.headerText
                                 : lastRow ? *m_style.lastRowText
                                           : m_style.cellText;
        const QFont& font = isHeader ? m_headerFont : lastRow ? m_lastFont : m_cellFont;
        // Used as the baseline offset for single-line cells, which are drawn directly.
        const double ascent = isHeader ? m_headerAscent : lastRow ? m_lastAscent : m_cellAscent;
        const double pad = m_style.padding;
        painter.setFont(font);
        painter.setPen(style.color);
        double x = at.x();
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            const Cell& cell = row.cells[c];
            const Align align = columnAlign(m_style, c, isHeader);
            // Room inside the padding, against which single lines and blocks are aligned.
            const double inner = m_widths[c] - 2 * pad;
            // Header cells sit in the middle of their row; data cells at its top.
            const double dy =
                isHeader ? std::max(0.0, (row.height - 2 * pad - cell.height) / 2.0) : 0.0;
            const QPointF cellAt(x + pad, at.y() + pad + dy);
            if (cell.block) {
                cell.block->paint(
                    painter, cellAt + QPointF(alignedOffset(align, inner, cell.block->width), 0),
                    0.0, cell.block->height);
                // A nested block may change the painter's font and pen, so they are set again for
                // the cells after it.
                painter.setFont(font);
                painter.setPen(style.color);
            } else if (cell.lines) {
                // Wrapped text was aligned and styled when it was laid out.
                cell.lines->paintLines(painter, cellAt, 0.0, cell.height);
            } else if (!cell.line.isEmpty()) {
                painter.drawText(QPointF(cellAt.x() + alignedOffset(align, inner, cell.lineWidth),
                                         cellAt.y() + ascent),
                                 cell.line);
            }
            x += m_widths[c];
        }
        if (m_style.borderWidth > 0.0) {
            QPen pen(m_style.borderColor, m_style.borderWidth);
            // Square caps carry the top rule half a pen past each end, covering the corners where
            // vertical rules meet it.
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLine(bounds.topLeft(), bounds.topRight());
            if (m_style.columnRules) {
                // Flat caps end each vertical rule exactly at the row's top and bottom, so it does
                // not overlap the rules drawn by this row and the next.
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                double edge = at.x();
                painter.drawLine(QPointF(edge, bounds.top()), QPointF(edge, bounds.bottom()));
                for (double w : m_widths) {
                    edge += w;
                    painter.drawLine(QPointF(edge, bounds.top()), QPointF(edge, bounds.bottom()));
                }
            }
        }
        // A negative closing width means the border width; an invalid closing colour means the
        // border colour.
        const double closing =
            m_style.closingWidth >= 0.0 ? m_style.closingWidth : m_style.borderWidth;
        if (closingRow && closing > 0.0) {
            QPen pen(m_style.closingColor.isValid() ? m_style.closingColor : m_style.borderColor,
                     closing);
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLine(bounds.bottomLeft(), bounds.bottomRight());
        }
    }

    TableStyle m_style;
    std::vector<double> m_widths;
    QFont m_headerFont;
    QFont m_cellFont;
    double m_headerAscent;
    double m_cellAscent;
    QFont m_lastFont;
    double m_lastAscent;
};

class TableNode : public Node {
public:
    TableNode(TableRow header, QList<TableRow> rows, TableStyle style)
        : m_header(std::move(header)), m_rows(std::move(rows)), m_style(std::move(style)) {
        // The column count is the longest of the header and all rows, so every row is laid out
        // with the same columns.
        m_columns = m_header.size();
        for (const TableRow& row : m_rows) {
            m_columns = std::max(m_columns, row.size());
        }
    }

    double naturalWidth(Measure& measure) const override {
        // One-line content widths plus padding, summed over the columns.
        const std::vector<double> natural = naturalColumns(advances(measure));
        return std::accumulate(natural.begin(), natural.end(), 0.0);
    }

    LaidPtr layout(Measure& measure, double width) const override {
        // Measured once and shared by the column widths and the row layout.
        const Advances measured = advances(measure);
        const std::vector<double> widths = columnWidths(measure, width, measured);
        auto laid = std::make_unique<LaidTable>(m_style, widths, measure);
        if (!m_header.isEmpty()) {
            laid->header = layoutRow(m_header, m_style.headerText, true, widths,
                                     measured.header.data(), measure);
        }
        laid->rows.reserve(std::size_t(m_rows.size()));
        const auto n = std::size_t(m_columns);
        for (qsizetype r = 0; r < m_rows.size(); ++r) {
            // The last data row takes lastRowText when set, matching how advances() measured it.
            const TextStyle& style = r + 1 == m_rows.size() && m_style.lastRowText
                                         ? *m_style.lastRowText
                                         : m_style.cellText;
            laid->rows.push_back(layoutRow(m_rows[r], style, false, widths,
                                           measured.rows.data() + std::size_t(r) * n, measure));
        }
        laid->finish();
        return laid;
    }

private:
    // The one-line width of every cell, measured once per layout.
    struct Advances {
        std::vector<double> header;
        std::vector<double> rows; // row by row, m_columns per row
    };

    static const TableCell& cellAt(const TableRow& row, qsizetype column) {
        // Stands in for columns a row lacks; static, so the reference returned stays valid.
        static const TableCell empty{QString()};
        return column < row.size() ? row[column] : empty;
    }

    static double cellNatural(const TableCell& cell, const TextStyle& style, Measure& measure) {
        // A nested block reports its own natural width.
        if (!cell.block.isNull()) {
            return naturalWidthOf(cell.block, measure);
        }
        if (cell.text.isEmpty()) {
            return 0.0;
        }
        // Single lines go through the Measure cache; each line of a multi-line cell is measured
        // and the widest counts.
        if (!cell.text.contains(QLatin1Char('\n'))) {
            return measure.advance(style, cell.text);
        }
        double widest = 0.0;
        for (const QString& line : cell.text.split(QLatin1Char('\n'))) {
            widest = std::max(widest, measure.metrics(style).horizontalAdvance(line));
        }
        return widest;
    }

    // The narrowest a cell can be without cutting a word.
    static double cellMinimum(const TableCell& cell, const TextStyle& style, Measure& measure) {
        if (!cell.block.isNull()) {
            // A nested block claims at most 40 points as its minimum, so a wide block does not
            // stop other columns from shrinking.
            return std::min(naturalWidthOf(cell.block, measure), 40.0);
        }
        double widest = 0.0;
        // Words are split on newlines and spaces; a cell with no words has a minimum of 0.
        for (const QString& line : cell.text.split(QLatin1Char('\n'))) {
            for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                widest = std::max(widest, measure.advance(style, word));
            }
        }
        return widest;
    }

    Advances advances(Measure& measure) const {
        Advances result;
        const auto n = std::size_t(m_columns);
        result.header.resize(n);
        result.rows.resize(n * std::size_t(m_rows.size()));
        for (std::size_t c = 0; c < n; ++c) {
            result.header[c] =
                cellNatural(cellAt(m_header, qsizetype(c)), m_style.headerText, measure);
        }
        for (qsizetype r = 0; r < m_rows.size(); ++r) {
            const TextStyle& style = r + 1 == m_rows.size() && m_style.lastRowText
                                         ? *m_style.lastRowText
                                         : m_style.cellText;
            for (std::size_t c = 0; c < n; ++c) {
                result.rows[std::size_t(r) * n + c] =
                    cellNatural(cellAt(m_rows[r], qsizetype(c)), style, measure);
            }
        }
        return result;
    }

    std::vector<double> naturalColumns(const Advances& measured) const {
        const auto n = std::size_t(m_columns);
        // Starts from the header widths; flat index i of the rows belongs to column i % n, e.g.
        // with 3 columns index 4 is column 1.
        std::vector<double> result(measured.header);
        for (std::size_t i = 0; i < measured.rows.size(); ++i) {
            result[i % n] = std::max(result[i % n], measured.rows[i]);
        }
        for (double& w : result) {
            w += 2 * m_style.padding;
        }
        return result;
    }

    std::vector<double> minimumColumns(Measure& measure) const {
        std::vector<double> result(std::size_t(m_columns), 0.0);
        for (qsizetype c = 0; c < m_columns; ++c) {
            double widest = cellMinimum(cellAt(m_header, c), m_style.headerText, measure);
            for (const TableRow& row : m_rows) {
                widest = std::max(widest, cellMinimum(cellAt(row, c), m_style.cellText, measure));
            }
            result[std::size_t(c)] = widest + 2 * m_style.padding;
        }
        return result;
    }

    std::vector<double> columnWidths(Measure& measure, double width,
                                     const Advances& measured) const {
        const auto n = std::size_t(m_columns);
        // Equal shares by default; with no columns the result is empty.
        std::vector<double> widths(n, n ? width / double(n) : 0.0);
        if (n == 0) {
            return widths;
        }
        // Fixed widths apply only with exactly one entry per column, and an entry of 0 or less
        // marks a flexible column. Example: width 500, fixed {100, 0, 0}, no flex: 400 remains and
        // each flexible column gets 200. When fixed widths exceed the width, flexible columns get
        // 0.
        if (std::size_t(m_style.columnFixed.size()) == n) {
            // Fixed columns first; the others share what is left by their flex (1 by default).
            const bool flexGiven = std::size_t(m_style.columnFlex.size()) == n;
            double left = width;
            double flexTotal = 0.0;
            for (std::size_t c = 0; c < n; ++c) {
                const double fixed = m_style.columnFixed[qsizetype(c)];
                if (fixed > 0.0) {
                    left -= fixed;
                } else {
                    flexTotal += flexGiven ? m_style.columnFlex[qsizetype(c)] : 1.0;
                }
            }
            left = std::max(0.0, left);
            for (std::size_t c = 0; c < n; ++c) {
                const double fixed = m_style.columnFixed[qsizetype(c)];
                const double flex = flexGiven ? m_style.columnFlex[qsizetype(c)] : 1.0;
                widths[c] = fixed > 0.0 ? fixed : flexTotal > 0.0 ? left * flex / flexTotal : 0.0;
            }
            return widths;
        }
        // Flex alone also needs one entry per column; a zero total keeps the equal shares.
        if (std::size_t(m_style.columnFlex.size()) == n) {
            const double total =
                std::accumulate(m_style.columnFlex.begin(), m_style.columnFlex.end(), 0.0);
            if (total > 0.0) {
                for (std::size_t c = 0; c < n; ++c) {
                    widths[c] = width * m_style.columnFlex[qsizetype(c)] / total;
                }
            }
            return widths;
        }
        const std::vector<double> natural = naturalColumns(measured);
        const double naturalTotal = std::accumulate(natural.begin(), natural.end(), 0.0);
        // Example: natural widths 100 and 200 in a width of 600 become 200 and 400.
        if (naturalTotal <= width) {
            // Everything fits on one line: share the room in proportion to the content.
            for (std::size_t c = 0; c < n; ++c) {
                widths[c] = natural[c] * width / naturalTotal;
            }
            return widths;
        }
        // Some cells must wrap. Columns whose content fits in an equal share of the room keep their
        // natural width; the others share what is left in proportion to their content, each
        // keeping at least its longest word where possible.
        std::vector<bool> fixed(n, false);
        double room = width;
        // Repeats because each column given its natural width frees room and raises the share for
        // the rest. Example: width 300, natural 50, 200 and 400: a share of 100 keeps 50; then 250
        // over two gives 125, which neither fits, so the loop stops.
        for (bool changed = true; changed;) {
            changed = false;
            const auto open = std::size_t(std::count(fixed.begin(), fixed.end(), false));
            const double share = open > 0 ? room / double(open) : 0.0;
            for (std::size_t c = 0; c < n; ++c) {
                if (!fixed[c] && natural[c] <= share) {
                    fixed[c] = true;
                    widths[c] = natural[c];
                    room -= natural[c];
                    changed = true;
                }
            }
        }
        const std::vector<double> minimum = minimumColumns(measure);
        double open = 0.0;
        double openMinimum = 0.0;
        for (std::size_t c = 0; c < n; ++c) {
            if (!fixed[c]) {
                open += natural[c];
                openMinimum += minimum[c];
            }
        }
        if (openMinimum > room) {
            // Not even the longest words fit: every column shrinks in proportion to its words.
            const double total = std::accumulate(minimum.begin(), minimum.end(), 0.0);
            for (std::size_t c = 0; c < n; ++c) {
                // Columns kept at natural width are also capped by their proportional share; the
                // sum is then scaled to exactly the width.
                widths[c] = fixed[c] ? std::min(natural[c], minimum[c] * width / total)
                                     : minimum[c] * width / total;
            }
            const double used = std::accumulate(widths.begin(), widths.end(), 0.0);
            for (double& w : widths) {
                w *= width / used;
            }
            return widths;
        }
        // What the open columns want beyond their longest words; the room left after all minimums
        // is split in proportion to it. Example: room 250, minimums 60 and 80, natural 200 and
        // 400: the 110 spare points split 140 to 320, giving about 93.5 and 156.5.
        double wish = 0.0;
        for (std::size_t c = 0; c < n; ++c) {
            wish += fixed[c] ? 0.0 : natural[c] - minimum[c];
        }
        for (std::size_t c = 0; c < n; ++c) {
            if (!fixed[c]) {
                widths[c] = wish > 0.0 ? minimum[c] +
                                             (room - openMinimum) * (natural[c] - minimum[c]) / wish
                                       : room * natural[c] / open;
            }
        }
        return widths;
    }

    Row layoutRow(const TableRow& source, const TextStyle& style, bool isHeader,
                  const std::vector<double>& widths, const double* advance,
                  Measure& measure) const {
        Row row;
        row.cells.resize(widths.size());
        const double lineHeight = measure.lineHeight(style);
        double tallest = 0.0;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const TableCell& given = cellAt(source, qsizetype(c));
            Cell& cell = row.cells[c];
            // Clamped at zero when the padding is wider than the column.
            const double inner = std::max(0.0, widths[c] - 2 * m_style.padding);
            if (!given.block.isNull()) {
                cell.block = layoutOf(given.block, measure, inner);
                cell.height = cell.block->height;
            } else if (advance[c] <= inner + 0.01 && !given.text.contains(QLatin1Char('\n'))) {
                cell.line = given.text;
                cell.lineWidth = advance[c];
                cell.height = lineHeight;
            } else {
                // Wrapped text takes the column's alignment now, since TextLines aligns each line
                // as it lays it out.
                cell.lines = std::make_unique<TextLines>(
                    given.text, style, columnAlign(m_style, c, isHeader), inner, measure);
                cell.height = cell.lines->height();
            }
            tallest = std::max(tallest, cell.height);
        }
        row.height = tallest + 2 * m_style.padding;
        return row;
    }

    TableRow m_header;
    QList<TableRow> m_rows;
    TableStyle m_style;
    qsizetype m_columns = 0;
};

} // namespace
} // namespace pdf::detail

namespace pdf {

Block table(const TableRow& header, const QList<TableRow>& rows, const TableStyle& style) {
    // The node takes its own copies of the header, rows and style, so the arguments need not
    // outlive the block.
    return Block(std::make_shared<detail::TableNode>(header, rows, style));
}

} // namespace pdf
