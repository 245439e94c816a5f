/*
 * Table-driven checks of the client record helpers and of the functions that describe pending
 * writes. ClientRecord reads a row's status into a standing and a status text, and withStatus
 * narrows a list of rows by that text. The free functions give related cell texts, record names,
 * category words and the body sent to archive a record. The PendingWrite part builds writes from a
 * method, path and body and checks the event text, urgency, criticality word, amount and date
 * shown for each.
 */
#include "features/clients/application/client_records.h"
#include "features/pending_writes/application/pending_write_display.h"

#include <gtest/gtest.h>

TEST(ClientRecords, StandingFollowsTheStatusWords) {
    const struct {
        Json row;
        ClientStanding standing;
        const char* status;
    } cases[] = {
        {Json::object(), ClientStanding::good, "Regular"},
        {Json{{"status", "Bom"}}, ClientStanding::good, "Bom"},
        {Json{{"status", "PÉSSIMO"}}, ClientStanding::attention, "PÉSSIMO"},
        {Json{{"status", "bom mas em risco"}}, ClientStanding::attention, "bom mas em risco"},
        {Json{{"status", "Normal"}}, ClientStanding::other, "Normal"},
        {Json{{"status", 3}}, ClientStanding::other, "3"},
    };
    for (const auto& c : cases) {
        const ClientRecord record(c.row);
        EXPECT_EQ(record.standing(), c.standing) << c.row.dump();
        EXPECT_EQ(record.status(), QString::fromUtf8(c.status));
    }
}

TEST(ClientRecords, TheStatusFilterNarrowsTheLoadedRowsInOrder) {
    const QList<Json> rows{Json{{"id", 1}}, Json{{"id", 2}, {"status", "Normal"}},
                           Json{{"id", 3}, {"status", "Regular"}},
                           Json{{"id", 4}, {"status", "normal"}}};
    EXPECT_EQ(ClientRecord::withStatus(rows, QStringLiteral("Todos")), rows);
    // Row 1 has no status but still matches "Regular", because the missing status defaults to that
    // text; the original order is kept.
    EXPECT_EQ(ClientRecord::withStatus(rows, QStringLiteral("Regular")),
              (QList<Json>{rows[0], rows[2]}));
    // Only row 2 matches "Normal": row 4's "normal" differs in case and is left out.
    EXPECT_EQ(ClientRecord::withStatus(rows, QStringLiteral("Normal")), QList<Json>{rows[1]});
}

TEST(ClientRecords, RelatedCellsAndNames) {
    // A missing "active" reads as active, while other missing keys read as a dash.
    EXPECT_EQ(relatedClientCell(Json{{"active", false}}, QStringLiteral("active")),
              QStringLiteral("Inactiva"));
    EXPECT_EQ(relatedClientCell(Json::object(), QStringLiteral("active")),
              QStringLiteral("Activa"));
    EXPECT_EQ(relatedClientCell(Json::object(), QStringLiteral("city")), QStringLiteral("—"));
    EXPECT_EQ(clientRecordName(Json{{"legal_name", "ACME"}}), QStringLiteral("ACME"));
    EXPECT_EQ(clientRecordName(Json::object()), QStringLiteral("este registo"));
    EXPECT_EQ(clientCategoryWord(QStringLiteral("co-signers")), QStringLiteral("Co-assinantes"));
    EXPECT_EQ(clientCategoryWord(QStringLiteral("other")), QStringLiteral("Clientes"));
}

TEST(ClientRecords, AnArchiveSendsTheWholeRecordWithItsOwnVersion) {
    // Every field is kept in its order, the version string "4" becomes the number 4, and archived
    // is set to true whatever it was.
    const Json record{{"id", "c-1"},
                      {"name", "ANA"},
                      {"document_issued_place", "Maputo"},
                      {"version", "4"},
                      {"archived", false}};
    EXPECT_EQ(
        archivedClientBody(record).dump(),
        R"({"id":"c-1","name":"ANA","document_issued_place":"Maputo","version":4,"archived":true})");
    // A version that is not a number becomes 1, and no id is added when the row has none.
    EXPECT_EQ(archivedClientBody(Json{{"name", "B"}, {"version", "x"}}).dump(),
              R"({"name":"B","version":1,"archived":true})");
}

