/*
 * Turns a Document into PDF bytes. A Layout lays the whole body out once at the content width,
 * collects and sorts the offsets where a page may or must end, then cuts the body into page
 * slices, laying out a header and footer for each page from its PageContext. settle() repeats
 * pagination so the page total given to headers and footers matches the number of pages produced,
 * since their heights may depend on that total. render() paints each plan on its own page of a
 * QPdfWriter set to one unit per point, then adds document information to the bytes; pageCount()
 * runs the same layout without painting.
 */
#include "services/pdf/pdf_information.h"
#include "services/pdf/pdf_node.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace pdf {
namespace {

using namespace detail;

// Tolerance in points for comparing offsets, so rounding in measured heights neither leaves a
// sliver page nor rejects a break that just fits.
constexpr double kEpsilon = 0.01;
// Cap on pages per pagination pass; it ends the loop even if the slices never reach the body's
// end.
constexpr int kMaxPages = 100000;

// What one page shows: its header and footer, and the slice [from, to) of the body.
struct PagePlan {
    LaidPtr header;
    LaidPtr footer;
    // Page y where the body area begins: the top margin plus this page's header height.
    double bodyTop = 0.0;
    double bodyHeight = 0.0;
    // Height of what the body repeats above the slice on a continuation page (a table's header
    // row, say); zero on the first page.
    double repeat = 0.0;
    // from and to are offsets into the laid-out body, measured from its top.
    double from = 0.0;
    double to = 0.0;
};

class Layout {
public:
    Layout(const Document& document, QPaintDevice* device)
        : m_document(document), m_measure(device) {
        const PageTheme& theme = document.theme;
        m_contentWidth = theme.format.size.width() - theme.margins.left() - theme.margins.right();
        // Pagination never lays the body out again; it only chooses offsets inside this one
        // layout.
        m_body = layoutOf(column(document.body), m_measure, m_contentWidth);
        m_body->breaks(m_breaks, 0.0);
        // Sorted so paginate() can binary-search them; nested blocks may add offsets out of order.
        std::sort(m_breaks.begin(), m_breaks.end());
        m_body->forcedBreaks(m_forced, 0.0);
        std::sort(m_forced.begin(), m_forced.end());
    }

    // Pages for a given page count; the count the headers and footers are told.
    std::vector<PagePlan> paginate(int pageCount) {
        const PageTheme& theme = m_document.theme;
        const double pageHeight = theme.format.size.height();
        std::vector<PagePlan> pages;
        double position = 0.0;
        for (int number = 1; number <= kMaxPages; ++number) {
            const PageContext context{number, pageCount};
            PagePlan page;
            // Laid out anew for each page because its content may depend on the page number and
            // count; without a callback it is an empty Block.
            page.header = layoutOf(m_document.header ? m_document.header(context) : Block(),
                                   m_measure, m_contentWidth);
            page.footer = layoutOf(m_document.footer ? m_document.footer(context) : Block(),
                                   m_measure, m_contentWidth);
            page.bodyTop = theme.margins.top() + page.header->height;
            // Clamped to at least one point so a header and footer taller than the page still let
            // the body advance.
            page.bodyHeight =
                std::max(1.0, pageHeight - theme.margins.top() - theme.margins.bottom() -
                                  page.header->height - page.footer->height);
            // Example: position 0, room 700, breaks at 300, 650 and 720: upper_bound of 700.01
            // points at 720, so the page ends at 650.
            page.repeat = position > 0.0 ? m_body->repeatHeight(position) : 0.0;
            const double room = std::max(1.0, page.bodyHeight - page.repeat);
            page.from = position;
            if (m_body->height - position <= room + kEpsilon) {
                page.to = m_body->height;
            } else {
                // The last break that fits; without one the block is cut at the page's end.
                auto it =
                    std::upper_bound(m_breaks.begin(), m_breaks.end(), position + room + kEpsilon);
                // Only a break past the current position counts; a break at it would make an empty
                // page and pagination would not advance.
                const bool found = it != m_breaks.begin() && *std::prev(it) > position + kEpsilon;
                page.to = found ? *std::prev(it) : position + room;
            }
            // A page break inside the slice ends the page there.
            const auto forced =
                std::upper_bound(m_forced.begin(), m_forced.end(), position + kEpsilon);
            if (forced != m_forced.end() && *forced < page.to - kEpsilon) {
                page.to = *forced;
            }
            pages.push_back(std::move(page));
            const double to = pages.back().to;
            if (to >= m_body->height - kEpsilon) {
                break;
            }
            // Blank space the body reports after the break is skipped; if nothing but blank space
            // is left, no further page is made.
            position = m_body->resumeAt(to);
            if (position >= m_body->height - kEpsilon) {
                break;
            }
        }
        return pages;
    }

