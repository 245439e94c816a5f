/*
 * Tests the settings editors' rules and two screen flows. The first group calls pure helpers
 * directly: input checks for record fields, locked members and choice lists, money text in both
 * directions, the icon-colour text format, and the numbering preview. The second group uses the
 * SettingsScreenTest fixture to open the screen, drive the record editor and panels through their
 * object names, and read the outcome from the controller's working copy and changed keys. Panels
 * are built for whichever category is selected, so tests select a category before looking for its
 * widgets.
 */
#include "features/settings/presentation/icon_colors_editor.h"
#include "features/settings/presentation/settings_editors.h"
#include "settings_screen_support.h"

#include "theme/app_theme.h"
#include "host/navigation.h"
#include "kit/premium_dialog.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <chrono>

using namespace std::chrono_literals;

// recordInputError yields no value when the text is accepted and the message to show otherwise; a
// missing index means a new record, while an index names the record being edited.
TEST(SettingsEditorRules, RecordInputChecks) {
    const Json branches = Json::array({Json{{"code", "SED"}}, Json{{"code", "BEI"}}});
    const Json sequences = Json::array({Json{{"next", "15"}}});
    struct Case {
        QString list, key, text;
        std::optional<int> index;
        Json records;
        std::optional<QString> message;
    };
    const QString shape = QStringLiteral("Use 2–16 letras maiúsculas, números ou hífen.");
    const QString invalid = QStringLiteral("Introduza um valor válido.");
    // Editing record 0, whose code is SED, keeps SED without a duplicate error, but a new record
    // using it is refused. A sequence may stay at or go above its stored next value of 15, never
    // below it, and must be a positive whole number. Workflow limits take money text, and message
    // bodies may only use known placeholders.
    const Case cases[] = {
        {"branches", "code", "sed", {}, branches, shape},
        {"branches", "code", "SED", {}, branches, QStringLiteral("Este identificador já existe.")},
        {"branches", "code", "SED", 0, branches, std::nullopt},
        {"branches", "name", "  ", {}, branches, QStringLiteral("Campo obrigatório.")},
        {"sequences", "next", "15", 0, sequences, std::nullopt},
        {"sequences", "next", "20", 0, sequences, std::nullopt},
        {"sequences", "next", "14", 0, sequences,
         QStringLiteral("A sequência não pode retroceder.")},
        {"sequences", "next", "2.5", 0, sequences, invalid},
        {"sequences", "next", "0", 0, sequences, invalid},
        {"sequences", "next", "abc", 0, sequences, invalid},
        {"workflow", "limit", "25.000,00", 0, Json::array(), std::nullopt},
        {"workflow", "limit", "x", 0, Json::array(), invalid},
        {"messages", "body", "Olá {cliente}, {valor}", 0, Json::array(), std::nullopt},
        {"messages", "body", "Olá {nome}", 0, Json::array(),
         QStringLiteral("A mensagem contém variáveis desconhecidas.")},
        {"branches",
         "phone",
         "84 123",
         {},
         branches,
         QStringLiteral("Use +258 seguido de 9 dígitos.")},
    };
    // The trace shows key=text, so a failing row can be told apart from the others.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.key + QLatin1Char('=') + c.text).toStdString());
        EXPECT_EQ(recordInputError(c.list, c.key, c.text, c.index, c.records), c.message);
    }
    // A branch code is locked only when the third argument is true; an account code is not locked
    // even then.
    EXPECT_TRUE(recordMemberLocked("branches", "code", true));
    EXPECT_FALSE(recordMemberLocked("branches", "code", false));
    EXPECT_FALSE(recordMemberLocked("accounts", "code", true));
    // Accounts offer two statuses and users three; the workflow role has no choices when the
    // settings object is empty.
    EXPECT_EQ(recordChoices("accounts", "status", Json::object()),
              (QStringList{"Activa", "Inactiva"}));
    EXPECT_EQ(recordChoices("users", "status", Json::object()).size(), 3);
    EXPECT_TRUE(recordChoices("workflow", "role", Json::object()).isEmpty());
}

