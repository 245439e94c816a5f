/*
 * Exercises the pure row helpers behind the administration screen. They cover byte sizes, per-kind
 * status with defaults, cell text with its fallbacks, journal sums in whole cents, shortened sync
 * references, search text, status lists with summary tiles, and detail field lists. Each helper
 * takes an AdminKind and a Json record, or a list of them, and returns display text or counts. The
 * cases therefore read as tables of input record against expected string. The two local helpers
 * only adapt C strings to QString and flatten label-value pairs for comparison.
 */
#include "core/domain/text_folding.h"
#include "features/administration/domain/admin_rows.h"

#include <gtest/gtest.h>

namespace {

QString cell(AdminKind kind, const Json& row, const char* key) {
    return adminCell(kind, row, QString::fromUtf8(key));
}

// Flattening each pair into one "label: value" string lets a single QStringList comparison check
// both the order and the content of the detail fields.
QStringList pairs(const QList<QPair<QString, QString>>& fields) {
    QStringList texts;
    for (const auto& [label, value] : fields) {
        texts.append(label + QStringLiteral(": ") + value);
    }
    return texts;
}

} // namespace

TEST(AdminRows, ByteSizes) {
    struct Case {
        Json value;
        const char* text;
    };
    // Below 1024 the count is rounded to whole bytes, so 1023.6 gives "1024 B" yet stays in bytes.
    // From 1024 up, units step by 1024 with two decimals. 1073741823 is one byte short of 1024
    // cubed and so still reads 1024.00 MB. Numeric text such as "1536" is parsed (1536 / 1024 =
    // 1.50), while null or unparsable text gives 0 B.
    const Case cases[] = {
        {Json(), "0 B"},
        {Json(512), "512 B"},
        {Json(1023), "1023 B"},
        {Json(1023.6), "1024 B"},
        {Json(1024), "1.00 KB"},
        {Json("1536"), "1.50 KB"},
        {Json(1048576), "1.00 MB"},
        {Json(1073741823), "1024.00 MB"},
        {Json(1073741824), "1.00 GB"},
        {Json("abc"), "0 B"},
        // A text the number reader takes as infinite is no size.
        {Json("inf"), "0 B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adminBytes(c.value), QString::fromUtf8(c.text)) << c.value.dump();
    }
}

TEST(AdminRows, StatusOfEachKindWithItsDefault) {
    struct Case {
        AdminKind kind;
        Json row;
        const char* status;
    };
    // Accounting ignores the draft status given and reads "Confirmado". Sync, aml and backup read
    // "status" and, when it is missing or null, fall back to accepted, open and available. Users
    // have no status member: true "active" gives active, and false or missing gives pending.
    const Case cases[] = {
        {AdminKind::accounting, Json{{"status", "draft"}}, "Confirmado"},
        {AdminKind::sync, Json::object(), "accepted"},
        {AdminKind::sync, Json{{"status", nullptr}}, "accepted"},
        {AdminKind::sync, Json{{"status", "rejected"}}, "rejected"},
        {AdminKind::aml, Json{{"status", nullptr}}, "open"},
        {AdminKind::aml, Json{{"status", "investigating"}}, "investigating"},
        {AdminKind::users, Json{{"active", true}}, "active"},
        {AdminKind::users, Json{{"active", false}}, "pending"},
        {AdminKind::users, Json::object(), "pending"},
        {AdminKind::backup, Json::object(), "available"},
        {AdminKind::backup, Json{{"status", "restoring"}}, "restoring"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adminStatus(c.kind, c.row), QString::fromUtf8(c.status))
            << adminSpec(c.kind).key.toStdString() << ' ' << c.row.dump();
    }
}

TEST(AdminRows, CellsFallBackWhenMembersAreMissing) {
    const Json empty = Json::object();
    // Sync dates read created_at, and updated_at when created_at is null. Unparsable text such as
    // "ontem" gives the dash. Dates print without seconds, so 09:05:03 shows as 09:05.
    EXPECT_EQ(cell(AdminKind::sync, empty, "date"), QStringLiteral("—"));
    EXPECT_EQ(cell(AdminKind::sync, Json{{"created_at", "ontem"}}, "date"), QStringLiteral("—"));
    EXPECT_EQ(
        cell(AdminKind::sync, Json{{"created_at", nullptr}, {"updated_at", "2025-01-07T09:05:03"}}, "date"),
        QStringLiteral("07 jan 2025, 09:05"));
    // The client cell trims the name and joins it to the code with a middle dot. With only a code
    // it shows the code alone, and with neither it is an empty string rather than the dash.
    EXPECT_EQ(
        cell(AdminKind::aml, Json{{"client_name", "  Zita Cossa "}, {"client_code", "CL-7"}}, "client"),
        QStringLiteral("Zita Cossa · CL-7"));
    EXPECT_EQ(cell(AdminKind::aml, Json{{"client_code", "CL-7"}}, "client"), QStringLiteral("CL-7"));
    EXPECT_EQ(cell(AdminKind::aml, empty, "client"), QString());
    // The code a person reads: never an internal identifier.
    EXPECT_EQ(cell(AdminKind::aml,
                   Json{{"code", "7c9e6679-7425-40de-944b-e07fc1f90ae7"}, {"reference", "AML-1"}},
                   "reference"),
              QStringLiteral("AML-1"));
    EXPECT_EQ(cell(AdminKind::aml, empty, "reference"), QStringLiteral("—"));
    // The description prefers "operation" over "error", and passes over a null "reason" to reach
    // "error".
    EXPECT_EQ(cell(AdminKind::sync, Json{{"operation", "loan.create"}, {"error", "x"}}, "description"),
              QStringLiteral("loan.create"));
    EXPECT_EQ(cell(AdminKind::sync, Json{{"reason", nullptr}, {"error", "Conflito"}}, "description"),
              QStringLiteral("Conflito"));
    EXPECT_EQ(cell(AdminKind::sync, empty, "description"), QStringLiteral("—"));
    // Known codes are translated ("open" to "Aberto", "analyst" to "Avalista", "medium" to
    // "Médio"), while an unknown status code such as "archived" passes through unchanged.
    EXPECT_EQ(cell(AdminKind::aml, Json{{"status", nullptr}}, "status"), QStringLiteral("Aberto"));
    EXPECT_EQ(cell(AdminKind::aml, Json{{"status", "archived"}}, "status"), QStringLiteral("archived"));
    EXPECT_EQ(cell(AdminKind::users, Json{{"role", "analyst"}}, "role"), QStringLiteral("Avalista"));
    EXPECT_EQ(cell(AdminKind::aml, Json{{"severity", "medium"}}, "severity"), QStringLiteral("Médio"));
    // A backup kind that is missing or unrecognised, such as "weekly", reads "Manual"; unlike
    // status, an unknown kind is not passed through.
    EXPECT_EQ(cell(AdminKind::backup, empty, "kind"), QStringLiteral("Manual"));
    EXPECT_EQ(cell(AdminKind::backup, Json{{"kind", "weekly"}}, "kind"), QStringLiteral("Manual"));
    EXPECT_EQ(cell(AdminKind::backup, Json{{"kind", "pre_restore"}}, "kind"),
              QStringLiteral("Antes de um restauro"));
    // The rows cell defaults to "0" rather than the dash, and reads its number from row_count.
    EXPECT_EQ(cell(AdminKind::backup, empty, "rows"), QStringLiteral("0"));
    EXPECT_EQ(cell(AdminKind::backup, Json{{"row_count", 1234}}, "rows"), QStringLiteral("1234"));
    // A null verified_at reads "Ainda não", and a set one is formatted like the other dates.
    EXPECT_EQ(cell(AdminKind::backup, Json{{"verified_at", nullptr}}, "verified"),
              QStringLiteral("Ainda não"));
    EXPECT_EQ(cell(AdminKind::backup, Json{{"verified_at", "2025-01-07T09:05:03"}}, "verified"),
              QStringLiteral("07 jan 2025, 09:05"));
    EXPECT_EQ(cell(AdminKind::backup, Json{{"size_bytes", 2048}}, "size"), QStringLiteral("2.00 KB"));
    // The hash cell reads the "checksum" member and shows the dash without it.
    EXPECT_EQ(cell(AdminKind::sync, Json{{"checksum", "abc"}}, "hash"), QStringLiteral("abc"));
    EXPECT_EQ(cell(AdminKind::sync, empty, "hash"), QStringLiteral("—"));
    EXPECT_EQ(cell(AdminKind::users, Json{{"user_id", "u-9"}}, "user"), QStringLiteral("u-9"));
    EXPECT_EQ(cell(AdminKind::users, empty, "user"), QStringLiteral("—"));
    EXPECT_EQ(cell(AdminKind::users, Json{{"email", nullptr}}, "email"), QStringLiteral("—"));
}

TEST(AdminRows, JournalTotalsSumTheLinesInWholeCents) {
    // The third array element is a plain string, so the sum must skip anything that is not an
    // object.
    const Json entry{{"lines", Json::array({{{"account", "1100"}, {"debit", "1250.5"}},
                                            {{"account", "4300"}, {"credit", 1250}},
                                            "not a line",
                                            {{"account", "4300"}, {"debit", "-2.5"}}})}};
    // Each line value is taken as cents and rounded half away from zero before adding, so 1250.5
    // becomes 1251 and -2.5 becomes -3, giving 1248. Text and numbers are both read.
    EXPECT_EQ(adminSumLines(entry, QStringLiteral("debit")), 1251 - 3);
    EXPECT_EQ(adminSumLines(entry, QStringLiteral("credit")), 1250);
    // The sum is in cents, so a credit of 1250 prints as 12,50 MT with a comma as the decimal
    // mark.
    EXPECT_EQ(cell(AdminKind::accounting, entry, "credit"), QStringLiteral("12,50 MT"));
    // "lines" that is not a list adds nothing.
    EXPECT_EQ(adminSumLines(Json{{"lines", Json{{"debit", 5}}}}, QStringLiteral("debit")), 0);
    // A record without "lines" sums to zero and still prints a full amount, 0,00 MT.
    EXPECT_EQ(cell(AdminKind::accounting, Json::object(), "debit"), QStringLiteral("0,00 MT"));
}

// References longer than 20 characters keep their first eight and last six around an ellipsis, so
// the 26-character one gives "abcdefgh…uvwxyz". "op-2025-01-07-0905-03" has 21 characters, one
// over the limit.
TEST(AdminRows, LongSyncReferencesShowTheirEnds) {
    EXPECT_EQ(adminShortReference(QStringLiteral("abcdefgh012345678901uvwxyz")),
              QStringLiteral("abcdefgh…uvwxyz"));
    EXPECT_EQ(adminShortReference(QStringLiteral("op-2025-01-07-0905-03")),
              QStringLiteral("op-2025-…905-03"));
    // Exactly 20 characters is still within the limit and is shown whole.
    EXPECT_EQ(adminShortReference(QStringLiteral("01234567890123456789")),
              QStringLiteral("01234567890123456789"));
}

TEST(AdminRows, SearchTextHoldsEveryValueAndTheUsersLabels) {
    // The search text joins every member value with single spaces, in the order the record holds
    // them. Booleans and numbers appear as their JSON text. For users, the role label and the
    // active label follow, which is why "Avalista Activo" ends the text.
    const Json user{{"name", "Ana"}, {"role", "analyst"}, {"active", true}, {"n", 12}};
    const QString text = adminSearchText(AdminKind::users, user);
    EXPECT_EQ(text, QStringLiteral("Ana analyst true 12 Avalista Activo"));
    EXPECT_TRUE(foldedText(text).contains(foldedText(QStringLiteral("activo"))));
    // Other kinds add no labels.
    EXPECT_EQ(adminSearchText(AdminKind::aml, Json{{"reason", "Acção"}, {"x", nullptr}}),
              QStringLiteral("Acção "));
    // Folding drops accents and case, so the stored "Acção" matches a query typed as "accao".
    EXPECT_TRUE(foldedText(QStringLiteral("Acção")).contains(QStringLiteral("accao")));
}

TEST(AdminRows, StatusesAndTilesCountEveryRow) {
    const QList<Json> alerts{
        Json{{"severity", "high"}},
        Json{{"severity", "high"}, {"status", "investigating"}},
        Json{{"severity", "high"}, {"status", "resolved"}},
        Json{{"severity", "low"}, {"status", "open"}},
    };
    // Statuses are the distinct codes after defaults, in sorted order. The alert without a status
    // counts as open.
    EXPECT_EQ(adminStatuses(AdminKind::aml, alerts),
              (QStringList{"investigating", "open", "resolved"}));
    // "Por analisar" counts open alerts: the defaulted one and the explicit one, 2. "Risco alto em
    // aberto" counts high-severity alerts that are open or investigating, 2, and leaves out the
    // resolved one.
    EXPECT_EQ(adminTiles(AdminKind::aml, alerts),
              (QList<QPair<QString, QString>>{{"Alertas", "4"},
                                              {"Por analisar", "2"},
                                              {"Em investigação", "1"},
                                              {"Risco alto em aberto", "2"}}));

    const QList<Json> journal{
        Json{{"lines", Json::array({{{"debit", 1000}}, {{"credit", 1000}}})}},
        Json{{"lines", "none"}},
    };
    // Both totals add every entry's lines, so 1000 cents prints as 10,00 MT. The entry whose
    // "lines" is a string still counts as an entry but adds no amount.
    EXPECT_EQ(adminTiles(AdminKind::accounting, journal),
              (QList<QPair<QString, QString>>{{"Lançamentos", "2"},
                                              {"Total a débito", "10,00 MT"},
                                              {"Total a crédito", "10,00 MT"}}));

    // Only accepted, open, investigating and restoring are pending: a pending user is not.
    const QList<Json> users{Json{{"active", true}}, Json{{"active", false}}, Json::object()};
    EXPECT_EQ(adminStatuses(AdminKind::users, users), (QStringList{"active", "pending"}));
    // "Estados" is the number of distinct statuses, here active and pending; the empty record
    // defaults to pending.
    EXPECT_EQ(
        adminTiles(AdminKind::users, users),
        (QList<QPair<QString, QString>>{{"Registos", "3"}, {"Pendentes", "0"}, {"Estados", "2"}}));
    const QList<Json> backups{Json{{"status", "restoring"}}, Json::object()};
    // Restoring counts as pending and the defaulted available does not, giving 1.
    EXPECT_EQ(adminTiles(AdminKind::backup, backups).at(1),
              (QPair<QString, QString>{"Pendentes", "1"}));
    // An empty list still yields the three tiles, each with zero.
    EXPECT_EQ(
        adminTiles(AdminKind::sync, {}),
        (QList<QPair<QString, QString>>{{"Registos", "0"}, {"Pendentes", "0"}, {"Estados", "0"}}));
}

TEST(AdminRows, DetailsListPlainMembersWithoutIdentifiers) {
    const Json user{{"id", "7C9E6679-7425-40DE-944B-E07FC1F90AE7"},
                    {"organization_id", "org-1"},
                    {"name", "Ana"},
                    {"role", "manager"},
                    {"created_at", "2025-01-07T09:05:03"},
                    {"last_seen_at", "nunca"},
                    {"profile", Json{{"x", 1}}},
                    {"tags", Json::array({"a"})},
                    {"phone", nullptr},
                    {"nickname", "  "}};
    // Details drop id and organization_id, nested objects and arrays, and keep the record's member
    // order. Known members get Portuguese labels, with created_at formatted as a date, while the
    // role stays as its raw code. last_seen_at keeps its raw key, yet its unparsable "nunca"
    // becomes a dash. Null shows a dash, but a blank string is kept untrimmed.
    EXPECT_EQ(pairs(adminDetailFields(AdminKind::users, user)),
              (QStringList{"Nome: Ana", "Perfil: manager", "Criado em: 07 jan 2025, 09:05",
                           "last_seen_at: —", "Telefone: —", "nickname:   "}));
}

TEST(AdminRows, AlertAndJournalDetails) {
    Json alert{
        {"code", "AML20250107-090503"}, {"created_at", "2025-01-07T09:05:03"},
        {"client_name", "Zita"},        {"reason", "Outro comportamento suspeito — pagamentos"},
        {"severity", "high"},           {"created_by_name", "Ana"},
        {"resolved_by_name", nullptr}};
    // Alert details follow a fixed label order. Severity and status are translated, and the
    // missing status reads "Aberto". With resolved_by_name null there is no "Decidido por" entry.
    const QStringList expected{"Referência: AML20250107-090503",
                               "Registado em: 07 jan 2025, 09:05",
                               "Cliente: Zita",
                               "Tipo e motivo: Outro comportamento suspeito — pagamentos",
                               "Nível de risco: Alto",
                               "Estado: Aberto",
                               "Registado por: Ana"};
    EXPECT_EQ(pairs(adminDetailFields(AdminKind::aml, alert)), expected);
    alert["resolved_by_name"] = "Rui";
    alert["status"] = "resolved";
    const QStringList decided = pairs(adminDetailFields(AdminKind::aml, alert));
    // Index 5 is the status entry; once "resolved" is set it reads "Resolvido", and the decider's
    // name is appended last.
    EXPECT_EQ(decided.at(5), QStringLiteral("Estado: Resolvido"));
    EXPECT_EQ(decided.last(), QStringLiteral("Decidido por: Rui"));

    const Json entry{{"reference", "J-1"},
                     {"source", "payment"},
                     {"lines", Json::array({{{"account", "1100"}, {"debit", 1500}},
                                            {{"account", "9999"}, {"credit", "1500"}},
                                            7})}};
    const QStringList lines = pairs(adminDetailFields(AdminKind::accounting, entry));
    // Journal details hold three record fields, one entry per object line and two totals. The
    // number 7 among the lines is skipped, giving 3 + 2 + 2 = 7.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.at(0), QStringLiteral("Referência: J-1"));
    // Only the end of the first line entry is pinned; its label for account 1100 is not checked
    // here. 1500 cents prints as 15,00 MT.
    EXPECT_TRUE(lines.at(3).endsWith(QStringLiteral(": Débito 15,00 MT")))
        << lines.at(3).toStdString();
    // Account 9999 gets the plain "Conta 9999" label, and its text amount "1500" is read like a
    // number.
    EXPECT_EQ(lines.at(4), QStringLiteral("Conta 9999: Crédito 15,00 MT"));
    EXPECT_EQ(lines.at(5), QStringLiteral("Total a débito: 15,00 MT"));
    // Lines that are not a list give no line entries.
    EXPECT_EQ(adminDetailFields(AdminKind::accounting, Json{{"lines", "x"}}).size(), 5);
}
