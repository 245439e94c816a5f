/*
 * Checks clientImportRows, which turns pasted CSV text into one Json object per data row, together
 * with the summary text and request body built around an import. Parse failures are thrown as
 * FormatError, and failureOf turns them into their message so the table of cases can compare
 * texts. The tests pin how header names are matched, which cells are trimmed or upper-cased, the
 * messages for missing columns, empty input, unclosed quotes and semicolon separators, and how
 * short rows and repeated column names are resolved.
 */
#include "features/clients/application/client_import.h"

#include "core/domain/failures.h"

#include <gtest/gtest.h>

namespace {

// Returns the FormatError message, or a marker text when parsing succeeds, so a case that parses
// by mistake fails with a readable difference; any other exception type is not caught here.
QString failureOf(const QString& csv) {
    try {
        clientImportRows(csv);
    } catch (const FormatError& error) {
        return error.message();
    }
    return QStringLiteral("(no failure)");
}

} // namespace

TEST(ClientImport, AHeaderWithCapitalsAndBlanksIsAcceptedAndOnlyNamesAreUpperCased) {
    // Header names match regardless of capitals and surrounding blanks, and the unknown "extra"
    // column is dropped. Every cell is trimmed, only the name is upper-cased, and clientType
    // "individual" is added to each row.
    const QList<Json> rows = clientImportRows(
        QStringLiteral(" Nome ,Telemovel ,DOCUMENTO,Actividade,Localizacao,extra\n"
                       "ana maria , 841234567,110100123456a, comércio ,maputo,ignorado\n"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].dump(), Json({{"name", "ANA MARIA"},
                                    {"phone", "841234567"},
                                    {"document", "110100123456a"},
                                    {"activity", "comércio"},
                                    {"location", "maputo"},
                                    {"clientType", "individual"}})
                                  .dump());
}

TEST(ClientImport, ColumnChecksAndEmptyTextsFailWithTheirMessages) {
    const struct {
        const char* csv;
        const char* message;
    } cases[] = {
        {"", "CSV sem registos."},
        {"nome,telemovel,documento,actividade,localizacao\n", "CSV sem registos."},
        {"nome,telemovel,documento,actividade,localizacao\n , , ,,\n", "CSV sem registos."},
        {"nome,telemóvel,documento,actividade,localizacao\na,b,c,d,e\n",
         "Coluna obrigatória: telemovel."},
        {"telemovel,documento\na,b\n", "Coluna obrigatória: nome."},
        {"nome,telemovel,documento,actividade\na,b,c,d\n", "Coluna obrigatória: localizacao."},
        {"nome,telemovel\n\"a,b\n", "Campo CSV com aspas não encerradas."},
        // What a spreadsheet in a Portuguese locale saves: the separator is named.
        {"nome;telemovel;documento;actividade;localizacao\nAna;841234567;X1;Loja;Maputo\n",
         "O CSV usa ponto e vírgula (;) como separador; separe as colunas com vírgulas."},
        {"\"nome\";\"telemovel\";documento;actividade;localizacao\na;b;c;d;e\n",
         "O CSV usa ponto e vírgula (;) como separador; separe as colunas com vírgulas."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf(QString::fromUtf8(c.csv)), QString::fromUtf8(c.message)) << c.csv;
    }
}

TEST(ClientImport, ShortRowsLackTheirLastColumnsAndATwiceNamedColumnTakesTheLaterCell) {
    // The second data row looks like a header but is still read as data, so two records come back.
    // The short first row gets empty strings for the columns it does not reach.
    const QList<Json> rows =
        clientImportRows(QStringLiteral("nome,telemovel,documento,actividade,localizacao\n"
                                        "Ana,841234567,DOC1\n"
                                        "localizacao,nome\n"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["activity"], "");
    EXPECT_EQ(rows[0]["location"], "");
    EXPECT_EQ(rows[0]["document"], "DOC1");

    const QList<Json> twice =
        clientImportRows(QStringLiteral("nome,telemovel,documento,actividade,localizacao,nome\n"
                                        "primeiro,1,2,3,4,segundo\n"
                                        "só,1,2\n"));
    // With "nome" named twice, the later column's cell wins.
    EXPECT_EQ(twice[0]["name"], "SEGUNDO");
    // Too short to reach the later cell: the earlier one is all it has.
    EXPECT_EQ(twice[1]["name"], "SÓ");
}

TEST(ClientImport, TheSummaryCountsWhatTheReplyLacks) {
    // Counts missing from the reply show as zero, and the total falls back to the second argument,
    // 5, when the reply has none.
    EXPECT_EQ(clientImportSummary(Json{{"imported", 3}, {"invalid", 1}}, 5),
              QStringLiteral("Total: 5\nImportados: 3\nDuplicados: 0\nInválidos/falhas: 1"));
    // A total in the reply, even the string "7", is used instead of the 5 that was passed in.
    EXPECT_EQ(clientImportSummary(
                  Json{{"total", "7"}, {"imported", 3}, {"duplicates", 2}, {"invalid", 2}}, 5),
              QStringLiteral("Total: 7\nImportados: 3\nDuplicados: 2\nInválidos/falhas: 2"));
    // The body wraps the rows under a single "clients" array.
    EXPECT_EQ(clientImportBody({Json{{"name", "A"}}}).dump(), R"({"clients":[{"name":"A"}]})");
}
