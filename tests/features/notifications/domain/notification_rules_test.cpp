/*
 * Checks the pure notification rules, with no widgets involved. It covers how a created_at value
 * becomes a relative age label against a fixed instant, and how read_at and archived_at place a
 * notification in the filter tabs and the unread count. It also covers how the badge caps its
 * text, how local archive and restore edits rewrite timestamps, and how a category picks an icon
 * kind. Every age case is measured from one fixed local noon, so results never depend on the real
 * clock.
 */
#include "features/notifications/domain/notification_rules.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

// Carries no zone, so Qt treats it as local time. Every created_at in the age tests is derived
// from it, which keeps the expected labels exact.
const QDateTime kRulesNow(QDate(2025, 6, 10), QTime(12, 0, 0));

// Formats the instant secondsBefore earlier as ISO text and asks for its label. For example, 120
// gives a string two minutes before noon. A negative value puts the creation time in the future.
QString ageAt(qint64 secondsBefore) {
    const QString created = kRulesNow.addSecs(-secondsBefore).toString(Qt::ISODate);
    return notificationAge(Json(ss(created)), kRulesNow);
}

// Holds only the fields the filter rules read. Passing nullptr stores JSON null, which the rules
// treat like an absent member.
Json notification(Json readAt, Json archivedAt) {
    return Json{{"id", "n"}, {"read_at", readAt}, {"archived_at", archivedAt}};
}

} // namespace

// Each pair of rows sits on either side of a threshold. 59 s is still "Agora" and 60 s is one
// minute; 3599 s is 59 min and 3600 s is one hour. 86400 s turns into "Ontem", which lasts up to
// 47 h 59 min, and 172800 s is two days. Five minutes in the future also reads "Agora", not a
// negative age.
TEST(NotificationAge, CountsWholeMinutesHoursAndDays) {
    const struct {
        qint64 secondsBefore;
        const char* expected;
    } cases[] = {
        {59, "Agora"},
        {60, "Há 1 min"},
        {59 * 60 + 59, "Há 59 min"},
        {60 * 60, "Há 1 h"},
        {23 * 3600 + 59 * 60, "Há 23 h"},
        {24 * 3600, "Ontem"},
        {47 * 3600 + 59 * 60, "Ontem"},
        {48 * 3600, "Há 2 dias"},
        {-5 * 60, "Agora"},
    };
    for (const auto& c : cases) {
        // The streamed secondsBefore names the failing row in the test output.
        EXPECT_EQ(ageAt(c.secondsBefore), QString::fromUtf8(c.expected)) << c.secondsBefore;
    }
}

TEST(NotificationAge, ReadsZonesAndRejectsWhatIsNoInstant) {
    // "Z" and offsets are converted to local time; a bare date is the local midnight.
    const QDateTime utcNoon = kRulesNow.toUTC();
    // The same instant written in UTC with a Z suffix and milliseconds, minus 120 s. It must still
    // read as two minutes, so the zone is honoured rather than the digits being read as local
    // time.
    EXPECT_EQ(notificationAge(Json(ss(utcNoon.addSecs(-120).toString(Qt::ISODateWithMs))), kRulesNow),
              QStringLiteral("Há 2 min"));
    // Local noon shown at +03:00, minus two hours. Its wall-clock digits differ from local time,
    // so only an offset-aware parse yields two hours.
    const QDateTime offset = kRulesNow.toTimeZone(QTimeZone(3 * 3600)).addSecs(-7200);
    EXPECT_EQ(notificationAge(Json(ss(offset.toString(Qt::ISODate))), kRulesNow),
              QStringLiteral("Há 2 h"));
    // A bare date three calendar days back means local midnight, 84 hours earlier, which floors to
    // three whole days.
    EXPECT_EQ(notificationAge(Json("2025-06-07"), kRulesNow), QStringLiteral("Há 3 dias"));
    // Text that is no date, an empty string, null, a number and an object all give an empty label.
    for (const Json& value : {Json("abc"), Json(""), Json(), Json(12), Json::object()}) {
        EXPECT_EQ(notificationAge(value, kRulesNow), QString()) << value.dump();
    }
}

// Five rows cover every read/archived pairing. The all filter counts only the three rows not
// archived. Unread counts the two with neither timestamp. Archived counts the two with archived_at
// set, whatever read_at holds.
TEST(NotificationRules, FiltersCountsAndBadge) {
    const QList<Json> list{
        notification(nullptr, nullptr),           // unread
        Json{{"id", "missing-members"}},          // unread: absent counts as null
        notification("2025-06-01", nullptr),      // read
        notification(nullptr, "2025-06-02"),      // archived, never read
        notification("2025-06-01", "2025-06-02"), // archived and read
    };
    EXPECT_EQ(countNotifications(list, NotificationFilter::all), 3);
    EXPECT_EQ(countNotifications(list, NotificationFilter::unread), 2);
    EXPECT_EQ(countNotifications(list, NotificationFilter::archived), 2);
    // An archived notification without read_at is emphasised but not unread.
    EXPECT_FALSE(isUnreadNotification(list[3]));
    // This predicate looks only at read_at, so the two predicates disagree on archived rows
    // without read_at.
    EXPECT_TRUE(notificationReadAtIsNull(list[3]));

    // Zero gives no text, which lets the badge hide. From 100 upwards the text is capped at "99+".
    EXPECT_EQ(notificationBadgeText(0), QString());
    EXPECT_EQ(notificationBadgeText(1), QStringLiteral("1"));
    EXPECT_EQ(notificationBadgeText(99), QStringLiteral("99"));
    EXPECT_EQ(notificationBadgeText(100), QStringLiteral("99+"));
    EXPECT_EQ(notificationBadgeText(250), QStringLiteral("99+"));
}

TEST(NotificationRules, LocalUpdatesAndIcons) {
    const QDateTime now(QDate(2025, 6, 10), QTime(9, 30, 15, 250), QTimeZone::utc());
    Json n = notification(nullptr, nullptr);
    // Stamps archived_at with now in UTC with milliseconds, and fills read_at only while it is
    // null. Restoring clears archived_at alone.
    applyNotificationArchived(n, now);
    EXPECT_EQ(n["archived_at"], "2025-06-10T09:30:15.250Z");
    EXPECT_EQ(n["read_at"], "2025-06-10T09:30:15.250Z");
    applyNotificationRestored(n);
    EXPECT_TRUE(n["archived_at"].is_null());
    EXPECT_EQ(n["read_at"], "2025-06-10T09:30:15.250Z"); // read_at stays

    // An existing read_at is kept as it is by archiving, even when it is not a valid date.
    Json read = notification("earlier", nullptr);
    applyNotificationArchived(read, now);
    EXPECT_EQ(read["read_at"], "earlier");

    // A numeric id becomes its decimal text.
    EXPECT_EQ(notificationId(Json{{"id", 42}}), QStringLiteral("42"));
    // Two categories map to warning and two to document. Any other category, including an empty
    // one, falls back to checkmark.
    EXPECT_EQ(notificationIconKind(QStringLiteral("overdue")), NotificationIconKind::warning);
    EXPECT_EQ(notificationIconKind(QStringLiteral("compliance")), NotificationIconKind::warning);
    EXPECT_EQ(notificationIconKind(QStringLiteral("document")), NotificationIconKind::document);
    EXPECT_EQ(notificationIconKind(QStringLiteral("approval")), NotificationIconKind::document);
    EXPECT_EQ(notificationIconKind(QString()), NotificationIconKind::checkmark);
    EXPECT_EQ(notificationIconKind(QStringLiteral("other")), NotificationIconKind::checkmark);
}