TEST(PendingWriteDisplay, EventsCriticalityAndAmounts) {
    // Every write gets the same key and creation instant, so only method, path and body vary
    // between cases.
    const auto write = [](const char* method, const char* path, Json body = Json::object()) {
        PendingWrite w;
        w.key = QStringLiteral("k");
        w.method = QString::fromUtf8(method);
        w.path = QString::fromUtf8(path);
        w.body = std::move(body);
        w.createdAt = QStringLiteral("2025-03-01T10:05:00.000Z");
        return w;
    };
    const struct {
        PendingWrite write;
        const char* event;
        bool urgent;
    } cases[] = {
        {write("POST", "/clients", Json{{"name", " ROSA TEMBE CUMBE "}, {"phone", "84"}}),
         "Novo cliente ROSA TEMBE CUMBE", false},
        {write("POST", "/clients"), "Novo cliente", false},
        {write("PUT", "/clients/c-1", Json{{"name", "ANA"}, {"version", 2}}),
         "Alteração do cliente ANA", false},
        {write("PUT", "/clients/c-1", Json{{"name", "ANA"}, {"archived", true}}),
         "Arquivo do cliente ANA", false},
        {write("POST", "/clients/c-1/kyc"), "Revisão de identificação do cliente", false},
        {write("POST", "/clients/import", Json{{"clients", Json::array({{}, {}, {}})}}),
         "Importação de 3 clientes", false},
        {write("POST", "/businesses", Json{{"legalName", "Machamba Lda"}}),
         "Nova empresa Machamba Lda", false},
        {write("DELETE", "/co-signers/s-1"), "Remoção do co-assinante", false},
        {write("POST", "/client-guarantors", Json{{"name", "JOSÉ"}}), "Novo fiador JOSÉ", false},
        {write("POST", "/payments", Json{{"amountCents", 177000}, {"loanId", "l-1"}}),
         "Pagamento de 1.770,00 MT", true},
        {write("POST", "/payments"), "Pagamento", true},
        {write("POST", "/Payments/p-1/reverse"), "Estorno de pagamento", true},
        {write("POST", "/requests", Json{{"amountCents", 5000000}, {"clientId", "c"}}),
         "Novo pedido de financiamento de 50.000,00 MT", false},
        {write("patch", "/requests/r-1/stage", Json{{"stage", "approved"}}),
         "Pedido de crédito movido para Aprovado", false},
        {write("patch", "/requests/r-1/stage"), "Mudança de etapa do pedido de crédito", false},
        {write("POST", "/requests/r-1/authorization"), "Autorização de crédito", true},
        {write("POST", "/requests/r-1/disburse", Json{{"accountId", "a"}}), "Desembolso de crédito",
         true},
        {write("POST", "/loans/l-1/disburse"), "Desembolso de crédito", true},
        {write("POST", "/loans/l-1/topup"), "Reforço do empréstimo", false},
        {write("POST", "/loan-adjustments"), "Reestruturação de empréstimo", true},
        {write("POST", "/cash-entries", Json{{"amountCents", 250}}),
         "Movimento de caixa de 2,50 MT", true},
        {write("DELETE", "/users/u-1"), "Remoção de utilizador", false},
        {write("PATCH", "/notifications/n-1/archive"), "Arquivo de notificação", false},
        {write("POST", "/accounting-periods/2026-11/close"),
         "Fecho do período contabilístico 11/2026", false},
        {write("PATCH", "/me"), "Alteração do perfil", false},
        {write("POST", "/accounts?x=1"), "Registo em Contas", false},
        {write("DELETE", "/nowhere/1"), "Remoção enviada ao servidor", false},
    };
    // Criticality has only two words here and follows urgency, so one flag checks both functions.
    for (const auto& c : cases) {
        EXPECT_EQ(pendingEvent(c.write), QString::fromUtf8(c.event));
        EXPECT_EQ(isUrgentPending(c.write), c.urgent) << c.event;
        EXPECT_EQ(pendingCriticality(c.write),
                  c.urgent ? QStringLiteral("Crítico") : QStringLiteral("Moderado"));
    }
    // 123456 cents gives 1.234,56 MT, with dots grouping thousands and a comma before the cents; a
    // null or missing amount gives no amount at all.
    EXPECT_EQ(pendingAmount(write("POST", "/payments", Json{{"amountCents", 123456}})),
              QStringLiteral("1.234,56 MT"));
    EXPECT_EQ(pendingAmount(write("POST", "/payments", Json{{"amountCents", nullptr}})),
              std::nullopt);
    EXPECT_EQ(pendingAmount(write("POST", "/payments")), std::nullopt);

    PendingWrite bad = write("POST", "/x");
    bad.createdAt = QStringLiteral("ontem");
    // A creation time that cannot be parsed shows a fixed text instead of a date.
    EXPECT_EQ(pendingDateTime(bad), QStringLiteral("Data indisponível"));
    const PendingWrite good = write("POST", "/x");
    // The expected text is built from the same instant in local time, so the check holds in any
    // time zone of the machine running it.
    const QDateTime local = good.createdInstant()->toLocalTime();
    EXPECT_EQ(pendingDateTime(good), local.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm")));
}
