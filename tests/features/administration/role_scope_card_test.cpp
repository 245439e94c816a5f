/*
 * Exercises the role scope editor card and the grouped key vocabulary it draws its chips from,
 * driving the card through a fake workspace host whose fake repository answers, holds or fails the
 * `/role-scopes` reads and writes. The fixture builds the card lazily on the host's window, and
 * the card only reads once it is shown. After the read, each role button shows that role's
 * grantable keys as checkable chips, grouped in vocabulary order. Saving sends PUT and reset sends
 * DELETE for the selected role, then the card reads the list again before reporting, with both the
 * card and the shell marked busy meanwhile.
 */
#include "theme/app_theme.h"
#include "theme/fluent_design.h"
#include "kit/failure_notice.h"
#include "kit/result_dialog.h"
#include "features/administration/domain/role_scope_groups.h"
#include "features/administration/presentation/role_scope_card.h"
#include "features/credit/presentation/stage_actions_support.h"
#include "support/fake_workspace_host.h"
#include "support/screenshots.h"
#include "support/widget_waits.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSet>

#include <gtest/gtest.h>

using namespace credit_dialogs;

namespace {

// Path of the one read the card makes; `getCount(kScopes)` counts how many times it was read, so 1
// means no reload happened and 2 means exactly one.
const QString kScopes = QStringLiteral("/role-scopes");
// Text the card must show in place of the transport's message whenever a read failure is taken as
// a back end lacking these endpoints.
const QString kMissing = QStringLiteral(
    "O servidor ainda não tem esta funcionalidade. Publique a versão nova do backend.");

// The operator has a manager's scope with a key of no chip ("custom-key") and a grantable key
// outside the vocabulary; the analyst uses its default; the guarantor may be granted nothing the
// card knows.
Json threeScopes() {
    // The operator must stay first: later tests edit `saved[0]` and `reset[0]`, and erase index 0
    // to drop it. The guarantor entry has no "custom" field at all.
    return Json::array(
        {{{"role", "operator"},
          {"routes", Json::array({"simulator", "clients", "custom-key", "home:overdue"})},
          {"grantable", Json::array({"simulator", "clients", "businesses", "home:overdue",
                                     "home:ageing", "not-in-list"})},
          {"custom", true}},
         {{"role", "analyst"},
          {"routes", Json::array({"risk-scores"})},
          {"grantable", Json::array({"risk-scores", "audit", "report-bm"})},
          {"custom", false}},
         {{"role", "guarantor"},
          {"routes", Json::array()},
          {"grantable", Json::array({"x-unknown"})}}});
}

// The host owns the window and the repository; the card is parented to the window, so tests that
// delete it by hand must also null `card` so the next `open()` builds a new one.
class RoleScopeCardTest : public ::testing::Test {
protected:
    QWidget* window() const { return host.window.get(); }
    FakeRepository& repo() { return host.repository; }

