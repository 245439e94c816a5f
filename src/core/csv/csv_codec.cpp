#include "core/csv/csv_codec.h"

#include "core/domain/failures.h"

#include <QStringView>

namespace {

[[noreturn]] void misplacedQuote() {
    throw FormatError(QStringLiteral("Aspas inválidas no CSV."));
}

[[noreturn]] void unclosedQuote() {
    throw FormatError(QStringLiteral("Campo CSV com aspas não encerradas."));
}

bool hasContent(QStringView field) {
    for (const QChar c : field) {
        if (!c.isSpace()) {
            return true;
        }
    }
    return false;
}

enum class End { Comma, Line, Text };

} // namespace

// One pass over the characters. Unquoted fields are copied straight from the text; only quoted
// fields with doubled quotes are assembled piece by piece.
QList<QStringList> decodeCsv(const QString& text) {
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = p + text.size();
    if (p != end && *p == u'\xFEFF') {
        ++p;
    }

    QList<QStringList> rows;
    QStringList row;
    bool rowHasContent = false;
    qsizetype lastRowSize = 0;

    const auto finishRow = [&] {
        if (rowHasContent) {
            lastRowSize = row.size();
            rows.append(std::move(row));
        }
        row = QStringList();
        row.reserve(lastRowSize);
        rowHasContent = false;
    };
    const auto addField = [&](QString field) {
        if (!rowHasContent && hasContent(field)) {
            rowHasContent = true;
        }
        row.append(std::move(field));
    };
    // Consumes the line end at `p` (CR, LF or CRLF).
    const auto skipLineEnd = [&] {
        if (*p == u'\r' && p + 1 != end && p[1] == u'\n') {
            ++p;
        }
        ++p;
    };

    while (true) {
        if (p == end) {
            // A row still open after a comma gets its last, empty field.
            if (!row.isEmpty()) {
                addField(QString());
                finishRow();
            }
            break;
        }
        End terminator;
        if (*p == u'"') {
            ++p;
            // First find where the field closes and how many doubled quotes it holds, so that
            // the field is allocated once at its final size.
            const char16_t* scan = p;
            qsizetype doubled = 0;
            while (true) {
                const qsizetype offset = QStringView(scan, end - scan).indexOf(u'"');
                if (offset < 0) {
                    unclosedQuote();
                }
                scan += offset + 1;
                if (scan == end || *scan != u'"') {
                    break;
                }
                ++doubled;
                ++scan;
            }
            const char16_t* closing = scan - 1;
            QString field;
            if (doubled == 0) {
                field = QString(reinterpret_cast<const QChar*>(p), closing - p);
            } else {
                field.resize((closing - p) - doubled);
                char16_t* out = reinterpret_cast<char16_t*>(field.data());
                for (const char16_t* in = p; in != closing; ++in) {
                    *out++ = *in;
                    if (*in == u'"') {
                        ++in; // the second quote of a pair
                    }
                }
            }
            p = scan;
            if (p == end) {
                terminator = End::Text;
            } else if (*p == u',') {
                terminator = End::Comma;
                ++p;
            } else if (*p == u'\n' || *p == u'\r') {
                terminator = End::Line;
                skipLineEnd();
            } else {
                misplacedQuote();
            }
            addField(std::move(field));
        } else {
            const char16_t* start = p;
            while (p != end) {
                const char16_t c = *p;
                // All four special characters sort at or below the comma.
                if (c <= u',' && (c == u',' || c == u'\n' || c == u'\r' || c == u'"')) {
                    break;
                }
                ++p;
            }
            if (p != end && *p == u'"') {
                misplacedQuote();
            }
            addField(QString(reinterpret_cast<const QChar*>(start), p - start));
            if (p == end) {
                terminator = End::Text;
            } else if (*p == u',') {
                terminator = End::Comma;
                ++p;
            } else {
                terminator = End::Line;
                skipLineEnd();
            }
        }
        if (terminator == End::Line) {
            finishRow();
        } else if (terminator == End::Text) {
            finishRow();
            break;
        }
    }
    return rows;
}
