/*
 * Builds a fixed dashboard payload for tests from literal tables, so every call returns the same
 * reply. It holds twelve monthly trend points; seven entries each of recent repayments,
 * disbursements and activity; five ageing bands; and two distributions. The headline figures are
 * chosen to agree with the detail lists, so a screen that sums or cross-checks them gets
 * consistent numbers.
 */
#include "support/dashboard_reply.h"

#include <QString>

Json realisticDashboardReply() {
    Json trends = Json::array();
    // These tables are in thousands of currency units. Multiplying by 100000 turns a value into
    // cents, so 420 becomes 42,000,000 cents.
    const int disbursed[] = {420, 515, 388, 602, 710, 655, 540, 820, 760, 905, 870, 990};
    const int collected[] = {300, 350, 410, 380, 520, 600, 640, 610, 700, 690, 780, 810};
    const int requests[] = {14, 18, 11, 22, 25, 19, 17, 28, 24, 31, 27, 33};
    // The bucket is the month padded to two digits, from 2025-01 to 2025-12. Index i picks the
    // matching entry of each of the three tables.
    for (int i = 0; i < 12; ++i) {
        trends.push_back(Json{
            {"bucket", QStringLiteral("2025-%1").arg(i + 1, 2, 10, QLatin1Char('0')).toStdString()},
            {"disbursed_cents", qint64(disbursed[i]) * 100000},
            {"collected_cents", qint64(collected[i]) * 100000},
            {"requests", requests[i]}});
    }
    const char* const clients[] = {"Amélia Macuácua", "Bento Cossa",   "Carla Nhaca",
                                   "Dinis Tembe",     "Ercília Sitoe", "Fábio Mondlane",
                                   "Graça Chissano"};
    Json repayments = Json::array();
    Json disbursements = Json::array();
    // Day i is 15 - i, so both lists run newest first, from 2025-12-15 back to 2025-12-09.
    // Repayments take the clients in order and disbursements take them in reverse, so only index 3
    // has the same client in both lists. Amounts climb from 125,000 to 387,500 cents for
    // repayments and from 2,500,000 to 10,000,000 cents for disbursements.
    for (int i = 0; i < 7; ++i) {
        const std::string day = QStringLiteral("2025-12-%1T09:30:00Z")
                                    .arg(15 - i, 2, 10, QLatin1Char('0'))
                                    .toStdString();
        repayments.push_back(
            Json{{"at", day}, {"client", clients[i]}, {"amountCents", 125000 + i * 43750}});
        disbursements.push_back(
            Json{{"at", day}, {"client", clients[6 - i]}, {"amountCents", 2500000 + i * 1250000}});
    }
    Json activity = Json::array();
    const char* const actions[] = {"loans.disburse",
                                   "payments.create",
                                   "clients.update",
                                   "requests.approve",
                                   "organization-settings.batch-update",
                                   "users.login",
                                   "payments.reverse"};
    const char* const actors[] = {"Ana Macuácua", "Rui Sitoe", "Marta Cossa"};
    // Actors cycle through the three names with i % 3, so the seventh action comes back to the
    // first actor. Every entry shares one timestamp.
    for (int i = 0; i < 7; ++i) {
        activity.push_back(
            Json{{"at", "2025-12-14T16:05:00Z"}, {"actor", actors[i % 3]}, {"action", actions[i]}});
    }
    // The figures agree with the details. The monthly totals equal the last trend bucket (990 and
    // 810 times 100000). The five ageing bands sum to outstanding_cents, 4,876,543,210, and their
    // loans sum to 356, which is active_loans. The client distribution adds up to 1284. The trends
    // are keyed by the string 12, and the ageing bands are deliberately listed out of order, with
    // the over-180-day band first.
    return Json{
        {"clients", 1284},
        {"active_loans", 356},
        {"pending_requests", 23},
        {"outstanding_cents", 4876543210},
        {"overdue_cents", 18450000},
        {"overdue_loans", 17},
        {"due_soon_cents", 6230000},
        {"due_soon_loans", 9},
        {"disbursed_this_month_cents", 99000000},
        {"collected_this_month_cents", 81000000},
        {"pending_principal_cents", 320000000},
        {"pending_interest_cents", 64000000},
        {"pending_late_interest_cents", 4800000},
        {"pending_penalty_cents", 1600000},
        {"paid_principal_cents", 210000000},
        {"paid_interest_cents", 41000000},
        {"paid_late_interest_cents", 2100000},
        {"paid_penalty_cents", 900000},
        {"trends", Json{{"12", trends}}},
        {"ageing",
         Json::array(
             {Json{{"band", "Mais de 180 dias"}, {"outstandingCents", 9800000}, {"loans", 4}},
              Json{{"band", "Em dia"}, {"outstandingCents", 4210000000}, {"loans", 301}},
              Json{{"band", "1 até 30 dias"}, {"outstandingCents", 310000000}, {"loans", 28}},
              Json{{"band", "31 até 90 dias"}, {"outstandingCents", 230000000}, {"loans", 15}},
              Json{{"band", "91 até 180 dias"}, {"outstandingCents", 116743210}, {"loans", 8}}})},
        {"recent_repayments", repayments},
        {"recent_disbursements", disbursements},
        {"recent_activity", activity},
        {"loan_distribution", Json::array({Json{{"label", "active"}, {"count", 356}},
                                           Json{{"label", "settled"}, {"count", 912}},
                                           Json{{"label", "written_off"}, {"count", 21}}})},
        {"client_distribution", Json::array({Json{{"label", "female"}, {"count", 702}},
                                             Json{{"label", "male"}, {"count", 547}},
                                             Json{{"label", "not_informed"}, {"count", 35}}})},
    };
}
