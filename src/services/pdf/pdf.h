#pragma once

// The page-flow PDF engine: a document is a list of blocks that flow over as many pages as they
// need, between a header and a footer that are built for every page with its number and the page
// count, over an optional full-page background.
//
//     pdf::Document doc;
//     doc.header = [](const pdf::PageContext& page) { return pdf::text("Relatório"); };
//     doc.footer = [](const pdf::PageContext& page) {
//         return pdf::text(QStringLiteral("Página %1 de
//         %2").arg(page.pageNumber).arg(page.pageCount),
//                          {.size = 8}, pdf::Align::Center);
//     };
//     doc.body << pdf::text("Título", {.size = 20, .bold = true}, pdf::Align::Center)
//              << pdf::table({"Cliente", "Valor"}, rows);
//     const QByteArray bytes = pdf::render(doc);
//
// All sizes are PostScript points (1/72 inch). Blocks are immutable values, cheap to copy and
// safe to reuse. A block is laid out at the width it is given and reports the width it uses:
// plain text shrinks to its longest line, aligned text, tables, rules and expanding boxes take
// the whole width.
//
// Page breaks fall between the lines of a text, between the rows of a table (whose header row is
// repeated on every page the table continues on, and never left alone at the foot of a page), and
// between the children of a column. Every other block (row, stack, box, wrap, image) moves whole
// to the next page when it does not fit; `keepTogether` makes any block behave that way. Blank
// space (`gap`) right after a break is dropped. A block taller than a whole page is cut.
//
// Documents are set in Liberation Sans, which travels in the application's resources and is
// embedded in every document, so a document is laid out alike on every machine whatever fonts
// it has. "Helvetica", the usual name of a PDF's sans serif, means that same font here: asked of
// the system, it is an alias that each machine serves with another font. Long tables are laid out
// by the engine itself, linear in their rows.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace pdf {

namespace detail {
class Node;
}

struct PageFormat {
    QSizeF size; // points, width x height

    static PageFormat a4();          // 595.28 x 841.89, portrait
    static PageFormat a4Landscape(); // 841.89 x 595.28
    bool landscape() const { return size.width() > size.height(); }
};

struct PageContext {
    int pageNumber = 1; // from 1
    int pageCount = 1;
};

// Justify spreads every line of a paragraph but its last across the width (text only; elsewhere
// it reads as Start).
enum class Align { Start, Center, End, Justify };

// The family of the shipped document font, "Liberation Sans"; registered with the application's
// font database on first use.
QString documentFontFamily();

struct TextStyle {
    double size = 12.0;
    bool bold = false;
    bool italic = false;
    QColor color = QColor(0, 0, 0);
    // Any installed family; the default and "Helvetica" give the shipped document font.
    QString family = QStringLiteral("Liberation Sans");
    // Extra space after every character, in points; for lines that fit the width unwrapped
    // (labels, headings): a wrapped line is set without it.
    double letterSpacing = 0.0;
    // The distance between the lines of a paragraph as a multiple of the font's line height.
    double lineSpacing = 1.0;
};

// A laid-out piece of a document. A default-constructed block is empty (no size, draws nothing).
class Block {
public:
    Block() = default;
    explicit Block(std::shared_ptr<const detail::Node> node) : m_node(std::move(node)) {}
    bool isNull() const { return !m_node; }
    const detail::Node* node() const { return m_node.get(); }

private:
    std::shared_ptr<const detail::Node> m_node;
};

// ---- content ----------------------------------------------------------------------------------

// Plain text, wrapped at word boundaries; "\n" starts a new line. With Align::Center or End the
// text takes the whole width and aligns its lines in it.
Block text(const QString& content, const TextStyle& style = {}, Align align = Align::Start);

// One run of a paragraph with its own style (size, weight, colour, letter spacing).
struct Span {
    QString text;
    TextStyle style;
};

// A paragraph of runs that wraps as one text: "<b>Label:</b> text" without markup, so outside
// text is never read as markup. Line spacing comes from the first run's style.
Block spans(const QList<Span>& runs, Align align = Align::Start);

// Ends the page: what follows starts on a new one, which gets its header and footer as usual.
Block pageBreak();

// A short piece of HTML (b, i, span styles, br, p, lists, small tables) over a base style. It
// breaks between lines; use `table` for long tables.
Block richText(const QString& html, const TextStyle& base = {});

// Blank vertical space.
Block gap(double height);

// A horizontal line across the width, `space` above and below it.
Block rule(double thickness = 1.0, const QColor& color = QColor(0xBD, 0xBD, 0xBD),
           double space = 4.0);

// PNG or JPEG bytes fit inside `box` (aspect kept, centred); the block is `box` large. A zero
// height (or width) follows the picture's aspect ratio. Bytes that do not decode draw nothing.
Block image(const QByteArray& bytes, const QSizeF& box, double opacity = 1.0);

// ---- layout -----------------------------------------------------------------------------------

