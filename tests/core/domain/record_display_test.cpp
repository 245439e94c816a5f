/*
 * Tests how records are shown. recordColumns picks which keys become list columns, and
 * recordDisplay formats one value by what its key name suggests. recordDetails builds the labelled
 * fields with a title and subtitle, and receiptText writes a three-line receipt. Throughout, null,
 * blank text, the text "null" and UUIDs count as absent and read as the dash.
 */
#include "core/domain/record_display.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Putting this UUID into fields checks that identifiers are hidden rather than shown.
const char* kUuid = "3f2b8c1e-9d4a-4b7e-8f21-6a5c0d9e1b23";

// Copies a Json array's items into the QList of rows that recordColumns takes.
QList<Json> rowsOf(const Json& list) {
    return QList<Json>(list.begin(), list.end());
}

} // namespace

TEST(RecordColumns, ChoosesTellingColumnsFromWhatTheRowsHold) {
    // Rows holding only an id, a version and a foreign key give no columns at all.
    EXPECT_TRUE(
        recordColumns(rowsOf(Json::array({{{"id", 1}, {"version", 2}, {"client_id", "x"}}})))
            .isEmpty());
    // Known keys are ranked rather than taken in row order, and not every key present becomes a
    // column; location is left out here.
    EXPECT_EQ(recordColumns(rowsOf(Json::array({{{"name", "Ana"},
                                                 {"phone", "841234567"},
                                                 {"document", "110"},
                                                 {"activity", "Comércio"},
                                                 {"location", "Maputo"}}}))),
              (QStringList{"name", "document", "phone", "activity"}));
    // Keys are gathered across rows in the order first met; at most five columns.
    const Json rows = Json::array({
        {{"reference", "R1"}, {"status", "active"}, {"updated_at", "x"}},
        {{"note", "n"},
         {"name", "Ana"},
         {"created_at", "2025-03-01"},
         {"balance_cents", 1},
         {"amount_cents", 2},
         {"organizationId", "o"}},
    });
    // status comes from the first row and the rest from the second, ranked ahead of reference,
    // note, updated_at and the camel-case id, none of which appear.
    EXPECT_EQ(recordColumns(rowsOf(rows)),
              (QStringList{"name", "status", "amount_cents", "balance_cents", "created_at"}));
    // A recognised key such as stage leads, unknown keys follow in row order, and c is left out.
    EXPECT_EQ(recordColumns(rowsOf(Json::array({{{"a", 1}, {"b", 2}, {"c", 3}, {"stage", "x"}}}))),
              (QStringList{"stage", "a", "b"}));
    EXPECT_EQ(recordColumnLabel("client_name"), "Cliente");
    EXPECT_EQ(recordColumnLabel("activity"), "Actividade");
    EXPECT_EQ(recordColumnLabel("odd_key"), "odd_key");
    EXPECT_EQ(recordActionsHeader(), "ACÇÕES");
}

TEST(RecordDisplay, FormatsEachValueByTheKindOfItsKey) {
    // Cents keys and debit give money for integers or integer text, while credit text and
    // non-numeric amounts stay as written. Phones get the +258 form, basis points become a percent
    // with at least one decimal, and booleans read Sim or Não. Stages, roles, methods and statuses
    // use their tables and show unknown codes trimmed. Dates and timestamps become day/month/year,
    // and non-date text stays as it is.
    const struct {
        const char* key;
        Json value;
        const char* text;
    } cases[] = {
        {"name", nullptr, "—"},
        {"reference", kUuid, "—"},
        {"name", std::string(" ") + kUuid + " ", "—"},
        {"amount_cents", 123456, "1.234,56 MT"},
        {"principalCents", "250000", "2.500,00 MT"},
        {"amount_cents", "dez", "dez"},
        {"debit", 1050, "10,50 MT"},
        {"credit", "1050", "1050"},
        {"phone", "841234567", "+258 84 123 4567"},
        {"mobile", "  ", "—"},
        {"annual_rate_bps", 1250, "12.5%"},
        {"annual_rate_bps", 1200, "12.0%"},
        {"annual_rate_bps", 1234, "12.34%"},
        {"active", true, "Sim"},
        {"archived", false, "Não"},
        {"stage", "committee", "Comité"},
        {"stage", "custom", "custom"},
        {"role", "analyst", "Avalista"},
        {"role", "auditor", "auditor"},
        {"method", "bank_transfer", "Transferência bancária"},
        {"method", "mpesa", "M-Pesa"},
        {"status", "null", "—"},
        {"status", "active", "Activo"},
        {"status", " unknown_code ", "unknown_code"},
        {"due_date", "2025-03-01", "01/03/2025"},
        {"created_at", "2025-03-01T10:00:00", "01/03/2025"},
        {"created_at", "ontem", "ontem"},
        {"created_at", "", "—"},
        {"reviewed_at", "null", "—"},
        {"months", 12, "12"},
        {"note", "texto", "texto"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recordDisplay(QString::fromUtf8(c.key), c.value), QString::fromUtf8(c.text))
            << c.key << " = " << c.value.dump();
    }
}