// 1500 becomes "1.500,00"; a null gives an empty text and non-numeric text passes through
// unchanged. Parsing goes the other way: "25.000,00" gives the integer 25000, "1.234,56" gives
// 1234.56, and unparsable text gives no value.
TEST(SettingsEditorRules, MoneyTexts) {
    EXPECT_EQ(settingMoneyText(Json(1500)), QStringLiteral("1.500,00"));
    EXPECT_EQ(settingMoneyText(Json()), QString());
    EXPECT_EQ(settingMoneyText(Json("abc")), QStringLiteral("abc"));
    EXPECT_EQ(recordEditorValue("limit", Json{{"limit", "25000"}}), QStringLiteral("25.000,00"));
    EXPECT_EQ(settingMoneyValue(QStringLiteral("25.000,00")), Json(25000));
    EXPECT_EQ(settingMoneyValue(QStringLiteral("1.234,56")), Json(1234.56));
    EXPECT_EQ(settingMoneyValue(QStringLiteral("abc")), std::nullopt);
}

TEST(SettingsEditorRules, IconColoursParseAndFormat) {
    // Entries are split on semicolons and trimmed around the equals sign; an entry without one,
    // such as the trailing x, is dropped. format writes the pairs back joined by "; ".
    const auto pairs =
        IconColorsEditor::parse(QStringLiteral("Clientes=#FF3B30;  Simulador = #34C759 ;x"));
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs[0], qMakePair(QStringLiteral("Clientes"), QStringLiteral("#FF3B30")));
    EXPECT_EQ(pairs[1], qMakePair(QStringLiteral("Simulador"), QStringLiteral("#34C759")));
    EXPECT_EQ(IconColorsEditor::format(pairs),
              QStringLiteral("Clientes=#FF3B30; Simulador=#34C759"));

    QString written;
    // The editor starts from empty text and reports every change through the callback; adding an
    // entry writes the first menu label with a default colour.
    IconColorsEditor editor(QString(), [&](QString text) { written = text; });
    editor.findChild<QPushButton*>(QStringLiteral("icon-color-add"))->click();
    EXPECT_EQ(written, menuLabels().first() + QStringLiteral("=#007AFF"));
}

// The preview is the prefix, then the current year if includeYear is set, then the first branch
// code if includeBranch is set, then next zero-padded. Digit counts are clamped: 3 gives four
// digits, 12 gives ten, and a non-number falls back to six.
TEST(SettingsEditorRules, SequencePreview) {
    Json settings = defaultSettings();
    settings["includeYear"] = true;
    settings["includeBranch"] = true;
    settings["sequenceDigits"] = 6;
    settings["branches"] = Json::array({Json{{"code", "SED"}}});
    const Json record{{"prefix", "CLI"}, {"next", "1"}};
    // The year is read from today's date, so the expectation holds in any year.
    const QString year = QString::number(QDate::currentDate().year());
    EXPECT_EQ(InstitutionSettingsView::sequencePreview(record, settings),
              QStringLiteral("CLI-") + year + QStringLiteral("-SED-000001"));
    settings["includeYear"] = false;
    settings["includeBranch"] = false;
    EXPECT_EQ(InstitutionSettingsView::sequencePreview(record, settings), "CLI-000001");
    settings["sequenceDigits"] = 3;
    EXPECT_EQ(InstitutionSettingsView::sequencePreview(record, settings), "CLI-0001");
    settings["sequenceDigits"] = 12;
    EXPECT_EQ(InstitutionSettingsView::sequencePreview(record, settings), "CLI-0000000001");
    settings["sequenceDigits"] = "x";
    EXPECT_EQ(InstitutionSettingsView::sequencePreview(record, settings), "CLI-000001");
}

