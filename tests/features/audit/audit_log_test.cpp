/*
 * Tests the audit log's pieces. `AuditEntry` turns one event's JSON into display text,
 * `AuditLogIndex` filters a list of entries by period and search text, and `auditCsv` exports
 * chosen rows. `AuditLogsController` reads the log in pages of 100 until a page comes back short,
 * then reads user names. It runs first against a fake repository that answers exact paths, then
 * through `Road`, a repository over a scripted back end with cached reads turned off.
 */
#include "data/api/cached_reads.h"
#include "data/api/road_support.h"
#include "core/domain/clock.h"
#include "features/audit/application/audit_logs_controller.h"
#include "features/audit/audit_support.h"
#include "features/audit/domain/audit_entry.h"
#include "features/audit/domain/audit_log_index.h"
#include "support/fake_repository.h"

#include <gtest/gtest.h>

namespace {

// A UUID-shaped id; the tests expect ids of this form to be hidden from display rather than shown
// raw.
constexpr const char* kUuid = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";

// Builds a QString from UTF-8, so accented text and the em dash in the literals compare correctly.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

TEST(AuditEntry, ActorRecordCodeAndDetails) {
    const QHash<QString, QString> names{{QStringLiteral("u-7"), QStringLiteral("Dora")}};
    struct ActorCase {
        Json event;
        const char* actor;
    };
    // Cases: the actor name is trimmed; a blank name falls back to the names map by actor_id; a
    // blank name with a UUID id not in the map becomes "Utilizador"; an unknown non-UUID id is
    // shown as it is; nothing at all gives the dash.
    const ActorCase actors[] = {
        {{{"actor_name", " Ana "}, {"actor_id", "u-7"}}, "Ana"},
        {{{"actor_name", "  "}, {"actor_id", "u-7"}}, "Dora"},
        {{{"actor_name", ""}, {"actor_id", kUuid}}, "Utilizador"},
        {{{"actor_id", "operador-3"}}, "operador-3"},
        {Json::object(), "—"},
    };
    for (const ActorCase& c : actors) {
        EXPECT_EQ(AuditEntry(c.event, names).actor(), u(c.actor)) << c.event.dump();
    }
    // An entity_code holding the text "null" counts as absent, so the record falls back to
    // entity_id.
    const Json nullCode{{"entity_code", "null"}, {"entity_id", "CT-9"}};
    EXPECT_EQ(AuditEntry(nullCode, names).record(), QStringLiteral("CT-9"));
    const Json uuidId{{"entity_id", kUuid}};
    EXPECT_EQ(AuditEntry(uuidId, names).record(), u("—"));

    const Json details{{"id", 42},
                       {"details",
                        {{"amount_cents", 150000},
                         {"client_id", kUuid},
                         {"archived", true},
                         {"due_date", "2026-03-01"},
                         {"loanTopUp_reason", "Reforço"}}}};
    const AuditEntry entry(details, names);
    // Keys are translated and kept in their given order; client_id is dropped as a UUID; true
    // becomes "Sim"; the ISO date becomes dd/MM/yyyy; cents are shown as the raw 150000; an
    // unknown key is humanized.
    EXPECT_EQ(entry.details(), u("Montante: 150000\nArquivado: Sim\nVencimento: 01/03/2026\n"
                                 "Loan top up reason: Reforço"));
    // Cell 5 is the code column: id 42 becomes "AD" followed by 000042, six digits in all.
    EXPECT_EQ(entry.cells().at(5), QStringLiteral("AD000042"));
    EXPECT_EQ(entry.value(), u("—"));
    const Json uuids{{"id", kUuid}, {"details", Json::array({kUuid, kUuid})}};
    // Details made only of UUIDs, and a UUID id, both show the dash.
    EXPECT_EQ(AuditEntry(uuids, names).details(), u("—"));
    EXPECT_EQ(AuditEntry(uuids, names).cells().at(5), u("—"));
    const Json described{{"description", "Fecho do mês"}};
    EXPECT_EQ(AuditEntry(described, names).details(), u("Fecho do mês"));
    EXPECT_EQ(AuditEntry::humanize(QStringLiteral("amountCents")), QStringLiteral("Amount cents"));
    EXPECT_EQ(AuditEntry::humanize(QStringLiteral("due_date")), QStringLiteral("Due date"));
}

TEST(AuditEntry, PeriodsAndSearch) {
    const QDateTime now(QDate(2026, 3, 10), QTime(15, 0));
    const QHash<QString, QString> names;
    const auto at = [](const QDateTime& when) {
        return Json{{"action", "loan.disburse"},
                    {"created_at", ss(when.toUTC().toString(Qt::ISODate))},
                    {"actor_name", "Ana"}};
    };
    const Json later = at(now.addSecs(3600));
    const Json yesterday = at(now.addDays(-1));
    const Json eightDays = at(now.addDays(-8));
    // One hour after `now` still falls on the same day, so it counts as "Hoje"; one day back
    // counts only from "7 dias", and eight days back only from "30 dias".
    EXPECT_TRUE(AuditEntry(later, names).isWithin(QStringLiteral("Hoje"), now));
    EXPECT_FALSE(AuditEntry(yesterday, names).isWithin(QStringLiteral("Hoje"), now));
    EXPECT_TRUE(AuditEntry(yesterday, names).isWithin(QStringLiteral("7 dias"), now));
    EXPECT_FALSE(AuditEntry(eightDays, names).isWithin(QStringLiteral("7 dias"), now));
    EXPECT_TRUE(AuditEntry(eightDays, names).isWithin(QStringLiteral("30 dias"), now));
    // An event with no created_at passes every period filter.
    EXPECT_TRUE(AuditEntry(Json::object(), names).isWithin(QStringLiteral("Hoje"), now));

    const QList<Json> events{later, yesterday, eightDays};
    const AuditLogIndex index(events, names);
    AuditLogIndex::Filter filter;
    filter.period = QStringLiteral("Hoje");
    // Filtering returns indexes into the event list, not the events themselves.
    EXPECT_EQ(index.filter(filter, now), (QList<int>{0}));
    filter = {};
    // The query is trimmed and matched case-insensitively, so "  ANA " finds "Ana" in all three
    // events.
    filter.query = QStringLiteral("  ANA ");
    EXPECT_EQ(index.filter(filter, now).size(), 3);
    EXPECT_EQ(index.todayCount(now.date()), 1);
    EXPECT_EQ(index.actions(), QStringList{QStringLiteral("loan.disburse")});
}

TEST(AuditCsv, QuotesEveryFieldEndsEveryLineAndKeepsLineBreaksInside) {
    const QHash<QString, QString> names;
    const QList<Json> events{Json{{"id", 7},
                                  {"action", "client.update"},
                                  {"actor_name", "=cmd"},
                                  {"details", "Disse \"sim\"\nsegunda linha"}}};
    const AuditLogIndex index(events, names);
    // Exports only the rows whose indexes are passed, here row 0.
    const QByteArray bytes = auditCsv(index, {0});
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes);
    EXPECT_TRUE(text.startsWith(u("\"Entidade\",\"Acção\",\"Data\",\"Hora\",\"Utilizador\","
                                  "\"Código\",\"Registo afectado\",\"Detalhes\"\n")));
    EXPECT_TRUE(text.endsWith(u("\"Disse \"\"sim\"\"\nsegunda linha\"\n")));
    // A cell that would run as a formula in a spreadsheet is written as text.
    EXPECT_TRUE(text.contains(QStringLiteral("\"'=cmd\"")));
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
    // An optional note is written as a final quoted line of its own.
    const QByteArray noted = auditCsv(index, {0}, QStringLiteral("Nota"));
    EXPECT_TRUE(noted.endsWith("\"Nota\"\n"));
}

