/*
 * Unit-tests InstitutionSettingsController with a FakeRepository that answers scripted paths and
 * records each call. A PreferencesSettingsStore over an in-memory map holds the appearance cache,
 * the remembered category and the operation history. make wires each controller to these fakes and
 * counts its changed notifications. loaded() performs a load, then clears the call log and the
 * counter so assertions see only later effects. One test pins the clock, and TearDown resets it.
 */
#include "features/settings/application/settings_controller.h"

#include "core/domain/clock.h"
#include "core/domain/failures.h"
#include "services/files/export_file.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "features/settings/settings_module.h"
#include "settings_controller_support.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_repository.h"
#include "support/memory_key_value_store.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// Replies scripted on this bare path also answer the paged requests, which the offset test relies
// on.
const QString kSettingsPath = QStringLiteral("/organization-settings");
// The exact target of the first page request, compared against recorded calls.
const QString kFirstPage = QStringLiteral("/organization-settings?limit=100&offset=0");
// Every kind of load failure ends in this one message.
const QString kLoadError = QStringLiteral("Não foi possível ler as definições locais. Tente "
                                          "novamente; os dados guardados não foram substituídos.");

using Controller = InstitutionSettingsController;

class SettingsControllerTest : public ::testing::Test {
protected:
    // Without the reset, a pinned clock would leak into the audit times of later tests.
    void TearDown() override { Clock::reset(); }

    // By default the controller uses the fixture's repository and store, and the empty
    // organisation name leaves the default names in place.
    std::unique_ptr<Controller> make(const QString& organization = {},
                                     SettingsLocalStore* withStore = nullptr,
                                     Repository* withRepository = nullptr) {
        // org-1 reappears in the store keys the tests read, such as the category and history keys.
        // The second argument is the actor written into audit entries.
        auto controller = std::make_unique<Controller>(
            QStringLiteral("org-1"), QStringLiteral("Ana Gestora"), organization,
            withRepository ? *withRepository : repository, withStore ? withStore : &store);
        // The lambda captures the fixture, which outlives every controller a test makes.
        QObject::connect(controller.get(), &Notifier::changed, [this] { ++notifications; });
        return controller;
    }

    // A controller loaded from a back end holding `settings` (defaults when not given).
    std::unique_ptr<Controller> loaded(const Json& settings = defaultSettings()) {
        repository.reply(kSettingsPath, backendRows(settings));
        auto controller = make();
        runSync(controller->load());
        EXPECT_FALSE(controller->error().has_value());
        // Resetting the calls and the counter here means each assertion counts only what the
        // test's own steps caused.
        repository.calls.clear();
        notifications = 0;
        return controller;
    }

    // Every non-GET call; in practice these are the batch posts.
    QList<FakeRepository::Call> writes() const {
        QList<FakeRepository::Call> found;
        for (const auto& call : repository.calls) {
            if (call.method != QLatin1String("GET")) {
                found.append(call);
            }
        }
        return found;
    }

    // Gives nullopt both when the cache was never written and when its text does not parse.
    std::optional<Json> cached() const {
        const auto it = memory.values.constFind(QStringLiteral("appearance.cache.v1"));
        if (it == memory.values.constEnd()) {
            return std::nullopt;
        }
        return parseJson(it->toUtf8());
    }

    // memory is declared before store because store is built on it. The tests read the store's
    // writes back from memory.values.
    FakeRepository repository;
    MemoryKeyValueStore memory;
    PreferencesSettingsStore store{memory};
    int notifications = 0;
};

// ---- construction and organisation name ----