TEST(RecordDetails, ListPlainMembersInRecordOrderUnderTheirLabels) {
    // Details keep record order but drop the id, UUID values, nested objects and arrays. Known
    // keys take their labels, unknown ones keep the key, and null shows the dash.
    const Json record{{"id", "c1"},           {"name", "Ana Mucavele"},
                      {"code", "CL-0042"},    {"client_id", kUuid},
                      {"phone", "841234567"}, {"address", {{"city", "Maputo"}}},
                      {"tags", {"a", "b"}},   {"created_at", "2025-03-01"},
                      {"custom_flag", true},  {"note", nullptr}};
    const RecordDetails details = recordDetails(record);
    EXPECT_EQ(details.title, "Detalhes");
    EXPECT_EQ(details.subtitle, "Ana Mucavele · CL-0042");
    EXPECT_FALSE(details.business);
    const QList<QPair<QString, QString>> expected{
        {"Nome", "Ana Mucavele"},    {"Código", "CL-0042"},  {"Telefone", "+258 84 123 4567"},
        {"Criado em", "01/03/2025"}, {"custom_flag", "Sim"}, {"note", "—"},
    };
    EXPECT_EQ(details.fields, expected);

    // legal_name marks a business and supplies the subtitle name. The UUID code reads as the dash,
    // and a blank name falls back to the generic word for record.
    const Json business{{"legal_name", "LOJA LDA"}, {"code", kUuid}};
    EXPECT_EQ(recordDetailSubtitle(business), "LOJA LDA · —");
    EXPECT_TRUE(recordIsBusiness(business));
    EXPECT_EQ(recordDetailSubtitle(Json{{"name", " "}}), "Registo · —");
    // The second argument overrides the default title.
    EXPECT_EQ(recordDetails(business, "Empresa").title, "Empresa");
}

TEST(ReceiptText, ThreeLinesThatNeverSayNull) {
    // The time of issue is printed as given, not turned into a date.
    EXPECT_EQ(receiptText(Json{{"code", "RC-7"},
                               {"amount_cents", 150000},
                               {"created_at", "2025-03-01T10:00:00Z"}},
                          "Crédito Feliz, Lda."),
              "Crédito Feliz, Lda. — Recibo RC-7\nMontante: 1.500,00 MT\n"
              "Emitido: 2025-03-01T10:00:00Z");
    // Missing members: the code and the time of issue read "—", the amount 0.
    const QString bare = receiptText(Json{{"id", kUuid}}, "Crédito Feliz, Lda.");
    EXPECT_EQ(bare, "Crédito Feliz, Lda. — Recibo —\nMontante: 0,00 MT\nEmitido: —");
    // Null, the text "null", blanks and non-numeric amounts must never put the word null on a
    // receipt.
    for (const Json& row : {Json{{"created_at", nullptr}, {"amount_cents", nullptr}},
                            Json{{"created_at", "null"}, {"code", "null"}},
                            Json{{"created_at", "  "}, {"amount_cents", "muito"}}}) {
        const QString text = receiptText(row, "X");
        EXPECT_FALSE(text.contains("null")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("Emitido: —")) << text.toStdString();
    }
}
