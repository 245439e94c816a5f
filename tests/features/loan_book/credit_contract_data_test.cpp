/*
 * Checks how CreditContractData::load assembles a contract from a FakeRepository. It reads the
 * loan's /360 view first and turns to the instalments path when that view brings no usable plan.
 * It then reads the client's /360 view when the loan names a client, and otherwise falls back to
 * the loan's own client fields. Each test scripts replies or failures per path and drives the load
 * through runSync. It then checks the resulting fields and the ordered paths the fake recorded.
 */
#include "features/loan_book/domain/credit_contract_data.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

namespace {

// A one-row plan, used both as the schedule inside a loan reply and as a bare instalments reply,
// so a size of 1 shows the rows arrived.
const Json kRows = Json::array({{{"number", 1}, {"principal_cents", 100}}});

// Returns the path of every recorded request in call order, so a test can assert both which reads
// happened and their sequence.
QStringList paths(const FakeRepository& repository) {
    QStringList out;
    for (const auto& call : repository.calls) {
        out.append(call.path);
    }
    return out;
}

} // namespace

// The loan view brings a non-empty schedule, so no instalments path is scripted. The exact
// two-path list proves the load skipped that path and followed client_id 42 to the client view.
TEST(CreditContractData, AWholeReplyNeedsNoInstalmentReadAndReadsTheClient) {
    FakeRepository repository;
    repository.reply(QStringLiteral("/loans/L1/360"),
                     Json{{"loan", {{"id", "L1"}, {"client_id", 42}}}, {"schedule", kRows}});
    repository.reply(QStringLiteral("/clients/42/360"), Json{{"name", "Zita"}});
    const CreditContractData data =
        runSync(CreditContractData::load(repository, QStringLiteral("L1")));
    EXPECT_EQ(paths(repository),
              (QStringList{QStringLiteral("/loans/L1/360"), QStringLiteral("/clients/42/360")}));
    ASSERT_TRUE(data.loan);
    EXPECT_FALSE(data.loanFailure);
    EXPECT_EQ(data.schedule, QList<Json>{kRows[0]});
    // Without a "client" member the whole answer is the client.
    EXPECT_EQ(data.client, (Json{{"name", "Zita"}}));
}

// The slash in the identifier must reach the path percent-encoded as %2F. An empty schedule sends
// the load to the instalments path, whose list is accepted both inside a data member and bare.
TEST(CreditContractData, AnEmptyPlanIsReadFromTheInstalmentsInEitherShape) {
    for (const Json& reply : {Json{{"data", kRows}}, kRows}) {
        FakeRepository repository;
        repository.reply(QStringLiteral("/loans/L%2F1/360"),
                         Json{{"loan", {{"id", "L/1"}}}, {"schedule", Json::array()}});
        repository.reply(QStringLiteral("/loans/L%2F1/installments"), reply);
        const CreditContractData data =
            runSync(CreditContractData::load(repository, QStringLiteral("L/1")));
        EXPECT_EQ(data.schedule.size(), 1) << reply.dump();
        // No client identifier: no client read.
        EXPECT_EQ(repository.calls.size(), 2);
    }
}

TEST(CreditContractData, AFailedLoanReadIsKeptAndTheClientComesFromTheLoanFields) {
    FakeRepository repository;
    // The failure text given here must come back unchanged as loanFailure, while the instalments
    // read still fills the schedule.
    repository.fail(QStringLiteral("/loans/L1/360"), QStringLiteral("Sem ligação ao servidor."));
    repository.reply(QStringLiteral("/loans/L1/installments"), kRows);
    const CreditContractData data =
        runSync(CreditContractData::load(repository, QStringLiteral("L1")));
    EXPECT_FALSE(data.loan);
    EXPECT_EQ(data.loanFailure, QStringLiteral("Sem ligação ao servidor."));
    EXPECT_EQ(data.schedule.size(), 1);
    // With no loan to read from, the client is still a map of name, phone and document, each null.
    EXPECT_EQ(data.client, (Json{{"name", nullptr}, {"phone", nullptr}, {"document", nullptr}}));

    // The loan read answers but holds no loan: that is no loan either.
    FakeRepository empty;
    // An empty array parses, but it holds no loan object, so loanFailure is set although the read
    // itself answered.
    empty.reply(QStringLiteral("/loans/L1/360"), Json::array());
    EXPECT_TRUE(runSync(CreditContractData::load(empty, QStringLiteral("L1"))).loanFailure);
}

// Every fallback at once: the plan mixes an object row with a bare number, the instalments reply
// is an object with no list, and the client view fails with 404.
TEST(CreditContractData, AFailedClientReadUsesTheLoansClientFields) {
    FakeRepository repository;
    repository.reply(QStringLiteral("/loans/L1/360"),
                     Json{{"loan",
                           {{"client_id", "C1"},
                            {"client_name", "Zita"},
                            {"client_phone", "841234567"},
                            {"client_document", "AB123"}}},
                          {"schedule", Json::array({{{"number", 1}}, 5})}});
    repository.reply(QStringLiteral("/loans/L1/installments"), Json::object());
    repository.fail(QStringLiteral("/clients/C1/360"), QStringLiteral("Não encontrado"), 404);
    const CreditContractData data =
        runSync(CreditContractData::load(repository, QStringLiteral("L1")));
    ASSERT_TRUE(data.loan);
    // A plan with a row that is not a map is no plan; the instalments answered no list.
    EXPECT_TRUE(data.schedule.isEmpty());
    EXPECT_EQ(data.client, (Json{{"name", "Zita"}, {"phone", "841234567"}, {"document", "AB123"}}));
}