TEST_F(SettingsControllerTest, NewControllerFillsTheOrganisationNameIntoBothMaps) {
    // The organisation name is trimmed into three fields of both maps. Empty or blank names keep
    // the defaults, including an empty account holder. A fresh controller reports loading, the
    // institution category, revision 0 and no unsaved change.
    struct Case {
        QString organization;
        Json tradeName, legalName, accountHolder;
    };
    const Case cases[] = {
        {QStringLiteral("Banco Exemplo"), "Banco Exemplo", "Banco Exemplo", "Banco Exemplo"},
        {QStringLiteral("  Banco Exemplo "), "Banco Exemplo", "Banco Exemplo", "Banco Exemplo"},
        {QString(), "Minha instituição", "Minha Instituição, Lda.", ""},
        {QStringLiteral("   "), "Minha instituição", "Minha Instituição, Lda.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.organization.toStdString());
        const auto controller = make(c.organization);
        // Both maps are checked, so the name alone cannot make a new controller dirty.
        for (const Json* map : {&controller->saved(), &controller->workingCopy()}) {
            EXPECT_EQ((*map)["tradeName"], c.tradeName);
            EXPECT_EQ((*map)["legalName"], c.legalName);
            EXPECT_EQ((*map)["accountHolder"], c.accountHolder);
        }
        EXPECT_TRUE(controller->loading());
        EXPECT_FALSE(controller->saving());
        EXPECT_EQ(controller->category(), QStringLiteral("institution"));
        EXPECT_EQ(controller->revision(), 0);
        EXPECT_FALSE(controller->dirty());
    }
}

// The module function passes actor, scope and repository through; the repository is compared by
// address.
TEST_F(SettingsControllerTest, ModuleFunctionBuildsAControllerForTheUser) {
    const auto controller = institutionSettingsController(
        QStringLiteral("Gestor"), QStringLiteral("Banco Exemplo"), repository, QStringLiteral("x"));
    EXPECT_EQ(controller->actor(), QStringLiteral("Gestor"));
    EXPECT_EQ(controller->scope(), QStringLiteral("x"));
    EXPECT_EQ(&controller->repository(), &repository);
    EXPECT_EQ(controller->saved()["tradeName"], "Banco Exemplo");
}

// A blank name changes nothing and notifies nobody. After the user types a trade name, a real name
// updates the saved map and the untouched working fields, but the typed value stays pending. One
// notification covers the whole update.
TEST_F(SettingsControllerTest, OrganisationNameLaterRespectsWhatTheUserTyped) {
    auto controller = make();
    controller->applyOrganizationName(QStringLiteral("  "));
    EXPECT_EQ(notifications, 0);

    controller->set(QStringLiteral("tradeName"), "Casa Nova");
    notifications = 0;
    controller->applyOrganizationName(QStringLiteral(" Banco Exemplo "));
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(controller->saved()["tradeName"], "Banco Exemplo");
    EXPECT_EQ(controller->saved()["legalName"], "Banco Exemplo");
    EXPECT_EQ(controller->workingCopy()["tradeName"], "Casa Nova");
    EXPECT_EQ(controller->workingCopy()["legalName"], "Banco Exemplo");
    EXPECT_EQ(controller->workingCopy()["accountHolder"], "Banco Exemplo");

    // A trade name the institution saved stays in both copies: learning the organisation's name
    // is not an unsaved change.
    Json settings = defaultSettings();
    settings["tradeName"] = "Nome Antigo";
    controller = loaded(settings);
    controller->applyOrganizationName(QStringLiteral("Banco Novo"));
    EXPECT_EQ(controller->saved()["tradeName"], "Nome Antigo");
    EXPECT_EQ(controller->workingCopy()["tradeName"], "Nome Antigo");
    EXPECT_FALSE(controller->dirty());
}

// ---- load ----

TEST_F(SettingsControllerTest, LoadGathersImagesAndDropsUnknownKeys) {
    // The asset.logo row becomes assets.logo and the unknown radius row is dropped. Keys the back
    // end lacks keep their defaults. Three rows need only one page request. The load sends one
    // notification and writes the appearance cache from its result.
    const Json logo = imageRecord("logo.png", testLogo());
    // Unlike the bare list that loaded() scripts, this reply wraps the rows in a data object.
    repository.reply(kFirstPage, Json{{"data", Json::array({settingsRowOf("asset.logo", logo),
                                                            settingsRowOf("tradeName", "X"),
                                                            settingsRowOf("radius", 8)})}});
    auto controller = make();
    runSync(controller->load());

    EXPECT_EQ(repository.calls.size(), 1);
    EXPECT_EQ(repository.calls[0].path, kFirstPage);
    Json expected = defaultSettings();
    expected["tradeName"] = "X";
    expected["assets"]["logo"] = logo;
    EXPECT_EQ(controller->saved(), expected);
    EXPECT_EQ(controller->workingCopy(), expected);
    EXPECT_FALSE(controller->saved().contains("radius"));
    EXPECT_FALSE(controller->loading());
    EXPECT_FALSE(controller->error().has_value());
    EXPECT_EQ(notifications, 1);
    // The appearance cache follows what was loaded.
    ASSERT_TRUE(cached());
    EXPECT_EQ((*cached())["tradeName"], "X");
    EXPECT_EQ((*cached())["assets"]["logo"], logo);
}

// The late schema field and the last key fall on the second page, so skipping that request would
// leave them at their defaults.
TEST_F(SettingsControllerTest, LoadReadsEveryPage) {
    Json settings = defaultSettings();
    settings["tradeName"] = "Banco Exemplo";
    settings["language"] = "English";         // a field far down the schema
    settings["integrations"] = Json::array(); // the last key
    settings["assets"]["logo"] = imageRecord("logo.png", testLogo());
    const Json rows = backendRows(settings);
    // Guards the premise: with 100 rows or fewer there would be no second page.
    ASSERT_GT(rows.size(), 100u);
    Json first = Json::array(), second = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        (i < 100 ? first : second).push_back(rows[i]);
    }
    repository.reply(kFirstPage, first);
    repository.reply(QStringLiteral("/organization-settings?limit=100&offset=100"), second);

    auto controller = make();
    runSync(controller->load());
    ASSERT_FALSE(controller->error().has_value());
    EXPECT_EQ(repository.calls.size(), 2);
    EXPECT_EQ(controller->saved(), settings);
}

