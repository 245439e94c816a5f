#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// When a field goes between double quotes. Either way a quote inside a quoted field is doubled.
enum class CsvQuoting {
    WhenNeeded, // only a field that holds a comma, a double quote, a CR or an LF
    Always,
};

// How a file is laid out. Fields are separated by a comma with no blank.
struct CsvFormat {
    // U+FEFF before the first line, so that spreadsheets read the file as UTF-8.
    bool byteOrderMark = false;
    CsvQuoting quoting = CsvQuoting::WhenNeeded;
    QString lineEnd = QStringLiteral("\r\n");
    // Whether the last line ends with `lineEnd` too, or the file stops after its last field.
    bool endLastLine = true;
};

// Writes rows of cell texts as comma-separated UTF-8 bytes, for the files that users open in a
// spreadsheet. A text cell that starts with "=", "+", "-", "@", a tab or a carriage return gets a
// leading apostrophe, so that the spreadsheet shows it instead of running it as a formula; a
// plain number keeps its sign (`isPlainNumber`).
class CsvWriter {
public:
    explicit CsvWriter(CsvFormat format = {});

    // One line of fields, quoted as the format says or, for this line alone, as `quoting` says
    // (a bare header line above quoted rows).
    void addRow(const QStringList& cells);
    void addRow(const QStringList& cells, CsvQuoting quoting);

    // The lines so far, UTF-8 encoded; only the byte-order mark when there is no line.
    QByteArray bytes() const;

private:
    CsvFormat m_format;
    QString m_text;
    bool m_hasRows = false;
};

// One cell as the writer writes it: guarded against formulas, then quoted when `quoting` asks.
QString csvField(const QString& cell, CsvQuoting quoting);

// An optional "+" or "-", then digits with at most one decimal part ("." or "," and digits), or
// digits grouped in threes by "." with an optional "," decimal part, as amounts print here:
// "-12", "+3", "-1.5", "-0,50", "-1.234.567,89". Nothing else: no blanks, no exponent, no
// currency, no other grouping ("-", "- 5", "-1e5", "-1,234.56" are not plain numbers).
bool isPlainNumber(QStringView text);
