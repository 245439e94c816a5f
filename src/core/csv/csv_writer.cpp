/*
 * Turns cells into comma-separated text. Each cell is checked for a formula-like start and gets an
 * apostrophe if it has one. It is then quoted when the quoting mode or its characters ask, with
 * inner quotes doubled. CsvWriter appends rows in call order to one text, putting line ends before
 * or after each row as the format says, and encodes that text to UTF-8 with an optional byte-order
 * mark.
 */
#include "core/csv/csv_writer.h"

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

qsizetype digitRun(QStringView text, qsizetype from) {
    qsizetype at = from;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    return at - from;
}

// What a spreadsheet would run as a formula when the cell is opened. A leading tab or carriage
// return is stripped on import and whatever follows is read as typed, so those count too.
bool startsLikeFormula(QStringView cell) {
    if (cell.isEmpty()) {
        return false;
    }
    const QChar first = cell.front();
    if (first == u'=' || first == u'@' || first == u'\t' || first == u'\r') {
        return true;
    }
    // A leading sign guards only text that is not a plain number: "-12" stays as written, "-A1"
    // gets an apostrophe.
    return (first == u'+' || first == u'-') && !isPlainNumber(cell);
}

bool needsQuotes(QStringView text) {
    for (const QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            return true;
        }
    }
    return false;
}

void appendField(QString& out, QStringView cell, CsvQuoting quoting) {
    const bool guarded = startsLikeFormula(cell);
    // When the field is quoted, the apostrophe goes inside the quotes, so it stays part of the
    // cell's text.
    if (quoting == CsvQuoting::WhenNeeded && !needsQuotes(cell)) {
        if (guarded) {
            out += u'\'';
        }
        out += cell;
        return;
    }
    out += u'"';
    if (guarded) {
        out += u'\'';
    }
    qsizetype from = 0;
    // Each slice ends at a quote and one more quote follows: a"b becomes "a""b".
    for (qsizetype at = cell.indexOf(u'"'); at >= 0; at = cell.indexOf(u'"', from)) {
        out += cell.sliced(from, at + 1 - from);
        out += u'"';
        from = at + 1;
    }
    out += cell.sliced(from);
    out += u'"';
}

} // namespace

bool isPlainNumber(QStringView text) {
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        text = text.sliced(1);
    }
    const qsizetype lead = digitRun(text, 0);
    if (lead == 0) {
        return false;
    }
    qsizetype at = lead;
    // Thousands grouped by "." as amounts print; the decimal part then follows a ",".
    if (lead <= 3) {
        qsizetype grouped = lead;
        while (grouped < text.size() && text[grouped] == u'.' && digitRun(text, grouped + 1) == 3) {
            grouped += 4;
        }
        // A grouping counts only if it reaches the end or a ","; otherwise at stays after the lead
        // digits, as for "1.5".
        if (grouped > lead && (grouped == text.size() || text[grouped] == u',')) {
            at = grouped;
        }
    }
    if (at == text.size()) {
        return true;
    }
    const bool grouped = at > lead;
    // After grouping only "," may start the fraction, and the fraction must run to the end:
    // "1.234.5" falls back to lead 1 and fails there.
    if (text[at] == u',' || (!grouped && text[at] == u'.')) {
        const qsizetype fraction = digitRun(text, at + 1);
        return fraction > 0 && at + 1 + fraction == text.size();
    }
    return false;
}

QString csvField(const QString& cell, CsvQuoting quoting) {
    QString out;
    appendField(out, cell, quoting);
    return out;
}

CsvWriter::CsvWriter(CsvFormat format) : m_format(std::move(format)) {}

void CsvWriter::addRow(const QStringList& cells) {
    addRow(cells, m_format.quoting);
}

void CsvWriter::addRow(const QStringList& cells, CsvQuoting quoting) {
    // With endLastLine off, the line end goes before every row but the first, so the text stops
    // after its last field.
    if (m_hasRows && !m_format.endLastLine) {
        m_text += m_format.lineEnd;
    }
    m_hasRows = true;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            m_text += u',';
        }
        appendField(m_text, cells[i], quoting);
    }
    if (m_format.endLastLine) {
        m_text += m_format.lineEnd;
    }
}

QByteArray CsvWriter::bytes() const {
    // The mark goes in as its three UTF-8 bytes ahead of the encoded text.
    QByteArray out = m_format.byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    out += m_text.toUtf8();
    return out;
}
