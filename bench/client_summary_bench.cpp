/*
 * Brings up the whole shell, signed in over a scripted back end, on a clients list holding one
 * large client record, and times how long a dialog takes to open there. SummaryBench builds that
 * state once per benchmark and waits until the list has its row and the controller is idle.
 * measureOpen opens a dialog in each iteration and polls events until a PremiumDialog under the
 * workspace is visible. It then forces one layout pass and one paint, and outside the timing
 * closes the dialog and waits for it to be destroyed. The client summary is compared with the
 * details dialog of a small payment record.
 */
#include "core/async/detached.h"
#include "kit/premium_dialog.h"
#include "features/clients/presentation/clients_view.h"
#include "shell_model/application/workspace_controller.h"
#include "shell_model/domain/workspace_route_data.h"
#include "shell/presentation/workspace.h"
#include "support/run_sync.h"
#include "support/session_world.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <string>

namespace {

// A client as the back end sends it after a few years: the whole identification, income, KYC
// review, codes and dates, with the household, the KYC history and the loans nested.
Json realisticClient() {
    // Eight household members: the first is the spouse and the rest are children, with the birth
    // day and document number built from n.
    Json members = Json::array();
    for (int n = 1; n <= 8; ++n) {
        members.push_back(Json{{"name", "MEMBRO " + std::to_string(n)},
                               {"relationship", n == 1 ? "Cônjuge" : "Filho(a)"},
                               {"birth_date", "2010-05-1" + std::to_string(n % 10)},
                               {"document", "11010" + std::to_string(n) + "M"}});
    }
    // Six loans: n from 1 to 4 are closed, 5 and 6 active; amounts are 2,500,000 + 100,000·n
    // cents, so loan 6 has 3,100,000, with a balance of 400,000·n.
    Json loans = Json::array();
    for (int n = 1; n <= 6; ++n) {
        loans.push_back(Json{{"id", "9b1f2c3d-0000-4000-8000-00000000000" + std::to_string(n)},
                             {"code", "CT-2025/000" + std::to_string(n)},
                             {"amount_cents", 2500000 + n * 100000},
                             {"balance_cents", 400000 * n},
                             {"status", n < 5 ? "closed" : "active"},
                             {"created_at", "2025-0" + std::to_string(n) + "-02T09:30:00Z"}});
    }
    return Json{{"id", "c1f0a2b3-0000-4000-8000-000000000042"},
                {"organization_id", "6f1c2a7e-0000-4000-8000-00000000000a"},
                {"client_code", "CL-000042"},
                {"client_type", "individual"},
                {"name", "AMÉLIA NHANTUMBO NOVELA"},
                {"phone", "+258841234567"},
                {"alternative_phone", "+258821234567"},
                {"email", "amelia.novela@example.co.mz"},
                {"document", "110100123456M"},
                {"document_type", "BI"},
                {"document_issue_date", "2019-04-11"},
                {"document_expiry_date", "2029-04-11"},
                {"document_issuer", "Arquivo de Identificação Civil de Maputo"},
                {"nuit", "123456789"},
                {"birth_date", "1984-07-23T00:00:00Z"},
                {"birth_place", "Xai-Xai, Gaza"},
                {"nationality", "Moçambicana"},
                {"gender", "Feminino"},
                {"marital_status", "Casada"},
                {"dependents", 4},
                {"education", "Ensino médio"},
                {"address", "Av. Eduardo Mondlane, 1234, 2.º andar, Bairro Central"},
                {"location", "Maputo"},
                {"province", "Maputo Cidade"},
                {"district", "KaMpfumo"},
                {"neighbourhood", "Central"},
                {"housing", "Própria"},
                {"years_at_address", 12},
                {"activity", "Comércio de tecidos e capulanas no mercado Xipamanine"},
                {"employer", "Conta própria"},
                {"years_in_activity", 9},
                {"monthly_income_cents", 4500000},
                {"monthly_expenses_cents", 2100000},
                {"other_income_cents", 350000},
                {"bank", "Millennium BIM"},
                {"bank_account", "000123456789"},
                {"mobile_wallet", "M-Pesa"},
                {"status", "Regular"},
                {"risk_level", "Baixo"},
                {"kyc_state", "verified"},
                {"kyc_expires_at", "2027-07-23T00:00:00Z"},
                {"kyc_reviewed_by_name", "Ana Macuácua"},
                {"kyc_reviewed_at", "2026-07-23T10:12:00Z"},
                {"referred_by", "Agência da Baixa"},
                {"notes",
                 "Cliente desde 2021; pagamentos sempre em dia; grupo solidário Xipamanine "
                 "3, tesoureira do grupo."},
                {"archived", false},
                {"registration_date", "2021-02-15"},
                {"created_at", "2021-02-15T08:01:00Z"},
                {"updated_at", "2026-07-23T10:12:00Z"},
                {"version", 17},
                {"members", members},
                {"kyc", Json{{"state", "verified"}, {"history", Json::array({"2021", "2023"})}}},
                {"loans", loans}};
}

// An ordinary record of the lists, for the details dialog the summary is measured against.
Json paymentRecord() {
    // Six flat fields with no nested arrays: the small reference against the nested client.
    return Json{{"id", "7d1c2b3a-0000-4000-8000-000000000001"},
                {"reference", "PAG-0001"},
                {"client_name", "AMÉLIA NHANTUMBO NOVELA"},
                {"amount_cents", 250000},
                {"method", "mpesa"},
                {"created_at", "2026-11-02T09:30:00Z"}};
}

// The shell on the clients list of one realistic client, signed in over the loopback services.
struct SummaryBench {
    // Members are declared in the order they are built, so workspace, which is given the session
    // from stack, is destroyed first and world last.
    SessionWorld world;
    SessionStack stack;
    std::unique_ptr<Workspace> workspace;