TEST_F(SettingsScreenTest, RecordEditorAddsABranchToTheDraftAfterItsChecks) {
    open();
    const std::size_t before = controller->workingCopy()["branches"].size();
    press(view.get(), QStringLiteral("records-add-branches"));
    auto* dialog = waitForDialog<PremiumDialog>();
    ASSERT_NE(dialog, nullptr);
    // A lowercase code fails the shape rule; the error shows under the field and the working copy
    // keeps its size.
    dialog->findChild<QLineEdit*>(QStringLiteral("record-code"))->setText(QStringLiteral("sed"));
    press(dialog, QStringLiteral("record-apply"));
    auto* error = dialog->findChild<QLabel*>(QStringLiteral("record-error-code"));
    EXPECT_EQ(error->text(), QStringLiteral("Use 2–16 letras maiúsculas, números ou hífen."));
    EXPECT_EQ(controller->workingCopy()["branches"].size(), before);

    dialog->findChild<QLineEdit*>(QStringLiteral("record-code"))->setText(QStringLiteral("BEI"));
    for (const char* key : {"record-name", "record-address", "record-manager"}) {
        dialog->findChild<QLineEdit*>(QString::fromLatin1(key))->setText(QStringLiteral("Beira"));
    }
    // The phone must be +258 followed by nine digits; spaces between groups are accepted.
    dialog->findChild<QLineEdit*>(QStringLiteral("record-phone"))
        ->setText(QStringLiteral("+258 84 123 4567"));
    press(dialog, QStringLiteral("record-apply"));
    // Events are pumped before reading the working copy so the applied record is in place.
    pumpEvents(50);
    const Json& branches = controller->workingCopy()["branches"];
    ASSERT_EQ(branches.size(), before + 1);
    EXPECT_EQ(branches.back()["code"], "BEI");
    // A new branch gets the active status even though the dialog never set it.
    EXPECT_EQ(branches.back()["status"], "Activa");
    EXPECT_TRUE(controller->changedKeys().contains(QStringLiteral("branches")));
    // branches is marked as changed but is not a critical key.
    EXPECT_FALSE(InstitutionSettingsView::isCriticalKey(QStringLiteral("branches")));
}

TEST_F(SettingsScreenTest, PanelsShowHistoryWorkflowLimitsAndEmptyLists) {
    Json settings = defaultSettings();
    settings["branches"] = Json::array();
    settings["workflow"] = Json::array(
        {Json{{"stage", "Análise"}, {"role", "Gestor"}, {"limit", "50000"}, {"required", "Sim"}},
         Json{{"stage", "Comité"}, {"role", "Gestor"}, {"limit", "n/d"}, {"required", "Não"}}});
    open(true, false, settings);
    auto* branches = find<QWidget>(QStringLiteral("records-branches"));
    ASSERT_NE(branches, nullptr);
    // An empty list shows the table's empty-state label, and the add button stays available.
    auto* empty = branches->findChild<QLabel*>(QStringLiteral("data-table-empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(),
              QStringLiteral("Ainda não existem registos. Adicione o primeiro para começar."));
    EXPECT_NE(find<QPushButton>(QStringLiteral("records-add-branches")), nullptr);

    // Selecting the workflow category builds its records panel, which is looked up only after
    // that.
    controller->selectCategory(QStringLiteral("workflow"));
    auto* workflow = find<QWidget>(QStringLiteral("records-workflow"));
    ASSERT_NE(workflow, nullptr);
    auto* table = workflow->findChild<QTableView*>(QStringLiteral("data-table-view"));
    ASSERT_NE(table, nullptr);
    QStringList limits;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        // Column 2 holds the limit: "50000" is shown as money text, while "n/d" cannot be parsed
        // and is shown as stored.
        limits << table->model()->index(row, 2).data().toString();
    }
    EXPECT_EQ(limits, (QStringList{"50.000,00", "n/d"}));

    controller->selectCategory(QStringLiteral("identity"));
    // The identity category shows no add button for signers.
    EXPECT_EQ(find<QPushButton>(QStringLiteral("records-add-signers")), nullptr);
}
