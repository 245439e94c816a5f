/*
 * Checks the administration kind table against itself and against the route registry. Each kind
 * from zero through backup must round-trip through its key and carry a lowercase ASCII key, a
 * title and a path. Administration routes must map one-to-one onto the kinds. An unknown key
 * resolves to no kind, while the spec lookup by an unknown key yields the accounting spec.
 */
#include "host/route_registry.h"
#include "features/administration/domain/admin_kinds.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <set>

TEST(AdminKinds, EveryKindRoundTripsThroughItsKeyAndHasALabel) {
    // The count assumes backup is the last enumerator and that values run from zero without gaps,
    // so every kind gets visited.
    const int count = int(AdminKind::backup) + 1;
    QSet<QString> keys;
    for (int i = 0; i < count; ++i) {
        const auto kind = AdminKind(i);
        const AdminSpec& spec = adminSpec(kind);
        SCOPED_TRACE(spec.key.toStdString());
        EXPECT_EQ(spec.kind, kind);
        EXPECT_FALSE(spec.key.isEmpty());
        // Keys may hold only ASCII lowercase letters, so a digit, hyphen, space or capital fails
        // this check.
        EXPECT_TRUE(std::all_of(spec.key.cbegin(), spec.key.cend(),
                                [](QChar c) { return c.unicode() < 128 && c.isLower(); }));
        EXPECT_EQ(adminKindOf(spec.key), kind);
        EXPECT_FALSE(spec.title.isEmpty());
        EXPECT_FALSE(spec.path.isEmpty());
        keys.insert(spec.key);
    }
    // Collecting keys in a set and comparing its size with the count catches two kinds sharing one
    // key.
    EXPECT_EQ(keys.size(), count);
    EXPECT_EQ(adminSpecs().size(), count);
}

// A key no kind has names none; the screen then shows the accounting journal.
TEST(AdminKinds, AKeyNoKindHasNamesNoneAndTheScreenShowsTheJournal) {
    // Lookup does no trimming, case folding or prefix stripping, so "Users", "users " and
    // "admin-users" all resolve to nothing.
    for (const char* key : {"", "archive", "Users", "admin-users", "users ", "Contabilidade"}) {
        EXPECT_EQ(adminKindOf(QString::fromUtf8(key)), std::nullopt) << key;
    }
    EXPECT_EQ(kFallbackAdminKind, AdminKind::accounting);
    // The string overload of adminSpec falls back instead of failing, so comparing paths shows
    // which spec it fell back to.
    EXPECT_EQ(adminSpec(QStringLiteral("archive")).path, adminSpec(AdminKind::accounting).path);
}

// Each administration route the side bar lists opens a kind of its own.
TEST(AdminKinds, EachRouteOpensItsOwnKind) {
    std::set<AdminKind> opened;
    for (const RouteSpec& route : routeRegistry().routes()) {
        if (route.screen != QLatin1String("administration")) {
            continue;
        }
        SCOPED_TRACE(route.key.toStdString());
        // A route whose argument names no kind stops this route's checks at the ASSERT.
        const std::optional<AdminKind> kind = adminKindOf(route.argument);
        ASSERT_TRUE(kind.has_value());
        EXPECT_EQ(route.key, QStringLiteral("admin-") + adminSpec(*kind).key);
        opened.insert(*kind);
    }
    // Each collected kind comes from some route, so matching the spec count shows every kind is
    // reachable from the side bar.
    EXPECT_EQ(int(opened.size()), int(adminSpecs().size()));
}