    // Paginates until the page count that headers and footers show is the count of pages.
    std::vector<PagePlan> settle() {
        // Starts by telling headers one page, then feeds each pass's count into the next; after
        // five passes the last result is returned whether or not the counts agree.
        int count = 1;
        std::vector<PagePlan> pages = paginate(count);
        for (int attempt = 0; attempt < 4 && int(pages.size()) != count; ++attempt) {
            count = int(pages.size());
            pages = paginate(count);
        }
        return pages;
    }

    void paint(QPainter& painter, const PagePlan& page, const PageContext& context) {
        const PageTheme& theme = m_document.theme;
        const QSizeF size = theme.format.size;
        // Laid out at the full page width and centred on the whole page, margins ignored, beneath
        // everything else.
        if (theme.background) {
            LaidPtr background = layoutOf(theme.background(context), m_measure, size.width());
            background->paint(painter,
                              QPointF((size.width() - background->width) / 2.0,
                                      (size.height() - background->height) / 2.0),
                              0.0, background->height);
        }
        const double left = theme.margins.left();
        page.header->paint(painter, QPointF(left, theme.margins.top()), 0.0, page.header->height);

        painter.save();
        // The clip cuts what belongs to other pages; lines on the body's side edges stay whole.
        painter.setClipRect(QRectF(0, page.bodyTop, size.width(), page.bodyHeight));
        if (page.repeat > 0.0) {
            // Drawn at the body's top for the break at page.from, before the slice, which starts
            // just below it.
            m_body->paintRepeat(painter, QPointF(left, page.bodyTop), page.from);
        }
        // Shifting the origin up by page.from and down by page.repeat puts body offset `from`
        // right below the repeated part; only pieces starting in [from, to) are drawn.
        m_body->paint(painter, QPointF(left, page.bodyTop + page.repeat - page.from), page.from,
                      page.to);
        painter.restore();

        page.footer->paint(
            painter, QPointF(left, size.height() - theme.margins.bottom() - page.footer->height),
            0.0, page.footer->height);
    }

private:
    const Document& m_document;
    Measure m_measure;
    double m_contentWidth = 0.0;
    LaidPtr m_body;
    std::vector<double> m_breaks;
    std::vector<double> m_forced;
};

QString xmlEscaped(const QString& text) {
    // Escapes &, <, > and double quotes, which is enough for the element text and the
    // double-quoted CreatorTool attribute.
    return text.toHtmlEscaped();
}

// Title, author and creator fill %1, %2 and %3 in that order.
QByteArray xmpMetadata(const Document& document) {
    return QStringLiteral(
               "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
               "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
               "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
               "<dc:title><rdf:Alt><rdf:li "
               "xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
               "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
               "</rdf:Description>\n"
               "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
               "xmp:CreatorTool=\"%3\"/>\n"
               "</rdf:RDF>\n"
               "</x:xmpmeta>\n"
               "<?xpacket end='w'?>")
        .arg(xmlEscaped(document.title), xmlEscaped(document.author), xmlEscaped(document.creator))
        .toUtf8();
}

void setUp(QPdfWriter& writer, const Document& document) {
    // 72 dots per inch: one device unit is one point.
    writer.setResolution(72);
    writer.setCreator(document.creator);
    writer.setTitle(document.title);
    // The writer has no author entry of its own: the XMP metadata carries it, and render() adds
    // it to the information dictionary, where most readers look.
    writer.setDocumentXmpMetadata(xmpMetadata(document));
    const PageFormat& format = document.theme.format;
    // The size is given in portrait and the orientation set apart from it, so a landscape format
    // is recorded as landscape; page margins are zero because the theme's margins are applied
    // while painting.
    const QSizeF portrait(std::min(format.size.width(), format.size.height()),
                          std::max(format.size.width(), format.size.height()));
    writer.setPageLayout(
        QPageLayout(QPageSize(portrait, QPageSize::Point),
                    format.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0)));
}

} // namespace

QByteArray render(const Document& document) {
    QByteArray bytes;
    {
        // The scope makes the painter, writer and buffer finish and go away before the bytes are
        // read below.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        setUp(writer, document);
        // Measuring on the writer makes font metrics match the device the text is drawn on.
        Layout layout(document, &writer);
        const std::vector<PagePlan> pages = layout.settle();
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                // Beginning the painter opens the first page, so a new page is needed only between
                // pages.
                writer.newPage();
            }
            layout.paint(painter, pages[i], PageContext{int(i) + 1, int(pages.size())});
        }
        painter.end();
    }
    return withDocumentInformation(bytes, {document.title, document.author, document.creator});
}

// Same set-up and layout as render(), so the count matches what render() would produce; nothing is
// painted.
int pageCount(const Document& document) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    setUp(writer, document);
    Layout layout(document, &writer);
    return int(layout.settle().size());
}

} // namespace pdf
