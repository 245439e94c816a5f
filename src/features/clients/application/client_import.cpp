/*
 * Turns pasted CSV text into the client objects that the import request sends, wraps them as that
 * request's body, and turns the back end's reply into the text of the result dialog.
 * clientImportRows decodes the text and maps each required column to its header positions. It then
 * reads every data row through those positions. A decoder failure is rethrown as is, unless the
 * first line looks semicolon-separated, in which case the separator message replaces it.
 */
#include "features/clients/application/client_import.h"

#include "core/csv/csv_codec.h"
#include "core/domain/failures.h"

#include <array>

// A function-local static, built on the first call. Its order matters: entry c is slot c of the
// position table in clientImportRows, and the rows read slots 0 to 4 as name, phone, document,
// activity and location.
const QStringList& requiredImportColumns() {
    static const QStringList columns{QStringLiteral("nome"), QStringLiteral("telemovel"),
                                     QStringLiteral("documento"), QStringLiteral("actividade"),
                                     QStringLiteral("localizacao")};
    return columns;
}

namespace {

// A spreadsheet in a Portuguese locale saves with ";": the whole header is then one cell (or, with
// quoted cells, not valid CSV at all), and the usual message would send the user looking in the
// wrong place.
const QString kSemicolonSeparator =
    QStringLiteral("O CSV usa ponto e vírgula (;) como separador; separe as colunas com vírgulas.");

// The test is on the first line only, so a header such as "nome;telemovel,documento" keeps the
// decoder's own message.
bool headerUsesSemicolons(const QString& csv) {
    const QString firstLine = csv.section(QLatin1Char('\n'), 0, 0);
    return firstLine.contains(QLatin1Char(';')) && !firstLine.contains(QLatin1Char(','));
}

} // namespace

QList<Json> clientImportRows(const QString& csv) {
    QList<QStringList> rows;
    try {
        rows = decodeCsv(csv);
    } catch (const FormatError&) {
        if (headerUsesSemicolons(csv)) {
            throw FormatError(kSemicolonSeparator);
        }
        throw;
    }
    // Fewer than two decoded rows means there is no data row under the header.
    if (rows.size() < 2) {
        throw FormatError(QStringLiteral("CSV sem registos."));
    }
    QStringList header;
    header.reserve(rows.first().size());
    for (const QString& cell : rows.first()) {
        // Matching ignores case and surrounding blanks, so " Nome " matches "nome".
        header.append(cell.trimmed().toLower());
    }
    // Where each required column's value may be read from, last first: a column given twice
    // takes the later cell, unless the row is too short to reach it.
    const QStringList& required = requiredImportColumns();
    // There is one slot per required column, and each slot lists header positions from right to
    // left. For example, the header "nome,x,nome" gives the name slot [2, 0].
    std::array<QList<qsizetype>, 5> at;
    for (qsizetype c = 0; c < required.size(); ++c) {
        for (qsizetype i = header.size() - 1; i >= 0; --i) {
            if (header[i] == required[c]) {
                at[size_t(c)].append(i);
            }
        }
        if (at[size_t(c)].isEmpty()) {
            // The header cells are joined again, so a ";" anywhere in them gets the separator
            // message instead of the missing-column one, even when the decoder split the line on
            // commas.
            if (header.join(QLatin1Char(',')).contains(QLatin1Char(';'))) {
                throw FormatError(kSemicolonSeparator);
            }
            throw FormatError(QStringLiteral("Coluna obrigatória: %1.").arg(required[c]));
        }
    }
    // With positions [2, 0], a row of two cells reads cell 0. A row shorter than every position of
    // the column reads an empty string.
    const auto cell = [&at](const QStringList& row, size_t column) -> QString {
        for (const qsizetype index : at[column]) {
            if (index < row.size()) {
                return row[index].trimmed();
            }
        }
        return {};
    };
    QList<Json> clients;
    clients.reserve(rows.size() - 1);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        Json client = Json::object();
        client["name"] = ss(cell(row, 0).toUpper());
        client["phone"] = ss(cell(row, 1));
        client["document"] = ss(cell(row, 2));
        client["activity"] = ss(cell(row, 3));
        client["location"] = ss(cell(row, 4));
        client["clientType"] = "individual";
        clients.append(std::move(client));
    }
    return clients;
}

Json clientImportBody(const QList<Json>& clients) {
    Json list = Json::array();
    for (const Json& client : clients) {
        list.push_back(client);
    }
    return Json{{"clients", std::move(list)}};
}

QString clientImportSummary(const Json& reply, qsizetype sent) {
    const auto count = [&reply](const char* key, const QString& fallback) {
        const Json& value = member(reply, key);
        return value.is_null() ? fallback : textForm(value);
    };
    const QString zero = QStringLiteral("0");
    return QStringLiteral("Total: %1\nImportados: %2\nDuplicados: %3\nInválidos/falhas: %4")
        .arg(count("total", QString::number(sent)), count("imported", zero),
             count("duplicates", zero), count("invalid", zero));
}
