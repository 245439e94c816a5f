/*
 * Encodes text as PDF string objects and writes the document information into a finished PDF as an
 * incremental update. withDocumentInformation reads the last trailer with regular expressions to
 * get /Size, /Root, the optional /Info and /ID, and the previous cross-reference offset. It then
 * appends an information object, a one-entry cross-reference section and a new trailer whose /Prev
 * points back, leaving every earlier byte untouched. Title, author and creator go through
 * pdfTextString. When the document already has an information object, its producer and date
 * entries are carried over.
 */
#include "services/pdf/pdf_information.h"

#include <QRegularExpression>

#include <algorithm>

namespace pdf {
namespace {

// Accepts only code units 0x20 to 0x7E; an empty text passes too, so it is written as "()".
bool printableAscii(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

// The last match of `pattern` in the trailer dictionary, captured group 1; empty when none.
QByteArray trailerEntry(const QByteArray& trailer, const QRegularExpression& pattern) {
    // A key repeated in the dictionary yields its last value; with no match `last` stays unmatched
    // and the result is empty.
    QRegularExpressionMatch last;
    for (auto it = pattern.globalMatch(QString::fromLatin1(trailer)); it.hasNext();) {
        last = it.next();
    }
    return last.hasMatch() ? last.captured(1).toLatin1() : QByteArray();
}

} // namespace

// Example: "a(b" becomes "(a\(b)", and "é" (U+00E9) becomes "<FEFF00E9>". Text outside the BMP is
// iterated as UTF-16 code units, so a surrogate pair is written as two units, which is what
// UTF-16BE needs.
QByteArray pdfTextString(const QString& text) {
    QByteArray out;
    if (printableAscii(text)) {
        out.reserve(text.size() + 2);
        out += '(';
        for (const QChar c : text) {
            // Every unit here is below 0x7F, so the narrowing cast keeps its value.
            const char ch = char(c.unicode());
            if (ch == '(' || ch == ')' || ch == '\\') {
                out += '\\';
            }
            out += ch;
        }
        out += ')';
        return out;
    }
    out = "<FEFF";
    for (const QChar c : text) {
        // Each code unit becomes four upper-case hex digits, zero-padded: 0xE9 gives "00E9".
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    }
    out += '>';
    return out;
}

QByteArray withDocumentInformation(const QByteArray& document,
                                   const DocumentInformation& information) {
    // The trailer of the last section: "trailer << ... >>" then "startxref", its offset, "%%EOF".
    const qsizetype startxref = document.lastIndexOf("startxref");
    const qsizetype trailerAt = document.lastIndexOf("trailer", startxref);
    // Without either keyword the trailer cannot be located, so the input is returned as it is.
    if (startxref < 0 || trailerAt < 0) {
        return document;
    }
    // The first 40 bytes from "startxref" hold the offset of the previous cross-reference section;
    // group 1 becomes the new trailer's /Prev.
    static const QRegularExpression offsetPattern(QStringLiteral("^startxref\\s+(\\d+)"));
    const QRegularExpressionMatch offset =
        offsetPattern.match(QString::fromLatin1(document.mid(startxref, 40)));
    if (!offset.hasMatch()) {
        return document;
    }
    // The dictionary text lies between the last "trailer" before startxref and startxref itself.
    const QByteArray trailer = document.mid(trailerAt, startxref - trailerAt);
    static const QRegularExpression sizePattern(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootPattern(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression infoPattern(QStringLiteral("/Info\\s+(\\d+)\\s+\\d+\\s+R"));
    static const QRegularExpression idPattern(QStringLiteral("/ID\\s*(\\[[^\\]]*\\])"));
    const QByteArray size = trailerEntry(trailer, sizePattern);
    const QByteArray root = trailerEntry(trailer, rootPattern);
    // A new trailer cannot be written without the object count and the catalog reference, so the
    // document stays unchanged.
    if (size.isEmpty() || root.isEmpty()) {
        return document;
    }
    // The file identifier is copied as it stands, so the update keeps the same /ID.
    const QByteArray id = trailerEntry(trailer, idPattern);

    // The information object keeps its number when there is one; else it is a new object.
    QByteArray infoNumber = trailerEntry(trailer, infoPattern);
    QByteArray newSize = size;
    QByteArray kept;
    // Object numbers run from 0 to /Size - 1, so the next free number is /Size itself: /Size 12
    // gives object 12 and a new /Size of 13.
    if (infoNumber.isEmpty()) {
        infoNumber = size;
        newSize = QByteArray::number(size.toLongLong() + 1);
    } else {
        // The writer's own entries other than the three written here (the producer and the
        // creation date) stay as they were: both are plain strings without parentheses inside.
        const qsizetype objectAt = document.indexOf("\n" + infoNumber + " 0 obj");
        const qsizetype objectEnd = document.indexOf("endobj", objectAt);
        if (objectAt >= 0 && objectEnd > objectAt) {
            const QString object =
                QString::fromLatin1(document.mid(objectAt, objectEnd - objectAt));
            // Only literal strings without parentheses or backslashes, or hex strings, are copied;
            // an entry in any other form is left out of the new object.
            static const QRegularExpression keptPattern(QStringLiteral(
                "/(Producer|CreationDate|ModDate)\\s*(\\([^()\\\\]*\\)|<[0-9A-Fa-f\\s]*>)"));
            for (auto it = keptPattern.globalMatch(object); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                kept +=
                    '/' + match.captured(1).toLatin1() + ' ' + match.captured(2).toLatin1() + '\n';
            }
        }
    }

    QByteArray out = document;
    // The new object starts on its own line, and objectOffset is taken after this so the
    // cross-reference entry points at its first byte.
    if (!out.endsWith('\n')) {
        out += '\n';
    }
    const qsizetype objectOffset = out.size();
    out += infoNumber + " 0 obj\n<<\n";
    const std::pair<const char*, const QString*> entries[] = {
        {"Title", &information.title},
        {"Author", &information.author},
        {"Creator", &information.creator},
    };
    // Empty values are left out, so the old object's title, author or creator is not carried over
    // either.
    for (const auto& [key, value] : entries) {
        if (!value->isEmpty()) {
            out += '/' + QByteArray(key) + ' ' + pdfTextString(*value) + '\n';
        }
    }
    out += kept;
    out += ">>\nendobj\n";
    const qsizetype xrefOffset = out.size();
    // Each entry is exactly 20 bytes: offset, generation, "n", blank and line feed.
    out += "xref\n0 1\n0000000000 65535 f \n" + infoNumber + " 1\n" +
           QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n \n";
    // The catalog reference is copied unchanged; /Info points at the object just written.
    out += "trailer\n<<\n/Size " + newSize + "\n/Root " + root + "\n/Info " + infoNumber + " 0 R\n";
    if (!id.isEmpty()) {
        out += "/ID " + id + '\n';
    }
    // /Prev chains to the previous section so readers still find every other object; startxref now
    // points at the new section.
    out += "/Prev " + offset.captured(1).toLatin1() + "\n>>\nstartxref\n" +
           QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return out;
}

} // namespace pdf