// When every page comes back identical, the controller stops after the second request instead of
// paging on. The changed first value shows the rows were applied. The 15-second limit bounds the
// wait.
TEST_F(SettingsControllerTest, LoadStopsWhenTheBackEndIgnoresTheOffset) {
    Json rows = backendRows(defaultSettings());
    rows[0]["value"] = "Repetida";
    repository.reply(kSettingsPath, rows); // the same rows for every page
    auto controller = make();
    runSync(controller->load(), std::chrono::seconds(15));
    EXPECT_EQ(repository.calls.size(), 2);
    EXPECT_FALSE(controller->error().has_value());
    EXPECT_EQ(controller->saved()["tradeName"], "Repetida");
}

// Every case ends with the same error, one notification, loading cleared and the institution
// category. A failed read, a non-list reply and a list holding a non-map all keep the defaults. In
// the broken-store case the fetched trade name is already applied.
TEST_F(SettingsControllerTest, LoadFailureKeepsWhatWasThereAndSetsTheError) {
    struct Case {
        const char* name;
        std::function<void(FakeRepository&)> script;
        bool brokenStore;
        Json tradeName; // what `saved` holds afterwards
    };
    const Case cases[] = {
        {"read fails",
         [](FakeRepository& r) { r.fail(kSettingsPath, QStringLiteral("Sem ligação"), 0); }, false,
         "Minha instituição"},
        {"not a list",
         [](FakeRepository& r) {
             r.reply(kSettingsPath, Json{{"rows", 1}});
         },
         false, "Minha instituição"},
        {"row not a map",
         [](FakeRepository& r) {
             r.reply(kSettingsPath, Json::array({settingsRowOf("tradeName", "X"), 7}));
         },
         false, "Minha instituição"},
        // The settings were read; only the remembered category could not be.
        {"category unreadable",
         [](FakeRepository& r) {
             r.reply(kSettingsPath, Json::array({settingsRowOf("tradeName", "X")}));
         },
         true, "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake per case stops one script from answering the next.
        FakeRepository backEnd;
        c.script(backEnd);
        BrokenSettingsStore broken;
        auto controller = make({}, c.brokenStore ? &broken : nullptr, &backEnd);
        notifications = 0;
        runSync(controller->load());
        EXPECT_EQ(controller->error(), std::optional<QString>(kLoadError));
        EXPECT_FALSE(controller->loading());
        EXPECT_EQ(notifications, 1);
        EXPECT_EQ(controller->saved()["tradeName"], c.tradeName);
        EXPECT_EQ(controller->category(), QStringLiteral("institution"));
    }
}

// The read is held so the controller can be destroyed mid-load. Once released, the pending load
// must finish without writing the cache for a controller that is gone.
TEST_F(SettingsControllerTest, ControllerClosedDuringALoadIsLeftAlone) {
    repository.reply(kSettingsPath, Json::array({settingsRowOf("tradeName", "X")}));
    repository.holdReads(true);
    auto controller = make();
    QCoro::Task<> loading = controller->load();
    // Shows the load had reached the repository before the controller was destroyed.
    ASSERT_EQ(repository.heldCount(), 1);
    controller.reset();
    repository.holdReads(false);
    repository.releaseAll();
    runSync(std::move(loading), std::chrono::seconds(15));
    EXPECT_FALSE(cached().has_value());
}

// A stored category applies only while rememberCategory is true and the value is a known category;
// otherwise institution is used. Selecting a category notifies once and writes it back only while
// remembering.
TEST_F(SettingsControllerTest, RememberedCategoryIsUsedOnlyWhenTheSettingsAskForIt) {
    struct Case {
        bool remember;
        QString stored;
        QString expected;
    };
    const Case cases[] = {
        {true, QStringLiteral("credit"), QStringLiteral("credit")},
        {true, QStringLiteral("nowhere"), QStringLiteral("institution")},
        {false, QStringLiteral("credit"), QStringLiteral("institution")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        memory.values.insert(QStringLiteral("institution.demo.v1.org-1.category"), c.stored);
        Json settings = defaultSettings();
        settings["rememberCategory"] = c.remember;
        const auto controller = loaded(settings);
        EXPECT_EQ(controller->category(), c.expected);

        // After the clear, any stored value must have come from selectCategory.
        memory.values.clear();
        controller->selectCategory(QStringLiteral("finance"));
        EXPECT_EQ(controller->category(), QStringLiteral("finance"));
        EXPECT_EQ(notifications, 1);
        // value() gives an empty string for an absent key, which is the outcome when nothing is
        // remembered.
        EXPECT_EQ(memory.values.value(QStringLiteral("institution.demo.v1.org-1.category")),
                  c.remember ? QStringLiteral("finance") : QString());
    }
    // A store that cannot remember does not disturb the selection.
    BrokenSettingsStore broken;
    auto controller = make({}, &broken);
    controller->selectCategory(QStringLiteral("data"));
    EXPECT_EQ(controller->category(), QStringLiteral("data"));
}

// ---- editing the working copy ----

TEST_F(SettingsControllerTest, EditingTheWorkingCopy) {
    auto controller = loaded();
    controller->set(QStringLiteral("email"), "info@banco.co.mz");
    controller->set(QStringLiteral("signer"), "Maria Tembe");
    controller->set(QStringLiteral("signerRole"), "Directora");
    EXPECT_EQ(notifications, 3);
    EXPECT_EQ(controller->revision(), 0);
    EXPECT_TRUE(controller->dirty());
    EXPECT_EQ(controller->changedKeys(), (QStringList{"email", "signer", "signerRole", "signers"}));
    // Every default signer carried the old name, so each takes both the new name and the new role.
    for (const Json& signer : controller->workingCopy()["signers"]) {
        EXPECT_EQ(signer["name"], "Maria Tembe");
        EXPECT_EQ(signer["position"], "Directora");
    }
    EXPECT_EQ(controller->saved()["signers"][0]["name"], "Gestor da instituição");

    // Only the signers that carried the old name are renamed.
    controller->updateWorkingCopy(
        [&](Json& working) { working["signers"][1]["name"] = "Outro Nome"; });
    controller->set(QStringLiteral("signer"), "Joana Sitoe");
    EXPECT_EQ(controller->workingCopy()["signers"][0]["name"], "Joana Sitoe");
    EXPECT_EQ(controller->workingCopy()["signers"][1]["name"], "Outro Nome");

    controller->discard();
    EXPECT_EQ(controller->revision(), 1);
    EXPECT_FALSE(controller->dirty());
    EXPECT_EQ(controller->workingCopy(), controller->saved());

    controller->set(QStringLiteral("primaryColor"), "#112233");
    controller->set(QStringLiteral("sidebarStyle"), "Gradiente");
    controller->set(QStringLiteral("tradeName"), "Fica");
    controller->updateWorkingCopy(
        [&](Json& working) { working["assets"]["logo"] = imageRecord("logo.png", testLogo()); });
    controller->restoreAppearance();
    EXPECT_EQ(controller->revision(), 2);
    EXPECT_EQ(controller->changedKeys(), (QStringList{"tradeName", "assets"}));
}

// validationErrors maps each failing key to its message. Here those are a blank trade name, a
// rejected e-mail, a year under 1900, a null phone, and a maximum below the minimum.
TEST_F(SettingsControllerTest, ValidationMessagesOfTheWorkingCopy) {
    auto controller = loaded();
    EXPECT_TRUE(controller->validationErrors().empty());
    controller->set(QStringLiteral("tradeName"), "   ");
    controller->set(QStringLiteral("email"), "geral");
    controller->set(QStringLiteral("founded"), 1850);
    controller->set(QStringLiteral("phone"), nullptr);
    controller->set(QStringLiteral("minimumCredit"), 1000);
    controller->set(QStringLiteral("maximumCredit"), 500);
    Json expected = Json::object();
    expected["tradeName"] = "Campo obrigatório.";
    expected["founded"] = "Mínimo: 1900.0.";
    expected["email"] = "E-mail inválido.";
    expected["phone"] = "Campo obrigatório.";
    expected["maximumCredit"] = "O máximo deve ser superior ao mínimo.";
    EXPECT_EQ(controller->validationErrors(), expected);

    // The credit limits are plain numbers: money notation reads as 0.
    controller->discard();
    controller->set(QStringLiteral("maximumCredit"), "1.500,00");
    EXPECT_EQ(controller->validationErrors(),
              (Json{{"maximumCredit", "O máximo deve ser superior ao mínimo."}}));
}

// ---- save ----

TEST_F(SettingsControllerTest, SaveRefusesWithoutSending) {
    // Nothing changed: no answer, and an earlier error stays.
    repository.fail(kSettingsPath, QStringLiteral("Sem ligação"));
    // After a failed load there is nothing to send: save returns false and the load error is not
    // replaced.
    auto controller = make();
    runSync(controller->load());
    EXPECT_FALSE(runSync(controller->save()));
    EXPECT_EQ(controller->error(), std::optional<QString>(kLoadError));

    controller = loaded();
    controller->set(QStringLiteral("email"), "geral");
    // An invalid field blocks the save with a general message. The two notifications come from set
    // and from the error.
    EXPECT_FALSE(runSync(controller->save()));
    EXPECT_EQ(controller->error(), std::optional<QString>(QStringLiteral(
                                       "Existem campos inválidos. Reveja os campos assinalados.")));
    EXPECT_EQ(notifications, 2);

    // Values the fields accept but the import check refuses.
    controller->discard();
    // None of the refused saves in this test sends a write, and the draft stays unsaved.
    controller->set(QStringLiteral("roles"), Json::array({"Operador"}));
    EXPECT_FALSE(runSync(controller->save()));
    EXPECT_EQ(controller->error(), std::optional<QString>(QStringLiteral("Perfis inválidos.")));

    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(controller->dirty());
    EXPECT_EQ(controller->saved(), defaultSettings());
}

// With the clock pinned, the audit id and time are predictable. The first save posts three
// batches, commits the working copy, bumps revision to 1 and rewrites the cache. A later save with
// nothing changed returns false.
TEST_F(SettingsControllerTest, SaveSendsTheChangesInBatchesAndRecordsTheAudit) {
    Clock::pin(QDateTime(QDate(2026, 9, 20), QTime(9, 42, 5, 123), Qt::LocalTime));
    auto controller = loaded();
    // Cleared so the cache read later is the save's own, and the history key is shown to be
    // absent.
    memory.values.clear();
    const Json logo = imageRecord("logo.png", testLogo());
    const Json stamp = imageRecord("carimbo.png", testStamp());
    controller->set(QStringLiteral("tradeName"), "Banco Exemplo");
    controller->updateWorkingCopy([&](Json& working) { working["assets"]["logo"] = logo; });
    controller->updateWorkingCopy([&](Json& working) { working["assets"]["stamp"] = stamp; });

    EXPECT_TRUE(runSync(controller->save()));

    const auto sent = writes();
    ASSERT_EQ(sent.size(), 3);
    for (const auto& call : sent) {
        EXPECT_EQ(call.method, QStringLiteral("POST"));
        EXPECT_EQ(call.path, kBatchPath);
    }
    EXPECT_EQ(sent[0].body, batchBody(Json::array({settingsRowOf("tradeName", "Banco Exemplo")})));
    EXPECT_EQ(sent[1].body, batchBody(Json::array({settingsRowOf("asset.logo", logo)})));
    EXPECT_EQ(sent[2].body, batchBody(Json::array({settingsRowOf("asset.stamp", stamp)})));

    EXPECT_FALSE(controller->saving());
    EXPECT_FALSE(controller->error().has_value());
    EXPECT_FALSE(controller->dirty());
    EXPECT_EQ(controller->revision(), 1);
    EXPECT_EQ(controller->saved()["tradeName"], "Banco Exemplo");
    EXPECT_EQ(controller->saved()["assets"]["stamp"], stamp);
    ASSERT_TRUE(cached());
    EXPECT_EQ((*cached())["assets"]["logo"], logo);
    EXPECT_EQ((*cached())["tradeName"], "Banco Exemplo");

    const QDateTime pinned = Clock::now();
    Json entry = Json::object();
    // The id is the pinned time in epoch milliseconds times 1000, written as a decimal string.
    entry["id"] = std::to_string(pinned.toMSecsSinceEpoch() * 1000);
    entry["actor"] = "Ana Gestora";
    entry["action"] = "Actualização de definições";
    entry["module"] = "Definições institucionais";
    entry["at"] = "2026-09-20T09:42:05.123";
    entry["changes"] = Json::array(
        {Json{{"field", "tradeName"}, {"before", "Minha instituição"}, {"after", "Banco Exemplo"}},
         Json{{"field", "assets"},
              {"before", "Identidade anterior"},
              {"after", "Identidade actualizada"}}});
    EXPECT_EQ(controller->audit(), Json::array({entry}));
    // The audit of a save stays in memory until an operation stores the history.
    EXPECT_FALSE(memory.values.contains(QStringLiteral("institution.demo.v1.org-1")));

    // With only the images changed, every image goes again, one per batch.
    repository.calls.clear();
    controller->updateWorkingCopy([&](Json& working) {
        working["assets"]["stamp"] = imageRecord("outro.png", testSignature());
    });
    EXPECT_TRUE(runSync(controller->save()));
    ASSERT_EQ(writes().size(), 2);
    EXPECT_EQ(writes()[0].body["settings"][0]["key"], "asset.logo");
    EXPECT_EQ(writes()[1].body["settings"][0]["key"], "asset.stamp");

    // Nothing changed: nothing sent.
    repository.calls.clear();
    EXPECT_FALSE(runSync(controller->save()));
    EXPECT_TRUE(writes().isEmpty());
}

// A 503 fails the save, with the server's message appended or, when it is empty, a general retry
// message. Nothing is committed: saved, revision, audit and cache stay as they were, and the
// working copy is kept.
TEST_F(SettingsControllerTest, FailedSaveKeepsTheWorkingCopyForAnotherAttempt) {
    struct Case {
        QString message;
        QString error;
    };
    const Case cases[] = {
        {QStringLiteral("Servidor indisponível."),
         QStringLiteral("Não foi possível guardar: Servidor indisponível.")},
        {QString(), QStringLiteral("Não foi possível guardar. As alterações continuam "
                                   "disponíveis para tentar novamente.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        auto controller = loaded();
        // With the map cleared, an absent cache afterwards proves the failed save wrote none.
        memory.values.clear();
        repository.failWrite(kBatchPath, c.message, 503);
        controller->set(QStringLiteral("tradeName"), "Banco Exemplo");
        const Json working = controller->workingCopy();

        EXPECT_FALSE(runSync(controller->save()));
        EXPECT_EQ(controller->error(), std::optional<QString>(c.error));
        EXPECT_FALSE(controller->saving());
        EXPECT_EQ(controller->saved(), defaultSettings());
        EXPECT_EQ(controller->workingCopy(), working);
        EXPECT_TRUE(controller->audit().empty());
        EXPECT_EQ(controller->revision(), 0);
        EXPECT_FALSE(cached().has_value());
        repository.replyWrite(kBatchPath, Json::object());
    }
}

// A value of kBatchLimit characters exceeds the limit once its key and quotes are counted. The
// whole save therefore fails before even the valid trade-name batch is sent. The message names
// images whatever field is too large.
TEST_F(SettingsControllerTest, OversizedRowFailsTheSaveBeforeAnythingIsSent) {
    auto controller = loaded();
    controller->set(QStringLiteral("tradeName"), "Banco Exemplo");
    controller->set(QStringLiteral("institutionBio"), std::string(Controller::kBatchLimit, 'a'));
    EXPECT_FALSE(runSync(controller->save()));
    EXPECT_EQ(controller->error(),
              std::optional<QString>(QStringLiteral(
                  "Não foi possível guardar: O logótipo, carimbo ou assinatura é demasiado "
                  "grande. Volte a seleccionar uma imagem menor.")));
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(controller->dirty());
}

// A row whose compact JSON is exactly `bytes` long.
Json rowOfSize(const std::string& key, qsizetype bytes) {
    // The overhead is the row's compact size with an empty value. Each padding letter needs no
    // escaping, so it adds exactly one byte; bytes must be at least the overhead.
    const qsizetype overhead = dumpJson(settingsRowOf(key, "")).size();
    return settingsRowOf(key, std::string(std::size_t(bytes - overhead), 'a'));
}

// Rows share a batch while their sizes sum to at most the limit, so three 1 KiB rows (3072 bytes)
// fit in one. With 1024, 1024, 1025 and 40, adding the third would give 3073, so it opens a second
// batch and the 40-byte row joins it. Each image gets its own batch, and the row after the images
// starts a new batch.
TEST(SettingsBatches, RowsShareABatchUpToTheLimitAndImagesGoAlone) {
    // The rule at a small scale: with a limit of 3 KiB, rows of 2 and 1.5 KiB are two batches.
    constexpr qsizetype KiB = 1024;
    // Builds a map in the given key order, with each value sized so its row has the requested byte
    // count.
    const auto batchesOf = [](const QList<std::pair<std::string, qsizetype>>& sizes) {
        Json settings = Json::object();
        QStringList keys;
        for (const auto& [key, size] : sizes) {
            settings[key] = rowOfSize(key, size)["value"];
            keys << qs(key);
        }
        std::vector<std::size_t> counts;
        for (const Json& batch : Controller::settingsBatches(keys, settings, 3 * KiB)) {
            counts.push_back(batch.size());
        }
        return counts;
    };
    EXPECT_EQ(batchesOf({{"a", 2 * KiB}, {"b", 3 * KiB / 2}}), (std::vector<std::size_t>{1, 1}));
    EXPECT_EQ(batchesOf({{"a", KiB}, {"b", KiB}, {"c", KiB}}), (std::vector<std::size_t>{3}));
    EXPECT_EQ(batchesOf({{"a", KiB}, {"b", KiB}, {"c", KiB + 1}, {"d", 40}}),
              (std::vector<std::size_t>{2, 2}));
    EXPECT_EQ(batchesOf({{"a", 3 * KiB}}), (std::vector<std::size_t>{1}));
    EXPECT_THROW(batchesOf({{"a", 3 * KiB + 1}}), FormatError);

    // The real limit: a row of exactly 3 MiB still goes (a larger one fails the save, below).
    Json big = Json::object();
    big["a"] = rowOfSize("a", 3 * 1024 * 1024)["value"];
    // Without a limit argument, settingsBatches applies the real limit.
    EXPECT_EQ(Controller::settingsBatches({"a"}, big).size(), 1u);

    Json settings = defaultSettings();
    settings["assets"]["logo"] = imageRecord("logo.png", testLogo());
    settings["assets"]["favicon"] = imageRecord("icon.png", testStamp());
    // Expected order: tradeName, then the logo, then the favicon, then email.
    const auto batches = Controller::settingsBatches({"tradeName", "assets", "email"}, settings);
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0], Json::array({settingsRowOf("tradeName", "Minha instituição")}));
    EXPECT_EQ(batches[1], Json::array({settingsRowOf("asset.logo", settings["assets"]["logo"])}));
    EXPECT_EQ(batches[2],
              Json::array({settingsRowOf("asset.favicon", settings["assets"]["favicon"])}));
    EXPECT_EQ(batches[3], Json::array({settingsRowOf("email", "geral@example.com")}));
    // An empty assets map contributes no rows and therefore no batch.
    settings["assets"] = Json::object();
    EXPECT_TRUE(Controller::settingsBatches({"assets"}, settings).empty());
}

// ---- theme ----

TEST_F(SettingsControllerTest, SaveThemeSendsTheThemeAloneAndCachesItOnceSaved) {
    auto controller = loaded();
    controller->set(QStringLiteral("primaryColor"), "#112233"); // an unsaved edit
    runSync(controller->saveTheme(QStringLiteral("Escuro")));

    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes()[0].path, kBatchPath);
    EXPECT_EQ(writes()[0].body,
              batchBody(Json::array({settingsRowOf("theme", "Escuro")}), "Alteração do tema"));
    EXPECT_EQ(controller->saved()["theme"], "Escuro");
    EXPECT_EQ(controller->workingCopy()["theme"], "Escuro");
    EXPECT_EQ(controller->changedKeys(), QStringList{"primaryColor"});
    // The cache holds what the back end holds: the new theme, not the unsaved colour.
    EXPECT_EQ((*cached())["theme"], "Escuro");
    EXPECT_EQ((*cached())["primaryColor"], defaultSettings()["primaryColor"]);
    EXPECT_GE(notifications, 1);
}

// On failure saveTheme rethrows ApiFailure and sets the error, while saved and the cache stay put.
// A later save sends only the theme row and then caches it.
TEST_F(SettingsControllerTest, FailedThemeIsNotClaimedAsSaved) {
    auto controller = loaded();
    const Json cacheBefore = *cached();
    repository.failWrite(kBatchPath, QStringLiteral("Servidor indisponível."), 503);

    try {
        runSync(controller->saveTheme(QStringLiteral("Escuro")));
        ADD_FAILURE() << "the failure should reach the caller";
    } catch (const ApiFailure& failure) {
        EXPECT_EQ(failure.status(), 503);
        EXPECT_EQ(failure.message(), QStringLiteral("Servidor indisponível."));
    }
    EXPECT_EQ(controller->saved()["theme"], "Sistema");
    EXPECT_EQ(*cached(), cacheBefore);
    EXPECT_EQ(controller->error(), std::optional<QString>(QStringLiteral(
                                       "Não foi possível guardar: Servidor indisponível.")));
    // The choice is kept as an unsaved change that a save can send.
    EXPECT_EQ(controller->workingCopy()["theme"], "Escuro");
    EXPECT_EQ(controller->changedKeys(), QStringList{"theme"});

    repository.replyWrite(kBatchPath, Json::object());
    repository.calls.clear();
    EXPECT_TRUE(runSync(controller->save()));
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes()[0].body["settings"], Json::array({settingsRowOf("theme", "Escuro")}));
    EXPECT_EQ((*cached())["theme"], "Escuro");
}

