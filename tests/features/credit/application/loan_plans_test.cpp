#include "data/api/api_failure.h"
#include "features/credit/application/credit_commands.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <algorithm>

// The instalment plans of the loan list, read a few at a time.
namespace {

QString planPath(int loan) {
    return QStringLiteral("/loans/L%1/installments").arg(loan);
}

class LoanPlansTest : public ::testing::Test {
protected:
    // Loans L0 … L<count-1>, each with one instalment of (its number + 1) × 100 cents; a loan
    // without identifier sits after L2.
    void SetUp() override {
        Json loans = Json::array();
        for (int i = 0; i < kLoans; ++i) {
            loans.push_back(Json{{"id", ss(QStringLiteral("L%1").arg(i))}});
            if (i == 2) {
                loans.push_back(Json{{"code", "CR-SEM-ID"}});
            }
            repository.reply(planPath(i), Json::array({Json{{"number", 1},
                                                            {"remaining_cents", (i + 1) * 100}}}));
        }
        repository.reply(QStringLiteral("/loans?limit=100&offset=0"), loans);
        repository.holdReads(true);
    }

    // Completes the waiting read of `path`.
    void release(const QString& path) {
        for (int i = 0; i < repository.heldCount(); ++i) {
            if (repository.heldPath(i) == path) {
                repository.release(i);
                return;
            }
        }
        ADD_FAILURE() << "no read of " << path.toStdString() << " is waiting";
    }

    static constexpr int kLoans = 12;
    FakeRepository repository;
};

} // namespace

TEST_F(LoanPlansTest, AtMostSixInFlightAndThePlansKeepTheLoansOrder) {
    auto task = CreditCommands(repository).loansWithInstallments();
    ASSERT_EQ(repository.heldCount(), 1);
    repository.release(0);
    int most = 0;
    // The newest read is always answered first, so the replies arrive out of loan order.
    while (repository.heldCount() > 0) {
        most = std::max(most, repository.heldCount());
        repository.release(repository.heldCount() - 1);
    }
    const QList<LoanPlan> plans = runSync(std::move(task));
    EXPECT_EQ(most, 6);
    ASSERT_EQ(plans.size(), kLoans);
    for (int i = 0; i < kLoans; ++i) {
        EXPECT_EQ(plans.at(i).loan, (Json{{"id", ss(QStringLiteral("L%1").arg(i))}}));
        ASSERT_EQ(plans.at(i).installments.size(), 1);
        EXPECT_EQ(plans.at(i).installments.at(0).at("remaining_cents"), (i + 1) * 100);
    }
    // The loan without identifier is never asked for.
    EXPECT_EQ(repository.calls.size(), 1 + kLoans);
}

// A failed plan fails the whole read with the failure met first in loan order, and no further
// plan is asked for; the reads already on their way are let finish.
TEST_F(LoanPlansTest, AFailedPlanFailsTheReadAndNoFurtherPlanIsAsked) {
    repository.fail(planPath(2), QStringLiteral("Plano indisponível."), 403);
    repository.fail(planPath(4), QStringLiteral("Sem ligação."), 0);
    auto task = CreditCommands(repository).loansWithInstallments();
    repository.release(0);
    ASSERT_EQ(repository.heldCount(), 6);
    release(planPath(4));
    release(planPath(2));
    EXPECT_EQ(repository.heldCount(), 4);
    repository.releaseAll();
    try {
        runSync(std::move(task));
        FAIL() << "expected a failure";
    } catch (const ApiFailure& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("Plano indisponível."));
        EXPECT_EQ(failure.status(), 403);
    }
    for (int i = 6; i < kLoans; ++i) {
        EXPECT_EQ(repository.getCount(planPath(i)), 0) << i;
    }
}
