/*
 * Fixture for the finance tests: it starts the loopback road and points a fake workspace host at
 * the road's repository. It seeds GET answers for accounts, payments, cash entries, loans, two
 * loan plans and payment accounts. The seeds include rows with missing or odd fields so the views'
 * defaults can be checked. SetUp turns off cached reads and pins the clock before anything loads,
 * and TearDown releases the host before resetting the clock and cached reads. Tests derived from
 * it may add answers or replace these.
 */
#pragma once

#include "data/api/cached_reads.h"
#include "data/api/road_support.h"
#include "core/domain/clock.h"
#include "support/fake_workspace_host.h"

#include <gtest/gtest.h>

#include <memory>

// A finance back end over loopback: accounts, payments, cash entries and two loans with their
// plans, seen on 15 March 2025; the host's repository is the real one over it.
class FinanceRoadTest : public ::testing::Test {
protected:
    // Fixed identifiers shared by the seeded replies and by the paths and bodies the tests expect.
    static constexpr const char* kAccountA = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    static constexpr const char* kAccountB = "7c9e6679-7425-40de-944b-e07fc1f90ae8";
    static constexpr const char* kLoanA = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
    static constexpr const char* kLoanB = "3f2504e0-4f89-41d3-9a0c-0305e82c3302";
    static constexpr const char* kPayment = "9b2c1d3e-0000-4000-8000-000000000001";