// After a failed load, saveTheme neither sends nor throws; only the working copy changes.
TEST_F(SettingsControllerTest, ThemeIsNotSentWhileTheSettingsAreInError) {
    repository.fail(kSettingsPath, QStringLiteral("Sem ligação"));
    auto controller = make();
    runSync(controller->load());
    repository.calls.clear();
    runSync(controller->saveTheme(QStringLiteral("Claro")));
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_EQ(controller->saved()["theme"], "Sistema");
    EXPECT_EQ(controller->workingCopy()["theme"], "Claro");
    EXPECT_FALSE(cached().has_value());
}

// ---- import, export, operations ----

TEST_F(SettingsControllerTest, ImportRefusesABadFileAndChangesNothing) {
    struct Case {
        const char* name;
        QString text;
        QString message;
    };
    const Case cases[] = {
        {"version as text", QStringLiteral(R"({"version": "1", "settings": {}})"),
         QStringLiteral("Formato de configurações inválido (versão 1).")},
        {"unknown key", QStringLiteral(R"({"version": 1, "settings": {"radius": 8}})"),
         QStringLiteral("O ficheiro contém campos desconhecidos.")},
        {"bad option", QStringLiteral(R"({"version": 1, "settings": {"theme": "Azul"}})"),
         QStringLiteral("Campo inválido: Tema.")},
        {"not JSON", QStringLiteral("{\"version\": 1,"),
         QStringLiteral("O ficheiro não contém JSON válido.")},
        {"too long", QString(Controller::kImportLimit + 1, QLatin1Char(' ')),
         QStringLiteral("O ficheiro excede o limite de 16 MB.")},
    };
    auto controller = loaded();
    controller->set(QStringLiteral("tradeName"), "Rascunho");
    notifications = 0;
    const Json working = controller->workingCopy();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            controller->importJson(c.text);
            ADD_FAILURE() << "the file should be refused";
        } catch (const FormatError& refused) {
            EXPECT_EQ(refused.message(), c.message);
        }
        EXPECT_EQ(controller->workingCopy(), working);
        EXPECT_EQ(controller->revision(), 0);
        EXPECT_EQ(notifications, 0);
    }
    EXPECT_EQ(controller->saved(), defaultSettings());
    EXPECT_TRUE(repository.calls.isEmpty());
}