// Children one below the other, placed left, centred or right; `spacing` between them.
Block column(const QList<Block>& children, Align align = Align::Start, double spacing = 0.0);

struct RowItem {
    RowItem(Block b) : block(std::move(b)) {} // NOLINT: a block is a row item of its own width
    RowItem(Block b, double f) : block(std::move(b)), flex(f) {}
    Block block;
    double flex = 0.0; // 0: the block's own width; otherwise a share of the width left over
};

// Children side by side, aligned at the top, middle or bottom of the row.
Block row(const QList<RowItem>& children, double spacing = 0.0, Align vertical = Align::Start);

// Children left to right at their own widths, wrapping onto further runs.
Block wrap(const QList<Block>& children, double spacing = 0.0, double runSpacing = 0.0);

struct Positioned {
    Block block;
    Qt::Alignment alignment = Qt::AlignCenter;
    QMarginsF inset; // distance kept from the stack's edges
};

// Children drawn over each other in a box of `size`, each placed by its alignment; later children
// on top. Children are clipped to the box when `clip` is set.
Block stack(const QSizeF& size, const QList<Positioned>& children, bool clip = true);

struct Edges {
    bool top = true, right = true, bottom = true, left = true;
    static Edges all() { return {}; }
    static Edges none() { return {false, false, false, false}; }
    static Edges bottomOnly() { return {false, false, true, false}; }
};

struct BoxStyle {
    QMarginsF padding;
    QColor fill;   // invalid: no fill
    QColor border; // invalid: no border
    double borderWidth = 1.0;
    Edges edges;
    double radius = 0.0;
    bool expand = false; // take the whole width
    std::optional<double> width;
    std::optional<double> height;
    Align align = Align::Start; // where a narrower child sits
};

// A child inside padding, fill and border. `child` may be empty (a filled rectangle).
Block box(const Block& child, const BoxStyle& style);

// A block that never breaks across pages: it moves whole to the next page when it does not fit.
Block keepTogether(const Block& child);

// ---- tables -----------------------------------------------------------------------------------

// A table cell: text, or any block laid out in the cell.
struct TableCell {
    TableCell(const QString& t) : text(t) {}                 // NOLINT
    TableCell(const char* t) : text(QString::fromUtf8(t)) {} // NOLINT
    TableCell(Block b) : block(std::move(b)) {}              // NOLINT
    QString text;
    Block block;
};
using TableRow = QList<TableCell>;

struct TableStyle {
    TextStyle headerText{.size = 8.0, .bold = true, .color = QColor(255, 255, 255)};
    TextStyle cellText{.size = 7.5};
    QColor headerFill = QColor(0x2E, 0x7D, 0x32);
    QColor stripeFill; // invalid: no stripes; otherwise every second data row
    Align headerAlign = Align::Center;
    Align cellAlign = Align::Start;
    double padding = 4.0;
    double borderWidth = 1.0;
    QColor borderColor = QColor(0, 0, 0);
    // Relative column widths; empty: from the content (wide columns get more room).
    QList<double> columnFlex;
    // Fixed widths in points, one per column, 0 where the column takes a share of what is left
    // by its `columnFlex` (1 when none is given). Empty: none is fixed.
    QList<double> columnFixed;
    // The alignment of each column's header and cells; empty: headerAlign and cellAlign.
    QList<Align> columnAlign;
    // Lines between columns and down the table's sides; off: rules between rows only.
    bool columnRules = true;
    // The line under the last row on a page; an invalid colour: the border's.
    QColor closingColor;
    double closingWidth = -1.0; // below 0: the border's width
    // The last row's own text and fill (a totals row); an invalid fill: as the other rows.
    std::optional<TextStyle> lastRowText;
    QColor lastRowFill;
};

// A bordered table over the whole width. The header row repeats on every page the table
// continues on. Rows shorter than the header are padded with empty cells. An empty header shows
// no header row.
Block table(const TableRow& header, const QList<TableRow>& rows, const TableStyle& style = {});

// ---- documents --------------------------------------------------------------------------------

using PageBuilder = std::function<Block(const PageContext&)>;

struct PageTheme {
    PageFormat format = PageFormat::a4();
    QMarginsF margins{38, 38, 38, 38};
    // Laid out over the whole page (margins ignored), centred on it, behind everything else.
    PageBuilder background;
};

struct Document {
    PageTheme theme;
    PageBuilder header; // at the top of every page's margin box
    PageBuilder footer; // at the bottom of it
    QList<Block> body;
    // Document information, in the information dictionary and the XMP metadata alike.
    QString title;
    QString author;
    // The program or institution that made the document.
    QString creator = QStringLiteral("Tolvenar");
};

// The finished PDF. The page count is known before the first page is drawn (the header and footer
// builders are called again until the count is stable).
QByteArray render(const Document& document);

// The page count `render` gives the document (lays it out without drawing).
int pageCount(const Document& document);

} // namespace pdf