    SummaryBench() {
        // The signed-in member is a manager, with the same address and password that are passed to
        // login below.
        world.addMember(QStringLiteral("ana@tolvenar.test"), QStringLiteral("Palavra-Passe 1"),
                        QStringLiteral("manager"));
        // Page 0 of the clients route answers with the one client; notifications answer empty.
        world.backend.answer("GET", routeEndpoint(QStringLiteral("clients"), 0, {}),
                             ScriptedReply::json(Json::array({realisticClient()})));
        world.backend.answer("GET", QStringLiteral("/notifications"),
                             ScriptedReply::json(Json::array()));
        stack = world.compose();
        // The login runs to completion before the workspace is built on the session.
        runSync(stack->service().login(QStringLiteral("ana@tolvenar.test"),
                                       QStringLiteral("Palavra-Passe 1")));
        // The theme callback does nothing; the shell opens on the clients route.
        workspace = std::make_unique<Workspace>(
            *stack.session, [](ThemeMode) {}, QStringLiteral("clients"));
        workspace->resize(1280, 800);
        workspace->show();
        // Waits up to 20,000 for the clients view to hold its single row with the controller
        // neither loading nor refreshing, so no first-load work overlaps the timed opens.
        waitUntil(
            [&] {
                auto* view = qobject_cast<ClientsView*>(workspace->currentScreen());
                return view != nullptr && view->model()->rowCount() == 1 &&
                       !workspace->controller().loading() && !workspace->controller().refreshing();
            },
            20000);
    }

    // Null whenever the current screen is not a ClientsView.
    ClientsView* clients() const { return qobject_cast<ClientsView*>(workspace->currentScreen()); }
};

// Opens a dialog with `open`, and measures until it is shown, laid out and painted once; closes
// it outside the timing.
template <typename Open> void measureOpen(benchmark::State& state, SummaryBench& bench, Open open) {
    for (auto _ : state) {
        open();
        // Reset each iteration; the search below can only find a new dialog because the previous
        // one was destroyed before timing resumed.
        PremiumDialog* dialog = nullptr;
        QElapsedTimer clock;
        clock.start();
        // Events are pumped until a PremiumDialog exists among the workspace's descendants and is
        // visible; once the clock passes 10,000 ms the benchmark is skipped with an error.
        while (dialog == nullptr || !dialog->isVisible()) {
            QCoreApplication::processEvents();
            dialog = bench.workspace->findChild<PremiumDialog*>();
            if (clock.elapsed() > 10000) {
                state.SkipWithError("the dialog did not open");
                return;
            }
        }
        // The first frame: the layout settled and the window painted, as between frames.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // repaint paints at once rather than scheduling a paint, so the first frame falls inside
        // the timing.
        dialog->repaint();
        state.PauseTiming();
        // QPointer turns null once the dialog object is destroyed, which ends the wait below.
        QPointer<PremiumDialog> shown(dialog);
        dialog->reject();
        // Pumps events and delivers deferred deletions until the dialog is gone, so the next
        // iteration's findChild cannot return it again.
        while (shown) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        state.ResumeTiming();
    }
}

// "Ver resumo" (or a double-click) on a client with 50 members of its own, 3 nested.
void BM_ClientSummaryOpen(benchmark::State& state) {
    // Each benchmark builds its own signed-in shell, outside the timed loop.
    SummaryBench bench;
    if (bench.clients() == nullptr) {
        state.SkipWithError("the clients list was not read");
        return;
    }
    measureOpen(state, bench, [&] {
        // Runs the row action "details" on row 0, the one client, without awaiting it; measureOpen
        // waits for the dialog instead.
        detached(bench.clients()->runRowAction(QStringLiteral("details"), 0),
                 QStringLiteral("bench"));
    });
}

// The reference: the details dialog of a list row of six members, in the same window.
void BM_RecordDetailsOpen(benchmark::State& state) {
    SummaryBench bench;
    if (bench.clients() == nullptr) {
        state.SkipWithError("the clients list was not read");
        return;
    }
    measureOpen(state, bench, [&] {
        // The generic details dialog for the payment record, opened the same way and measured the
        // same way.
        detached(bench.workspace->details(paymentRecord()), QStringLiteral("bench"));
    });
}

} // namespace

// A fixed 20 iterations in each of 3 repetitions, with every repetition reported rather than only
// aggregates.
BENCHMARK(BM_ClientSummaryOpen)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(BM_RecordDetailsOpen)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
