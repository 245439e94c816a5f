/*
 * Tests RecordLookup, which reads one page of a named collection through the repository and
 * returns its rows, and its static pathFor, which builds the query path. Paging, search, sort and
 * direction travel in the query string. The payment-accounts collection is read bare and returned
 * whole. A reply that is not an array of objects raises FormatError, and a failed read passes its
 * ApiFailure through unchanged.
 */
#include "data/application/record_lookup.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

TEST(RecordLookup, ReadsOnePageOfTheCollectionWithTheSearchEncoded) {
    FakeRepository repository;
    repository.reply(QStringLiteral("/clients"), Json::array({{{"id", "c1"}}, {{"id", "c2"}}}));
    RecordLookup lookup(repository);
    const QList<Json> records =
        runSync(lookup.find(QStringLiteral("clients"), QStringLiteral("  Ana Maria "),
                            QStringLiteral("name"), QStringLiteral("asc"), 100));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(1), (Json{{"id", "c2"}}));
    // The page size is fixed at 50 and the given offset is passed as is. The search is trimmed,
    // and its inner space becomes a plus.
    EXPECT_EQ(repository.calls.first().path,
              QStringLiteral("/clients?limit=50&offset=100&q=Ana+Maria&sort=name&direction=asc"));
    // Reserved characters and non-ASCII letters in the search are percent-encoded as UTF-8, so
    // "&", "=" and "+" cannot split or change the query.
    EXPECT_EQ(
        RecordLookup::pathFor(QStringLiteral("loans"), QStringLiteral("a&b=ç+"),
                              QStringLiteral("code"), QStringLiteral("desc"), 0),
        QStringLiteral("/loans?limit=50&offset=0&q=a%26b%3D%C3%A7%2B&sort=code&direction=desc"));
}

TEST(RecordLookup, PaymentAccountsComeWholeAndOtherShapesAreRefused) {
    FakeRepository repository;
    repository.reply(QStringLiteral("/payment-accounts"), Json::array({{{"id", "p"}}}));
    RecordLookup lookup(repository);
    EXPECT_EQ(runSync(lookup.find(QStringLiteral("payment-accounts"), QStringLiteral("x"),
                                  QStringLiteral("name"), QStringLiteral("asc"), 50))
                  .size(),
              1);
    // For this collection the limit, offset, search and sort are all left off the path.
    EXPECT_EQ(repository.calls.first().path, QStringLiteral("/payment-accounts"));

    // A single object instead of an array is refused.
    repository.reply(QStringLiteral("/clients"), Json{{"id", "c1"}});
    EXPECT_THROW(runSync(lookup.find(QStringLiteral("clients"), {}, QStringLiteral("name"),
                                     QStringLiteral("asc"), 0)),
                 FormatError);
    // An array whose item is a number rather than an object is refused too.
    repository.reply(QStringLiteral("/clients"), Json::array({1}));
    EXPECT_THROW(runSync(lookup.find(QStringLiteral("clients"), {}, QStringLiteral("name"),
                                     QStringLiteral("asc"), 0)),
                 FormatError);
    // A failed read keeps its own failure type instead of becoming a FormatError.
    repository.fail(QStringLiteral("/clients"), QStringLiteral("Sem acesso"), 403);
    EXPECT_THROW(runSync(lookup.find(QStringLiteral("clients"), {}, QStringLiteral("name"),
                                     QStringLiteral("asc"), 0)),
                 ApiFailure);
}
