/*
 * Turns report rows into the bytes and the proposed name of a saved file. reportCsv writes the
 * header from reportColumns first, so an empty report still yields one line of column names.
 * reportFileName joins the kind with the reference that reportFileReference takes from a single
 * row.
 */
#include "features/reports/domain/report_files.h"

#include "core/csv/csv_writer.h"

QByteArray reportCsv(const QString& kind, const QList<ReportRow>& rows) {
    CsvWriter writer({.byteOrderMark = true,
                      .quoting = CsvQuoting::Always,
                      .lineEnd = QStringLiteral("\r\n"),
                      .endLastLine = false});
    const QStringList columns = reportColumns(kind, rows);
    writer.addRow(columns);
    QStringList cells;
    for (const ReportRow& row : rows) {
        cells.clear();
        if (row.columns == columns) {
            // The usual case: every row of a report carries the same columns.
            cells = row.cells;
        } else {
            // A row with other columns is realigned by name. A header column the row lacks gives
            // an empty field, and a column of the row's own that is not in the header is dropped.
            for (const QString& column : columns) {
                cells.append(row.value(column).value_or(QString()));
            }
        }
        writer.addRow(cells);
    }
    return writer.bytes();
}

QString reportFileReference(const ReportRow& row) {
    QString chosen;
    for (const QString& cell : row.cells) {
        const QString text = cell.trimmed();
        if (!text.isEmpty() && text != QStringLiteral("—")) {
            chosen = text;
            break;
        }
    }
    if (chosen.isEmpty()) {
        return QStringLiteral("registo");
    }
    QString reference;
    bool inRun = false;
    // Only ASCII letters and digits survive, so an accented letter also starts a run: "Crédito 7"
    // gives "cr_dito_7".
    for (const QChar c : chosen.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            reference += c;
            inRun = false;
        } else if (!inRun) {
            reference += u'_';
            inRun = true;
        }
    }
    if (reference.startsWith(u'_')) {
        reference.remove(0, 1);
    }
    if (reference.endsWith(u'_')) {
        reference.chop(1);
    }
    return reference;
}

QString reportFileName(const QString& kind, const std::optional<ReportRow>& row, bool pdf) {
    // Only blanks are replaced and accents are kept, so the kind "Créditos" stays "créditos" in
    // the name.
    QString name = kind.toLower().replace(u' ', u'_');
    if (row) {
        name += u'_' + reportFileReference(*row);
    }
    return name + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".csv"));
}