    void SetUp() override {
        // Turned off before any load so every read reaches the scripted back end. TearDown turns
        // it off again for the next fixture.
        setHasCachedReads(false);
        // A pinned clock makes the days overdue, the upcoming instalments and the default earnings
        // range come out the same on every run.
        Clock::pin(QDateTime(QDate(2025, 3, 15), QTime(10, 0)));
        road.timeout = kAnsweredDeadline;
        road.start();
        host = std::make_unique<FakeWorkspaceHost>();
        // Views built on the host read through the road's real repository.
        host->active = road.repository.get();
        // The first account is complete. The second has no currency, a negative balance and is
        // inactive. The third has only a name and a zero balance. These rows exercise the default
        // currency, totals of magnitudes and the count of active accounts.
        road.backend.answer(
            "GET", QStringLiteral("/accounts"),
            data(Json::array({{{"id", kAccountA},
                               {"name", "Caixa central"},
                               {"currency", "MZN"},
                               {"balance_cents", 1250000},
                               {"active", true}},
                              {{"id", kAccountB},
                               {"name", "Conta BCI"},
                               {"balance_cents", -50000},
                               {"active", false}},
                              {{"id", "c-3"}, {"name", "Cofre"}, {"balance_cents", 0}}})));
        // The payment seeds cover a negative amount, an account id not among the accounts, a
        // payment already reversed, and a row with neither an id, a loan nor an account.
        road.backend.answer("GET", QStringLiteral("/payments"),
                            data(Json::array({{{"id", kPayment},
                                               {"code", "PAG-0001"},
                                               {"loan_code", "CT-101"},
                                               {"client_name", "Zita Cossa"},
                                               {"account_id", kAccountA},
                                               {"method", "mpesa"},
                                               {"amount_cents", -150000},
                                               {"created_at", "2025-03-02T09:30:00"}},
                                              {{"id", "p-2"},
                                               {"code", "PAG-0002"},
                                               {"client_name", "Hugo Sitoe"},
                                               {"account_id", "desconhecida"},
                                               {"method", "cash"},
                                               {"amount_cents", 20000},
                                               {"reversed", true},
                                               {"created_at", "2025-03-03T09:30:00"}},
                                              {{"code", "PAG-0003"}, {"amount_cents", 1000}}})));
        // Positive entries are income and negative ones expenses. Expense descriptions put the
        // category before an em dash. e-5 has no description, and the opening entry of zero
        // appears in neither area.
        road.backend.answer(
            "GET", QStringLiteral("/cash-entries"),
            data(Json::array(
                {{{"id", "e-1"},
                  {"source", "payment"},
                  {"client_name", "Zita Cossa"},
                  {"account_id", kAccountA},
                  {"amount_cents", 150000}},
                 {{"id", "e-2"},
                  {"source", "manual.deposit"},
                  {"description", "Comissão"},
                  {"amount_cents", 5000}},
                 {{"id", "e-3"},
                  {"source", "manual.withdrawal"},
                  {"description", "Água — Factura de Março"},
                  {"amount_cents", -3000}},
                 {{"id", "e-4"},
                  {"source", "manual.withdrawal"},
                  {"description", "Gasolina"},
                  {"amount_cents", -2000}},
                 {{"id", "e-5"}, {"source", "manual.withdrawal"}, {"amount_cents", -1000}},
                 {{"id", "e-6"},
                  {"source", "disbursement"},
                  {"client_name", "Hugo Sitoe"},
                  {"amount_cents", -500000}},
                 {{"id", "e-7"}, {"source", "payment.reversal"}, {"amount_cents", -20000}},
                 {{"id", "e-8"}, {"source", "opening"}, {"amount_cents", 0}}})));
        // The loan without an id gets no plan read. The last loan's principal is a string, which
        // the disbursement totals still add.
        road.backend.answer("GET", QStringLiteral("/loans"),
                            data(Json::array({{{"id", kLoanA},
                                               {"code", "CT-101"},
                                               {"client_name", "Zita Cossa"},
                                               {"status", "active"},
                                               {"principal_cents", 1200000},
                                               {"balance_cents", 800000},
                                               {"created_at", "2025-01-10T08:00:00"}},
                                              // No identifier: no plan is read for it.
                                              {{"code", "CT-000"}, {"status", "settled"}},
                                              {{"id", kLoanB},
                                               {"code", "CT-102"},
                                               {"client_name", "Hugo Sitoe"},
                                               {"principal_cents", "500000"},
                                               {"balance_cents", 450000}}})));
        // Plans are answered as bare arrays, not wrapped under "data" like the lists.
        road.backend.answer(
            "GET", QStringLiteral("/loans/%1/installments").arg(QLatin1String(kLoanA)),
            ScriptedReply::json(Json::array(
                {{{"number", 1}, {"due_date", "2025-02-12"}, {"remaining_cents", 0}},
                 {{"number", 2}, {"due_date", "2025-03-12"}, {"remaining_cents", 105000}},
                 {{"number", 3}, {"due_date", "2025-04-12"}, {"remaining_cents", 105000}}})));
        road.backend.answer(
            "GET", QStringLiteral("/loans/%1/installments").arg(QLatin1String(kLoanB)),
            ScriptedReply::json(Json::array(
                {{{"number", 1}, {"due_date", "2025-02-03"}, {"remaining_cents", 50000}},
                 {{"number", 2}, {"due_date", "2025-03-22"}, {"remaining_cents", 50000}},
                 {{"number", 3}, {"due_date", "2025-03-23"}, {"remaining_cents", 50000}},
                 {{"number", 4}, {"due_date", "2025-04-22"}, {"remaining_cents", 50000}}})));
        // The accounts offered by the payment form's account picker.
        road.backend.answer("GET", QStringLiteral("/payment-accounts"),
                            data(Json::array({{{"id", kAccountA}, {"name", "Caixa central"}}})));
    }

    // The host goes first, taking its window and any view parented to it, while the road is still
    // running.
    void TearDown() override {
        host.reset();
        Clock::reset();
        setHasCachedReads(false);
    }

    // Wraps list rows under a "data" key, the shape in which list endpoints answer here.
    static ScriptedReply data(Json rows) {
        return ScriptedReply::json(Json{{"data", std::move(rows)}});
    }

    Road road;
    std::unique_ptr<FakeWorkspaceHost> host;
};