TEST(AuditLogsController, ReadsUntilAShortPage) {
    FakeRepository repository;
    AuditLogsController controller(repository);
    EXPECT_FALSE(controller.loading());
    const QList<Json> events = auditEvents(250, QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    // Pages for offsets 0, 100 and 200 are queued; the third holds only 50 events, which ends the
    // paging.
    for (int offset = 0; offset < 300; offset += 100) {
        Json page = Json::array();
        for (int i = offset; i < std::min(250, offset + 100); ++i) {
            page.push_back(events.at(i));
        }
        repository.reply(AuditLogsController::eventsPath(100, offset), page);
    }
    // A refused users read still lets the load succeed, as the next line shows.
    repository.fail(QStringLiteral("/users?limit=100&offset=0"), QStringLiteral("Sem acesso"), 403);
    EXPECT_TRUE(runSync(controller.load()));
    EXPECT_EQ(controller.rows().size(), 250);
    EXPECT_FALSE(controller.more());
    QStringList paths;
    for (const auto& call : repository.calls) {
        paths.append(call.path);
    }
    EXPECT_EQ(paths, (QStringList{AuditLogsController::eventsPath(100, 0),
                                  AuditLogsController::eventsPath(100, 100),
                                  AuditLogsController::eventsPath(100, 200),
                                  QStringLiteral("/users?limit=100&offset=0")}));

    // A users reply that is not a list fails the load; the rows stay.
    repository.reply(QStringLiteral("/users?limit=100&offset=0"), Json{{"x", 1}});
    EXPECT_FALSE(runSync(controller.load()));
    EXPECT_EQ(controller.rows().size(), 250);
}

// The log is read past 500 events, and says so when it holds more than it keeps.
class AuditLogsRoadTest : public ::testing::Test {
protected:
    // Turns cached reads off so that every load reaches the scripted back end. Of the three users,
    // one has an empty id and one has no name.
    void SetUp() override {
        setHasCachedReads(false);
        road.timeout = kAnsweredDeadline;
        road.start();
        road.backend.answer(
            "GET", QStringLiteral("/users"),
            ScriptedReply::json(Json::array(
                {{{"id", "u1"}, {"name", "Ana"}}, {{"id", ""}, {"name", "x"}}, {{"id", "u2"}}})));
    }
    Road road;
};

TEST_F(AuditLogsRoadTest, SixHundredEventsAreAllReadAndTheLimitIsToldWhenReached) {
    const QDateTime newest(QDate(2026, 3, 10), QTime(9, 0));
    serveAudit(road.backend, auditEvents(600, newest));
    AuditLogsController controller(*road.repository);
    EXPECT_TRUE(runSync(controller.load()));
    EXPECT_EQ(controller.rows().size(), 600);
    EXPECT_FALSE(controller.more());
    // 600 events in pages of 100 take six full pages plus a seventh, empty one that ends the read.
    EXPECT_EQ(road.backend.count("GET", QStringLiteral("/audit")), 7);
    EXPECT_EQ(controller.userNames().value(QStringLiteral("u2")), QStringLiteral("u2"));
    // A user without a name maps to its own id; the user with an empty id is left out, which
    // leaves two names.
    EXPECT_EQ(controller.userNames().size(), 2);

    // Keeping at most 300: the first 300, and the back end holds more.
    AuditLogsController held(*road.repository, 300);
    EXPECT_TRUE(runSync(held.load()));
    EXPECT_EQ(held.rows().size(), 300);
    EXPECT_TRUE(held.more());
    EXPECT_EQ(readInt(held.rows().last(), "id"), 300);

    // Exactly as many as it keeps: nothing more to tell.
    serveAudit(road.backend, auditEvents(300, newest));
    EXPECT_TRUE(runSync(held.load()));
    EXPECT_FALSE(held.more());
}