    // Builds the card only when `card` is null, so calling this again just shows the existing card
    // again; showing it is what starts its first read.
    RoleScopeCard* open() {
        if (card == nullptr) {
            card = new RoleScopeCard(host, window());
        }
        window()->resize(900, 1000);
        card->resize(900, 1000);
        window()->show();
        card->show();
        return card;
    }
    // The reply is queued before the card is shown so that its first read receives it; returns
    // once the card holds parsed scopes.
    RoleScopeCard* openLoaded(Json scopes = threeScopes()) {
        repo().reply(kScopes, std::move(scopes));
        open();
        EXPECT_TRUE(waitUntil([this] { return card->scopes().has_value(); }));
        return card;
    }
    // Looks the widget up by object name among all of the card's descendants, giving null when no
    // such widget exists.
    template <typename W = QWidget> W* part(const QString& name) const {
        return card->findChild<W*>(name);
    }
    QAbstractButton* chip(const QString& key) const {
        return part<QAbstractButton>(QStringLiteral("role-scope-chip-") + key);
    }
    QAbstractButton* roleButton(const char* name) const {
        return part<QAbstractButton>(QStringLiteral("role-scope-role-") + QLatin1String(name));
    }
    // `isVisibleTo(card)` judges visibility relative to the card, so a panel hidden by any
    // ancestor inside the card counts as not shown.
    bool shown(const QString& name) const {
        QWidget* widget = part(name);
        return widget != nullptr && widget->isVisibleTo(card);
    }
    QString text(const QString& name) const {
        auto* label = part<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    // The titles of the groups shown, in order.
    QStringList groupsShown() const {
        QStringList titles;
        // Group widgets are named by their position in the vocabulary, so index `g` pairs each
        // group frame with its title label.
        for (int g = 0; g < roleScopeGroups().size(); ++g) {
            if (shown(QStringLiteral("role-scope-group-%1").arg(g))) {
                titles.append(text(QStringLiteral("role-scope-group-title-%1").arg(g)));
            }
        }
        return titles;
    }
    // The keys whose chip is shown.
    QStringList chipsShown() const {
        QStringList keys;
        for (const RoleScopeGroup& group : roleScopeGroups()) {
            for (const RoleScopeChip& entry : group.chips) {
                // Dereferences the chip without a check, so it relies on the card building a chip
                // widget for every vocabulary key, shown or hidden.
                if (chip(entry.key)->isVisibleTo(card)) {
                    keys.append(entry.key);
                }
            }
        }
        return keys;
    }
    // Keeps every call that is not a GET, i.e. the PUT and DELETE writes.
    QList<FakeRepository::Call> writes() const {
        QList<FakeRepository::Call> out;
        for (const FakeRepository::Call& call : host.repository.calls) {
            if (call.method != QLatin1String("GET")) {
                out.append(call);
            }
        }
        return out;
    }
    // Clicks once the card's layouts have caught up with what it shows, as they have by the time
    // a person sees it.
    void press(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        // Flushing posted layout requests several times lets nested layouts, which post fresh
        // requests as their children settle, reach their final geometry before the click lands.
        for (int pass = 0; pass < 8; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Dereferences the save button directly, so it must only be called once the card has built its
    // editor.
    bool saveEnabled() const { return part<QAbstractButton>("role-scope-save")->isEnabled(); }

    FakeWorkspaceHost host;
    RoleScopeCard* card = nullptr;
};

} // namespace

TEST(RoleScopeGroups, NineGroupsOfFortyFiveDistinctKeysInOrder) {
    const QList<RoleScopeGroup>& groups = roleScopeGroups();
    ASSERT_EQ(groups.size(), 9);
    QStringList titles;
    QSet<QString> keys;
    int count = 0;
    for (const RoleScopeGroup& group : groups) {
        titles.append(group.title);
        for (const RoleScopeChip& entry : group.chips) {
            keys.insert(entry.key);
            ++count;
        }
    }
    EXPECT_EQ(count, 45);
    EXPECT_EQ(keys.size(), 45);
    EXPECT_EQ(titles, (QStringList{"Início: indicadores", "Início: painéis", "Geral",
                                   "Carteira e cobranças", "Etapas do crédito", "Clientes",
                                   "Relatórios", "Risco e controlo", "Parametrização"}));
    EXPECT_EQ(groups.first().chips.first(),
              (RoleScopeChip{"home:disbursed", QStringLiteral("Créditos concedidos")}));
    EXPECT_EQ(groups.at(0).chips.last().key, QStringLiteral("home:pending-requests"));
    EXPECT_EQ(groups.at(1).chips.size(), 10);
    EXPECT_EQ(groups.at(1).chips.first(),
              (RoleScopeChip{"home:projection", QStringLiteral("Projecção pendente e paga")}));
    EXPECT_EQ(groups.at(6).chips.at(3), (RoleScopeChip{"report-bm", "Carta para BM"}));
    EXPECT_EQ(groups.last().chips, (QList<RoleScopeChip>{{"products", "Produtos de crédito"}}));
}

// Edited and saved lists count as changed only when they differ as sets; toggling appends a key at
// the end, removes it, or returns the list unchanged, and leaves keys outside the vocabulary in
// place.
TEST(RoleScopeGroups, ChangesAreSetDifferencesAndTogglesKeepTheRest) {
    struct Case {
        QStringList edited;
        QStringList saved;
        bool changed;
    };
    const Case cases[] = {
        {{}, {}, false},           {{"a", "b"}, {"b", "a"}, false}, // order is no change
        {{"a"}, {"a", "b"}, true}, {{"a", "b"}, {"a"}, true},       {{"a", "c"}, {"a", "b"}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(routeSetChanged(c.edited, c.saved), c.changed)
            << c.edited.join(',').toStdString();
    }
    const QStringList saved{"x-unknown", "clients"};
    EXPECT_EQ(toggledRoute(saved, "simulator", true),
              (QStringList{"x-unknown", "clients", "simulator"}));
    // Turning on a key already present adds no duplicate.
    EXPECT_EQ(toggledRoute(saved, "clients", true), saved);
    EXPECT_EQ(toggledRoute(saved, "clients", false), QStringList{"x-unknown"});
    // On then off restores the original list, order included.
    EXPECT_EQ(toggledRoute(toggledRoute(saved, "audit", true), "audit", false), saved);
}

TEST_F(RoleScopeCardTest, ReadsWhenFirstShownThenShowsTheGrantableChipsByGroup) {
    repo().reply(kScopes, threeScopes());
    // Holding reads leaves the GET pending, so the loading panel can be checked before any reply
    // arrives.
    repo().holdReads(true);
    card = new RoleScopeCard(host, window());
    // Constructing the card alone issues no request; the read waits for the first show.
    EXPECT_TRUE(repo().calls.isEmpty());
    open();
    ASSERT_TRUE(waitUntil([this] { return repo().heldCount() == 1; }));
    EXPECT_EQ(repo().heldPath(0), kScopes);
    EXPECT_TRUE(shown("role-scope-loading"));
    EXPECT_FALSE(shown("role-scope-editor"));
    EXPECT_EQ(text("role-scope-title"), QStringLiteral("Escopo dos perfis"));
    repo().holdReads(false);
    repo().releaseAll();
    ASSERT_TRUE(waitUntil([this] { return card->scopes().has_value(); }));

    EXPECT_FALSE(shown("role-scope-loading"));
    EXPECT_TRUE(shown("role-scope-editor"));
    // With nothing picked yet, the first role in the reply is selected.
    EXPECT_EQ(card->role(), WorkspaceRole::operator_);
    for (const char* name : {"operator", "analyst", "guarantor"}) {
        ASSERT_NE(roleButton(name), nullptr) << name;
        EXPECT_EQ(roleButton(name)->isChecked(), QLatin1String(name) == "operator") << name;
    }
    EXPECT_EQ(roleButton("analyst")->text(), QStringLiteral("Avalista"));
    EXPECT_EQ(text("role-scope-line"), QStringLiteral("Escopo definido pelo gestor."));
    // Only groups that hold at least one of the operator's grantable vocabulary keys appear;
    // "not-in-list" belongs to no group and so adds none.
    EXPECT_EQ(groupsShown(),
              (QStringList{"Início: indicadores", "Início: painéis", "Geral", "Clientes"}));
    // Grantable keys only, in the list's order; "not-in-list" never gets a chip.
    EXPECT_EQ(chipsShown(),
              (QStringList{"home:overdue", "home:ageing", "simulator", "clients", "businesses"}));
    EXPECT_TRUE(chip("home:overdue")->isChecked());
    EXPECT_TRUE(chip("clients")->isChecked());
    EXPECT_FALSE(chip("businesses")->isChecked());
    EXPECT_EQ(chip("businesses")->text(), QStringLiteral("Empresas"));
    // The edited list starts as the server's routes in server order, keeping "custom-key" even
    // though no chip controls it.
    EXPECT_EQ(card->edited(), (QStringList{"simulator", "clients", "custom-key", "home:overdue"}));
    EXPECT_FALSE(saveEnabled());
    // The reset button appears because the operator's entry has "custom" set to true.
    EXPECT_TRUE(shown("role-scope-reset"));

    // The analyst uses its default: no "Repor padrão"; its own chips.
    press(roleButton("analyst"));
    EXPECT_EQ(card->role(), WorkspaceRole::analyst);
    EXPECT_TRUE(roleButton("analyst")->isChecked());
    EXPECT_FALSE(roleButton("operator")->isChecked());
    EXPECT_EQ(text("role-scope-line"), QStringLiteral("A usar o escopo padrão do Tolvenar."));
    EXPECT_EQ(groupsShown(), (QStringList{"Relatórios", "Risco e controlo"}));
    // Chips follow the vocabulary's order, not the grantable list's: the analyst's grantable list
    // runs risk-scores, audit, report-bm, but the chips appear as report-bm, risk-scores, audit.
    EXPECT_EQ(chipsShown(), (QStringList{"report-bm", "risk-scores", "audit"}));
    EXPECT_FALSE(shown("role-scope-reset"));
    EXPECT_EQ(card->edited(), QStringList{"risk-scores"});

    // Nothing the card knows is grantable to the guarantor: no group, nothing to save.
    press(roleButton("guarantor"));
    EXPECT_TRUE(shown("role-scope-editor"));
    // The guarantor's only grantable key, "x-unknown", has no chip, so every group is hidden while
    // the save button stays visible and disabled.
    EXPECT_TRUE(groupsShown().isEmpty());
    EXPECT_TRUE(shown("role-scope-save"));
    EXPECT_FALSE(saveEnabled());
    // Switching roles reuses the scopes already read; there is still only the first GET.
    EXPECT_EQ(repo().getCount(kScopes), 1);
}

// Covers the change flag through chip toggles, and checks that switching roles throws away unsaved
// edits.
TEST_F(RoleScopeCardTest, ChipsEditTheSetAndPickingARoleDropsUnsavedEdits) {
    openLoaded();
    press(chip("businesses"));
    EXPECT_TRUE(chip("businesses")->isChecked());
    EXPECT_TRUE(card->changed());
    EXPECT_TRUE(saveEnabled());
    press(chip("businesses"));
    EXPECT_FALSE(card->changed());
    EXPECT_FALSE(saveEnabled());

    // Off and on again moves the key to the end: the same set, so still no change.
    press(chip("clients"));
    EXPECT_TRUE(saveEnabled());
    press(chip("clients"));
    // After clients goes off and on, the list reads simulator, custom-key, home:overdue, clients:
    // the same set as saved, so save turns disabled again.
    EXPECT_EQ(card->edited(), (QStringList{"simulator", "custom-key", "home:overdue", "clients"}));
    EXPECT_FALSE(saveEnabled());

    press(chip("home:ageing"));
    EXPECT_TRUE(saveEnabled());
    press(roleButton("analyst"));
    press(roleButton("operator"));
    // Coming back to the operator rebuilds the edited list from the saved scopes, so the
    // home:ageing edit is gone.
    EXPECT_EQ(card->edited(), (QStringList{"simulator", "clients", "custom-key", "home:overdue"}));
    EXPECT_FALSE(chip("home:ageing")->isChecked());
    EXPECT_FALSE(saveEnabled());
    EXPECT_TRUE(writes().isEmpty());
}

// The write keeps the keys without a chip, runs behind the card's and the shell's flag, reloads
// and only then reports; the role stays and the button is disabled again.
TEST_F(RoleScopeCardTest, SaveSendsTheWholeSetReloadsAndReports) {
    openLoaded();
    // Clients off, then businesses and home:ageing on, gives simulator, custom-key, home:overdue,
    // businesses, home:ageing, the list `routes` expects.
    press(chip("clients"));
    press(chip("businesses"));
    press(chip("home:ageing"));
    // The reload after the PUT returns the saved list, as a server would after storing it.
    Json saved = threeScopes();
    const QStringList routes{"simulator", "custom-key", "home:overdue", "businesses",
                             "home:ageing"};
    saved[0]["routes"] = Json::array();
    for (const QString& key : routes) {
        saved[0]["routes"].push_back(ss(key));
    }
    repo().reply(kScopes, saved);
    // Holding reads lets the PUT complete while the reload after it stays pending, which is the
    // busy window checked below.
    repo().holdReads(true);
    press(part<QAbstractButton>("role-scope-save"));

    ASSERT_TRUE(waitUntil([this] { return repo().heldCount() == 1; }));
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes().first().method, QStringLiteral("PUT"));
    EXPECT_EQ(writes().first().path, QStringLiteral("/role-scopes/operator"));
    // The body carries only the routes, with the chipless "custom-key" kept.
    EXPECT_EQ(writes().first().body, (Json{{"routes", saved[0]["routes"]}}));
    // While the reload runs, nothing of the card can be used and the shell holds its writes.
    EXPECT_TRUE(card->busy());
    EXPECT_TRUE(host.busy());
    EXPECT_FALSE(saveEnabled());
    EXPECT_FALSE(chip("businesses")->isEnabled());
    EXPECT_FALSE(roleButton("analyst")->isEnabled());
    EXPECT_FALSE(part<QAbstractButton>("role-scope-reset")->isEnabled());
    // Saving again while busy sends no second write, and no report appears before the reload
    // returns.
    runSync(card->save());
    EXPECT_EQ(writes().size(), 1);
    EXPECT_TRUE(window()->findChildren<ResultDialog*>().isEmpty());

    repo().holdReads(false);
    repo().releaseAll();
    // The success report names the role and only appears once the held reload is released.
    EXPECT_EQ(outcome(window()),
              (Outcome{QStringLiteral("Escopo guardado"),
                       QStringLiteral("O perfil Operador passa a ver estes menus na próxima vez "
                                      "que abrir o Tolvenar.")}));
    ASSERT_TRUE(waitUntil([this] { return !card->busy(); }));
    EXPECT_FALSE(host.busy());
    EXPECT_EQ(card->role(), WorkspaceRole::operator_);
    // The edited list now comes from the reloaded scopes, so save is disabled again.
    EXPECT_EQ(card->edited(), routes);
    EXPECT_FALSE(saveEnabled());
    EXPECT_TRUE(roleButton("analyst")->isEnabled());
}

TEST_F(RoleScopeCardTest, AnotherRolesSaveNamesItsRoleAndKeepsItSelected) {
    openLoaded();
    press(roleButton("analyst"));
    press(chip("audit"));
    press(part<QAbstractButton>("role-scope-save"));
    EXPECT_EQ(outcome(window()).message,
              QStringLiteral("O perfil Avalista passa a ver estes menus na próxima vez que abrir "
                             "o Tolvenar."));
    ASSERT_TRUE(waitUntil([this] { return !card->busy(); }));
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes().first().path, QStringLiteral("/role-scopes/analyst"));
    // Turning audit on appends it after the analyst's saved "risk-scores".
    EXPECT_EQ(writes().first().body, (Json{{"routes", Json::array({"risk-scores", "audit"})}}));
    // One read when opened plus one reload after the save.
    EXPECT_EQ(repo().getCount(kScopes), 2);
    EXPECT_EQ(card->role(), WorkspaceRole::analyst);
    EXPECT_TRUE(roleButton("analyst")->isChecked());
}

// A refused save shows the failure; the edits and the role stay, and nothing is read again.
TEST_F(RoleScopeCardTest, ARefusedSaveKeepsTheEdits) {
    openLoaded();
    repo().failWrite(QStringLiteral("/role-scopes/operator"),
                     QStringLiteral("Não possui permissão para realizar esta operação."), 403);
    press(chip("businesses"));
    press(part<QAbstractButton>("role-scope-save"));
    ResultDialog* dialog = waitForVisible<ResultDialog>(window());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->kind(), FeedbackKind::error);
    EXPECT_EQ(outcome(window()),
              (Outcome{QStringLiteral("Operação não confirmada"),
                       QStringLiteral("Não possui permissão para realizar esta operação.")}));
    ASSERT_TRUE(waitUntil([this] { return !card->busy(); }));
    EXPECT_FALSE(host.busy());
    // A refused write triggers no reload: the scopes were read only once.
    EXPECT_EQ(repo().getCount(kScopes), 1);
    EXPECT_TRUE(card->edited().contains(QStringLiteral("businesses")));
    // Save stays enabled because the pending edit is still there.
    EXPECT_TRUE(saveEnabled());
    EXPECT_EQ(card->role(), WorkspaceRole::operator_);
}

// The scope is saved but cannot be read back: the save is reported as done, and the card shows
// the failed read with its retry.
TEST_F(RoleScopeCardTest, AFailedReloadAfterASaveIsTheCardsErrorNotTheSaves) {
    openLoaded();
    press(chip("businesses"));
    // Only the read of the list fails; the PUT to the role's path still succeeds, so the save is
    // reported and the failure lands on the reload.
    repo().fail(kScopes, QStringLiteral("Sem ligação ao servidor."));
    press(part<QAbstractButton>("role-scope-save"));
    EXPECT_EQ(outcome(window()).title, QStringLiteral("Escopo guardado"));
    ASSERT_TRUE(waitUntil([this] { return !card->busy(); }));
    EXPECT_TRUE(shown("role-scope-failure"));
    EXPECT_FALSE(shown("role-scope-editor"));
    EXPECT_EQ(text("role-scope-failure-text"), QStringLiteral("Sem ligação ao servidor."));
}

// The card goes while its save reads the scopes back: the reload ends quietly, no dialog opens
// and the shell's flag is cleared.
TEST_F(RoleScopeCardTest, ACardGoneDuringItsSaveLeavesTheShellFree) {
    openLoaded();
    press(chip("businesses"));
    repo().holdReads(true);
    press(part<QAbstractButton>("role-scope-save"));
    ASSERT_TRUE(waitUntil([this] { return repo().heldCount() == 1; }));
    EXPECT_TRUE(host.busy());
    // The card is destroyed while its reload is held, so the reload's result arrives with no card
    // to deliver it to.
    delete card;
    card = nullptr;
    repo().holdReads(false);
    repo().releaseAll();
    // The shell's busy flag must still clear once the released reload finishes.
    EXPECT_TRUE(waitUntil([this] { return !host.busy(); }));
    EXPECT_EQ(writes().size(), 1);
    EXPECT_TRUE(window()->findChildren<ResultDialog*>().isEmpty());
}

TEST_F(RoleScopeCardTest, ResetAsksFirstThenDeletesAndReloadsWithoutASuccessDialog) {
    openLoaded();
    // The confirmation answer selects a button by its index: 0 is "Cancelar", which must leave the
    // scopes alone.
    press(part<QAbstractButton>("role-scope-reset"));
    answerAlert(window(), QStringLiteral("Repor escopo padrão?"),
                QStringLiteral("O perfil Operador volta a ver os menus definidos pelo Tolvenar."),
                {QStringLiteral("Cancelar"), QStringLiteral("Repor")}, 0);
    ASSERT_TRUE(
        waitUntil([this] { return window()->findChildren<AppleAlertDialog*>().isEmpty(); }));
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_FALSE(card->busy());

    Json reset = threeScopes();
    reset[0]["routes"] = Json::array({"simulator", "clients"});
    // The reload after the reset reports the server default: two routes and "custom" false.
    reset[0]["custom"] = false;
    repo().reply(kScopes, reset);
    press(part<QAbstractButton>("role-scope-reset"));
    answerAlert(window(), QStringLiteral("Repor escopo padrão?"),
                QStringLiteral("O perfil Operador volta a ver os menus definidos pelo Tolvenar."),
                {QStringLiteral("Cancelar"), QStringLiteral("Repor")}, 1);
    ASSERT_TRUE(waitUntil([this] { return repo().getCount(kScopes) == 2 && !card->busy(); }));
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes().first().method, QStringLiteral("DELETE"));
    EXPECT_EQ(writes().first().path, QStringLiteral("/role-scopes/operator"));
    // The DELETE carries an empty object as its body.
    EXPECT_EQ(writes().first().body, Json::object());
    // A successful reset opens no result dialog; the reloaded view is its only feedback.
    EXPECT_TRUE(window()->findChildren<ResultDialog*>().isEmpty());
    EXPECT_EQ(text("role-scope-line"), QStringLiteral("A usar o escopo padrão do Tolvenar."));
    EXPECT_FALSE(shown("role-scope-reset"));
    // The edited list is now the server's default list, and the reset button is hidden since the
    // entry is no longer custom.
    EXPECT_EQ(card->edited(), (QStringList{"simulator", "clients"}));
}