// Keys the file omits take their defaults. Only the working copy is replaced and revision is
// bumped, while saved and the audit are unchanged.
TEST_F(SettingsControllerTest, ImportReplacesTheWorkingCopyOnly) {
    auto controller = loaded();
    controller->recordOperation(QStringLiteral("Backup local criado"));
    const Json audit = controller->audit();
    controller->importJson(QStringLiteral(
        R"({"version": 1, "mode": "configuration", "settings": {"tradeName": "Importada"}})"));
    Json expected = defaultSettings();
    expected["tradeName"] = "Importada";
    EXPECT_EQ(controller->workingCopy(), expected);
    EXPECT_EQ(controller->saved(), defaultSettings());
    EXPECT_EQ(controller->audit(), audit);
    EXPECT_EQ(controller->revision(), 1);
    EXPECT_TRUE(repository.calls.isEmpty());
}

// exportJson pretty-prints version, mode and the saved map, in that key order, so draft edits
// never appear. The fake save dialog records the suggested name. Recording the operation adds an
// audit entry with no changes and stores version, saved settings and audit under the organisation
// key.
TEST_F(SettingsControllerTest, ExportWritesTheSavedSettingsThroughTheSaveDialog) {
    const auto fresh = make();
    Json document = Json::object();
    document["version"] = 1;
    document["mode"] = "configuration";
    document["settings"] = defaultSettings();
    EXPECT_EQ(fresh->exportJson(), QString::fromUtf8(dumpJson(document, 2)));
    EXPECT_TRUE(fresh->exportJson().startsWith(
        QStringLiteral("{\n  \"version\": 1,\n  \"mode\": \"configuration\",\n  \"settings\": {\n"
                       "    \"tradeName\": \"Minha instituição\",")));

    auto controller = loaded();
    controller->set(QStringLiteral("tradeName"), "Só no rascunho");
    auto dialogs = std::make_shared<FakeFileDialogs>();
    ScopedFileDialogs installed(dialogs);
    QTemporaryDir dir;
    dialogs->savePath = dir.filePath(QStringLiteral("definicoes_institucionais.json"));

    const auto written = runSync(exportFile(controller->exportJson().toUtf8(),
                                            QStringLiteral("definicoes_institucionais.json")));
    ASSERT_TRUE(written.has_value());
    controller->recordOperation(QStringLiteral("Definições exportadas"));

    EXPECT_EQ(dialogs->suggestedNames, QStringList{"definicoes_institucionais.json"});
    QFile file(written->path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json exported = *parseJson(file.readAll());
    EXPECT_EQ(exported["settings"], controller->saved());
    EXPECT_EQ(exported["settings"]["tradeName"], "Minha instituição");

    const Json audit = controller->audit();
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0]["action"], "Definições exportadas");
    EXPECT_EQ(audit[0]["module"], "Dados e integrações");
    EXPECT_EQ(audit[0]["actor"], "Ana Gestora");
    EXPECT_EQ(audit[0]["changes"], Json::array());
    const Json history =
        *parseJson(memory.values.value(QStringLiteral("institution.demo.v1.org-1")).toUtf8());
    EXPECT_EQ(history, (Json{{"version", 1}, {"settings", controller->saved()}, {"audit", audit}}));

    // The audit handed out is a copy.
    Json copy = controller->audit();
    copy[0]["actor"] = "Outra";
    EXPECT_EQ(controller->audit()[0]["actor"], "Ana Gestora");

    // A cancelled dialog writes nothing.
    dialogs->savePath.reset();
    EXPECT_FALSE(runSync(exportFile(QByteArray("{}"), QStringLiteral("x.json"))).has_value());
}

// Whether the history write returns false or throws, the new audit entry is dropped. The error
// states that the operation itself finished, and one notification reports it.
TEST_F(SettingsControllerTest, UnstoredHistoryLeavesTheAuditAsItWas) {
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws);
        BrokenSettingsStore broken;
        // Reads succeed, so only the write path is exercised.
        broken.failReads = false;
        broken.throwOnWrite = throws;
        auto controller = make({}, &broken);
        notifications = 0;
        controller->recordOperation(QStringLiteral("Definições exportadas"));
        EXPECT_TRUE(controller->audit().empty());
        EXPECT_EQ(
            controller->error(),
            std::optional<QString>(QStringLiteral(
                "A operação foi concluída, mas não foi possível guardar o histórico local.")));
        EXPECT_EQ(notifications, 1);
    }
}

// After dispose, set, discard and load emit no changed signal.
TEST_F(SettingsControllerTest, DisposedControllerNotifiesNobody) {
    auto controller = loaded();
    controller->dispose();
    controller->set(QStringLiteral("tradeName"), "Depois");
    controller->discard();
    runSync(controller->load());
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(controller->disposed());
}

} // namespace