TEST_F(RoleScopeCardTest, AFailedResetIsShownAndClearsTheFlag) {
    openLoaded();
    repo().failWrite(QStringLiteral("/role-scopes/operator"), QStringLiteral("Erro interno."), 500);
    press(part<QAbstractButton>("role-scope-reset"));
    answerAlert(window(), QStringLiteral("Repor escopo padrão?"),
                QStringLiteral("O perfil Operador volta a ver os menus definidos pelo Tolvenar."),
                {QStringLiteral("Cancelar"), QStringLiteral("Repor")}, 1);
    EXPECT_EQ(outcome(window()), (Outcome{QStringLiteral("Operação não confirmada"),
                                          QStringLiteral("Erro interno.")}));
    ASSERT_TRUE(waitUntil([this] { return !card->busy(); }));
    EXPECT_FALSE(host.busy());
    // A failed DELETE triggers no reload, and the reset button stays for another attempt.
    EXPECT_EQ(repo().getCount(kScopes), 1);
    EXPECT_TRUE(shown("role-scope-reset"));
}

// A back end without the endpoints answers 404, which the transport words for the user without
// the status; a text naming "404" or "not found" says the same. Any other failure shows itself.
TEST_F(RoleScopeCardTest, AFailedReadSaysWhatFailedAndOffersARetry) {
    struct Case {
        const char* message;
        int status;
        bool missing;
    };
    // A 404 status, a text with "Not Found" at status 0, and a text with "404" at status 500 all
    // map to the missing-endpoint text; the last two are shown exactly as they arrived.
    const Case cases[] = {
        {"O registo solicitado não foi encontrado ou já não está disponível.", 404, true},
        {"Cannot GET /role-scopes: Not Found", 0, true},
        {"Erro 404", 500, true},
        {"Sem ligação ao servidor.", 0, false},
        {"<b>Falhou</b>", 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        repo().fail(kScopes, QString::fromUtf8(c.message), c.status);
        open();
        ASSERT_TRUE(waitUntil([this] { return card->error().has_value(); }));
        EXPECT_TRUE(shown("role-scope-failure"));
        EXPECT_FALSE(shown("role-scope-loading"));
        EXPECT_FALSE(shown("role-scope-editor"));
        auto* message = part<QLabel>("role-scope-failure-text");
        // Plain text format keeps "<b>Falhou</b>" from being rendered as markup.
        EXPECT_EQ(message->textFormat(), Qt::PlainText);
        EXPECT_EQ(message->text(), c.missing ? kMissing : QString::fromUtf8(c.message));
        auto* retry = part<QAbstractButton>("role-scope-retry");
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(retry->text(), QStringLiteral("Tentar novamente"));
        // Each case needs a new card, because only a card's first show triggers its read.
        delete card;
        card = nullptr;
    }

    // The last case's failure is still set, so the new card fails again; the reply queued next is
    // what the retry receives.
    open();
    ASSERT_TRUE(waitUntil([this] { return card->error().has_value(); }));
    repo().reply(kScopes, threeScopes());
    press(part<QAbstractButton>("role-scope-retry"));
    ASSERT_TRUE(waitUntil([this] { return card->scopes().has_value(); }));
    EXPECT_FALSE(card->error().has_value());
    EXPECT_FALSE(shown("role-scope-failure"));
    EXPECT_TRUE(shown("role-scope-editor"));
}

TEST_F(RoleScopeCardTest, WithoutAScopeForTheOperatorOnlyTheNoticeShows) {
    Json scopes = threeScopes();
    // Removes the operator, the first entry, leaving only the analyst and the guarantor.
    scopes.erase(0);
    openLoaded(scopes);
    EXPECT_TRUE(shown("role-scope-none"));
    EXPECT_EQ(text("role-scope-none"), QStringLiteral("Não há perfis com escopo configurável."));
    EXPECT_FALSE(shown("role-scope-editor"));
    EXPECT_FALSE(roleButton("analyst")->isVisibleTo(card));
    // With no role selected there is no current scope and nothing counts as changed.
    EXPECT_EQ(card->current(), nullptr);
    EXPECT_FALSE(card->changed());
}

TEST_F(RoleScopeCardTest, Screenshot) {
    openLoaded();
    // Toggling a chip first means the screenshots show an enabled save button.
    press(chip("businesses"));
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        // Lets the new theme's style and repaint events run before the surface is grabbed.
        pumpEvents(30);
        EXPECT_TRUE(card->findChild<FluentSurface*>()->grab().save(
            screenshotPath(QStringLiteral("role_scope_card_%1.png")
                               .arg(brightness == Brightness::Dark ? QStringLiteral("dark")
                                                                   : QStringLiteral("light")))));
    }
    // Resets the theme to light so the tests that follow are not left in the dark theme.
    applyAppTheme(appTheme(Brightness::Light));
}
