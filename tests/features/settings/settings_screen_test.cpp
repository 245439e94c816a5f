/*
 * Drives the settings screen through its widgets and checks the controller's working copy,
 * revision, dirty flag and branding after each step. The tests cover which categories each mode
 * lists, search filtering, how editors write values and when they are rebuilt, colour choices that
 * set other keys, the leave guard, saving with and without the critical-change confirmation,
 * validation messages, the review dialog and a few static rules of the view. Saves go to the
 * fixture's fake repository and writes() shows what was sent; dialogs are found with waitForDialog
 * and closed through their named buttons before a test ends.
 */
#include "settings_screen_support.h"

#include "kit/color_picker.h"
#include "kit/premium_dialog.h"
#include "kit/result_dialog.h"
#include "features/settings/application/settings_labels.h"
#include "support/typing.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Category buttons are named settings-category-<key>; that prefix is 18 characters long, so
// mid(18) leaves the key, e.g. settings-category-credit gives credit.
QStringList categoryKeysShown(QWidget* view) {
    QStringList keys;
    for (QAbstractButton* button : view->findChildren<QAbstractButton*>()) {
        if (button->objectName().startsWith(QLatin1String("settings-category-"))) {
            keys << button->objectName().mid(18);
        }
    }
    return keys;
}

// Joins the text of every badge label with |, so a test can look for one badge with contains.
QString badgeTexts(QWidget* view) {
    QStringList texts;
    for (QLabel* label : view->findChildren<QLabel*>(QStringLiteral("badge-text"))) {
        texts << label->text();
    }
    return texts.join(QLatin1Char('|'));
}

} // namespace

TEST_F(SettingsScreenTest, ModesShowTheirOwnCategoriesAndFallBackToTheFirst) {
    open(true, false);
    // Institutional mode lists these six categories in this order; appearance is not among them.
    EXPECT_EQ(categoryKeysShown(view.get()), (QStringList{"institution", "identity", "credit",
                                                          "workflow", "numbering", "finance"}));
    EXPECT_EQ(find<QLabel>(QStringLiteral("settings-title"))->text(),
              QStringLiteral("Definições institucionais"));

    // The category is chosen on the controller before the general-mode view replaces the first
    // one, so the new view opens on it.
    controller->selectCategory(QStringLiteral("appearance"));
    view = std::make_unique<InstitutionSettingsView>(*controller, true, true);
    view->resize(1280, 900);
    view->show();
    EXPECT_EQ(categoryKeysShown(view.get()),
              (QStringList{"security", "appearance", "notifications", "data", "regional"}));
    EXPECT_EQ(view->category(), QStringLiteral("appearance"));

    // An institutional category asked for in general mode shows the first general one and
    // leaves the controller's choice alone.
    controller->selectCategory(QStringLiteral("credit"));
    EXPECT_EQ(view->category(), QStringLiteral("security"));
    EXPECT_EQ(controller->category(), QStringLiteral("credit"));
}

TEST_F(SettingsScreenTest, SearchFiltersCategoriesByTitlesAndFieldLabels) {
    open();
    auto* search = find<QLineEdit>(QStringLiteral("settings-search"));
    ASSERT_NE(search, nullptr);
    // Blank text counts as no search: all six categories stay listed.
    search->setText(QStringLiteral("   "));
    EXPECT_EQ(categoryKeysShown(view.get()).size(), 6);
    // This phrase matches only the credit category.
    search->setText(QStringLiteral("taxa de juros"));
    EXPECT_EQ(categoryKeysShown(view.get()), QStringList{QStringLiteral("credit")});
    search->setText(QStringLiteral("zzz-nada"));
    EXPECT_TRUE(categoryKeysShown(view.get()).isEmpty());
    // When no category matches, the list is replaced by the settings-no-category label.
    EXPECT_NE(find<QLabel>(QStringLiteral("settings-no-category")), nullptr);
    // The shown category stays on screen.
    EXPECT_EQ(find<QLabel>(QStringLiteral("settings-category-title"))->text(),
              settingText(settingsCategories()[0].title));
}

TEST_F(SettingsScreenTest, EditorsWriteTheWorkingCopyAndBrandingAtOnce) {
    open(true, true);
    controller->selectCategory(QStringLiteral("appearance"));
    // The revision rises each time editors are rebuilt; each step below checks whether it moved.
    const int revision = controller->revision();

    // A palette preset sets its colours, the brand follows and the colour editors are rebuilt;
    // the editors of keys it left alone stay.
    QPointer<QWidget> density = find<QWidget>(QStringLiteral("density"));
    ASSERT_NE(density, nullptr);
    // Holding density in a QPointer lets the next check tell whether that editor was destroyed and
    // replaced or kept.
    choose(QStringLiteral("palette"), QStringLiteral("Oceano"));
    EXPECT_EQ(find<QWidget>(QStringLiteral("density")), density.data());
    const Json& working = controller->workingCopy();
    // Oceano sets the primary, secondary and side bar colours; the gradient start colour keeps its
    // default.
    EXPECT_EQ(working["primaryColor"], "#0A66C2");
    EXPECT_EQ(working["secondaryColor"], "#0B1F33");
    EXPECT_EQ(working["sidebarColor"], "#0A66C2");
    EXPECT_EQ(working["sidebarGradientStartColor"], defaultSettings()["sidebarGradientStartColor"]);
    EXPECT_EQ(brandPalette().value()->primary, QColor(0x0A66C2));
    // One preset changes several keys yet raises the revision by exactly one.
    EXPECT_EQ(controller->revision(), revision + 1);
    auto* primary = find<ColorPickerField>(QStringLiteral("primaryColor"));
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->value(), QStringLiteral("#0A66C2"));
    // editorKey has the form <key>-<revision>, e.g. primaryColor-6 when the revision was 5, so the
    // new number shows the editor was rebuilt.
    EXPECT_EQ(primary->property("editorKey").toString(),
              QStringLiteral("primaryColor-%1").arg(revision + 1));

    // Density reaches the brand visuals without a rebuild of the editors.
    choose(QStringLiteral("density"), QStringLiteral("Compacta"));
    EXPECT_EQ(brandVisuals().value()->density, QStringLiteral("Compacta"));
    // Density changes only the brand visuals, so the revision stays where the preset left it.
    EXPECT_EQ(controller->revision(), revision + 1);

    // A gradient preset while the side bar follows the system turns it to a gradient.
    ASSERT_EQ(working["sidebarStyle"], "Sistema");
    // Because sidebarStyle was Sistema, this gradient preset also sets sidebarStyle to Gradiente,
    // and this choice raises the revision a second time.
    choose(QStringLiteral("sidebarGradient"), QStringLiteral("Oceano"));
    EXPECT_EQ(working["sidebarStyle"], "Gradiente");
    EXPECT_EQ(brandVisuals().value()->sidebarStyle, QStringLiteral("Gradiente"));
    EXPECT_EQ(controller->revision(), revision + 2);

    // A switch writes its bool.
    auto* striped = find<QCheckBox>(QStringLiteral("stripedTables"));
    ASSERT_NE(striped, nullptr);
    const bool before = striped->isChecked();
    striped->click();
    EXPECT_EQ(controller->workingCopy()["stripedTables"], !before);

    // Numbers typed with a comma are stored as numbers; letters as text.
    auto* scale = find<QLineEdit>(QStringLiteral("fontScale"));
    ASSERT_NE(scale, nullptr);
    ASSERT_TRUE(replaceText(scale, QStringLiteral("110")));
    // 110 is stored as the integer 110 and reaches the brand visuals as the factor 1.1.
    EXPECT_EQ(controller->workingCopy()["fontScale"], 110);
    EXPECT_DOUBLE_EQ(brandVisuals().value()->fontScale, 1.1);
    // The same editor survives the rebuilds of every keystroke.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("fontScale")), scale);
    ASSERT_TRUE(replaceText(scale, QStringLiteral("0,5")));
    // A comma decimal separator is read as a number: 0,5 becomes 0.5.
    EXPECT_EQ(controller->workingCopy()["fontScale"], 0.5);
    ASSERT_TRUE(replaceText(scale, QStringLiteral("ab")));
    // Input that is not a number is kept as the string, not rejected.
    EXPECT_EQ(controller->workingCopy()["fontScale"], "ab");
}

TEST_F(SettingsScreenTest, TextAndColourEditorsFollowTheirRules) {
    open();
    auto* name = find<QLineEdit>(QStringLiteral("tradeName"));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(replaceText(name, QStringLiteral("Banco Sol")));
    EXPECT_EQ(controller->workingCopy()["tradeName"], "Banco Sol");
    EXPECT_EQ(brandVisuals().value()->tradeName, QStringLiteral("Banco Sol"));
    EXPECT_EQ(find<SettingsLineLabel>(QStringLiteral("settings-subtitle"))->text(),
              QStringLiteral("Administração · Banco Sol"));
    // The badge counts changed keys; only tradeName differs here, giving 1.
    EXPECT_TRUE(badgeTexts(view.get()).contains(QStringLiteral("1 alterações não guardadas")));

    // Required text fields carry " *" after the label.
    const SettingField* trade = settingField("tradeName");
    ASSERT_TRUE(trade->required);
    auto* holder = name->parentWidget();
    // The label sits beside the editor under the same parent, so it is looked up there.
    EXPECT_EQ(holder->findChild<QLabel*>(QStringLiteral("field-label"))->text(),
              trade->labelText() + QStringLiteral(" *"));
}

TEST_F(SettingsScreenTest, ColourChoicesSetTheirDependentKeys) {
    open(true, true);
    controller->selectCategory(QStringLiteral("appearance"));
    // Opens the colour dialog by clicking the field's colour box, sets the colour as HSV and
    // clicks the button whose text is Usar esta cor, then pumps events so the choice reaches the
    // working copy.
    const auto pick = [&](const QString& key, const QString& colour) {
        auto* field = find<ColorPickerField>(key);
        ASSERT_NE(field, nullptr) << key.toStdString();
        QTest::mouseClick(field->findChild<QWidget*>(QStringLiteral("color-field-box")),
                          Qt::LeftButton);
        auto* dialog = waitForDialog<ColorPickerDialog>();
        ASSERT_NE(dialog, nullptr);
        HsvColor hsv = HsvColor::fromColor(QColor(colour));
        dialog->setHsv(hsv);
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->text() == QStringLiteral("Usar esta cor")) {
                button->click();
            }
        }
        pumpEvents(30);
    };
    // Starting from a named preset lets the manual colour visibly turn palette into Personalizada.
    choose(QStringLiteral("palette"), QStringLiteral("Oceano"));
    pick(QStringLiteral("primaryColor"), QStringLiteral("#FF3B30"));
    EXPECT_EQ(controller->workingCopy()["primaryColor"], "#FF3B30");
    EXPECT_EQ(controller->workingCopy()["palette"], "Personalizada");
    EXPECT_EQ(brandPalette().value()->primary, QColor(0xFF3B30));

    // A gradient stop colour switches the side bar to gradient and its preset to Personalizado.
    pick(QStringLiteral("sidebarGradientStartColor"), QStringLiteral("#34C759"));
    EXPECT_EQ(controller->workingCopy()["sidebarStyle"], "Gradiente");
    EXPECT_EQ(controller->workingCopy()["sidebarGradient"], "Personalizado");
    // Picking a plain side bar colour switches the style to Cor sólida.
    pick(QStringLiteral("sidebarColor"), QStringLiteral("#5856D6"));
    EXPECT_EQ(controller->workingCopy()["sidebarStyle"], "Cor sólida");
}

TEST_F(SettingsScreenTest, LeaveGuardKeepsOrDiscards) {
    open();
    // With nothing changed the leave is allowed without any dialog.
    EXPECT_TRUE(runSync(view->requestLeave(), 15s));

    auto* name = find<QLineEdit>(QStringLiteral("tradeName"));
    ASSERT_TRUE(replaceText(name, QStringLiteral("Rascunho")));
    ASSERT_TRUE(controller->dirty());

    // requestLeave completes only once an alert button is pressed, so its result is kept and
    // awaited after the press.
    auto stay = view->requestLeave();
    auto* alert = waitForDialog<AppleAlertDialog>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->findChild<QLabel*>(QStringLiteral("alert-title"))->text(),
              QStringLiteral("Alterações não guardadas"));
    EXPECT_EQ(alert->findChild<QPushButton*>(QStringLiteral("alert-action-0"))->text(),
              QStringLiteral("Continuar a editar"));
    // Continuing to edit refuses the leave and keeps the draft in the working copy.
    press(alert, QStringLiteral("alert-action-0"));
    EXPECT_FALSE(runSync(std::move(stay), 15s));
    EXPECT_EQ(controller->workingCopy()["tradeName"], "Rascunho");

    auto leave = view->requestLeave();
    alert = waitForDialog<AppleAlertDialog>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->findChild<QPushButton*>(QStringLiteral("alert-action-1"))->text(),
              QStringLiteral("Descartar"));
    // Discarding allows the leave and clears the dirty flag.
    press(alert, QStringLiteral("alert-action-1"));
    EXPECT_TRUE(runSync(std::move(leave), 15s));
    EXPECT_FALSE(controller->dirty());
    // The rebuilt editor shows the saved value again.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("tradeName"))->text(),
              qs(controller->saved()["tradeName"].get<std::string>()));
    // Discarding sends no request at all, not even a reload.
    EXPECT_TRUE(repository.calls.isEmpty());
}

TEST_F(SettingsScreenTest, LeaveGuardSaveInConsultationModeStays) {
    // open(false) builds the view without edit rights, the consultation mode.
    open(false);
    // set changes the working copy directly, making the controller dirty without touching any
    // editor.
    controller->set(QStringLiteral("tradeName"), "Outro");
    auto leave = view->requestLeave();
    auto* alert = waitForDialog<AppleAlertDialog>();
    ASSERT_NE(alert, nullptr);
    // Choosing save in consultation mode writes nothing and refuses the leave, so the unsaved
    // change stays.
    press(alert, QStringLiteral("alert-action-2"));
    EXPECT_FALSE(runSync(std::move(leave), 15s));
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("settings-save"))->isEnabled());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("settings-form"))->isEnabled());
    EXPECT_TRUE(badgeTexts(view.get()).contains(QStringLiteral("Modo de consulta")));
}

TEST_F(SettingsScreenTest, NonCriticalSaveSendsTheBatchWithoutAsking) {
    open();
    auto* name = find<QLineEdit>(QStringLiteral("tradeName"));
    ASSERT_TRUE(replaceText(name, QStringLiteral("Banco Sol")));
    // tradeName is not a critical key, so the save goes out without a confirmation alert.
    press(view.get(), QStringLiteral("settings-save"));
    auto* result = waitForDialog<ResultDialog>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->title(), QStringLiteral("Alterações guardadas"));
    EXPECT_EQ(result->message(),
              QStringLiteral("Definições institucionais guardadas com sucesso."));
    const auto sent = writes();
    // Exactly one write: a POST to the batch path carrying only the changed key.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, QStringLiteral("POST"));
    EXPECT_EQ(sent[0].path, QStringLiteral("/organization-settings/batch"));
    EXPECT_EQ(sent[0].body, batchBody(Json::array({settingsRowOf("tradeName", "Banco Sol")})));
    EXPECT_FALSE(controller->dirty());
    // The dialog is closed and events pumped so no dialog is left open when the view is torn down.
    press(result, QStringLiteral("feedback-dialog-close"));
    pumpEvents(50);
}

TEST_F(SettingsScreenTest, AFailedSaveShowsTheFailureTitleAndMark) {
    open();
    // The back end's words read as no failure; the dialog must say so all the same.
    repository.failWrite(QStringLiteral("/organization-settings/batch"),
                         QStringLiteral("Servidor ocupado (ref. 7f3a)"), 503);
    ASSERT_TRUE(
        replaceText(find<QLineEdit>(QStringLiteral("tradeName")), QStringLiteral("Banco Sol")));
    press(view.get(), QStringLiteral("settings-save"));
    auto* result = waitForDialog<ResultDialog>();
    ASSERT_NE(result, nullptr);
    // The dialog shows the controller's error text and the error kind, and the failed save leaves
    // the changes unsaved.
    ASSERT_TRUE(controller->error().has_value());
    EXPECT_EQ(result->message(), *controller->error());
    EXPECT_EQ(result->kind(), FeedbackKind::error);
    EXPECT_EQ(result->title(), QStringLiteral("Operação não confirmada"));
    EXPECT_TRUE(controller->dirty());
    press(result, QStringLiteral("feedback-dialog-close"));
    pumpEvents(50);
}

TEST_F(SettingsScreenTest, CriticalChangeAsksBeforeSaving) {
    open();
    controller->selectCategory(QStringLiteral("credit"));
    // tradeName is changed alongside the critical interestRate; the alert counts both, so its
    // message starts with 2.
    controller->set(QStringLiteral("tradeName"), "Banco Sol");
    auto* rate = find<QLineEdit>(QStringLiteral("interestRate"));
    ASSERT_NE(rate, nullptr);
    ASSERT_TRUE(replaceText(rate, QStringLiteral("5")));

    press(view.get(), QStringLiteral("settings-save"));
    auto* alert = waitForDialog<AppleAlertDialog>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->findChild<QLabel*>(QStringLiteral("alert-title"))->text(),
              QStringLiteral("Aplicar alterações críticas?"));
    EXPECT_TRUE(alert->findChild<QLabel*>(QStringLiteral("alert-message"))
                    ->text()
                    .startsWith(QStringLiteral("2 configurações institucionais")));
    // The first action cancels: nothing is sent and the changes stay.
    press(alert, QStringLiteral("alert-action-0"));
    pumpEvents(50);
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(controller->dirty());

    press(view.get(), QStringLiteral("settings-save"));
    alert = waitForDialog<AppleAlertDialog>();
    ASSERT_NE(alert, nullptr);
    // The second action confirms, sending one batch with both rows, tradeName first.
    press(alert, QStringLiteral("alert-action-1"));
    auto* result = waitForDialog<ResultDialog>();
    ASSERT_NE(result, nullptr);
    const auto sent = writes();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].body, batchBody(Json::array({settingsRowOf("tradeName", "Banco Sol"),
                                                   settingsRowOf("interestRate", 5)})));
    press(result, QStringLiteral("feedback-dialog-close"));
    pumpEvents(50);
}

TEST_F(SettingsScreenTest, InvalidFieldsShowTheirCategoryAndMessages) {
    open();
    // A non-numeric value for a numeric field only fails when saving is asked for.
    controller->set(QStringLiteral("interestRate"), "abc");
    press(view.get(), QStringLiteral("settings-save"));
    auto* toast = waitForDialog<ResultDialog>();
    ASSERT_NE(toast, nullptr);
    // The credit category is looked up to build the expected message from its title.
    const SettingsCategory* credit = nullptr;
    for (const SettingsCategory& category : settingsCategories()) {
        if (category.key == "credit") {
            credit = &category;
        }
    }
    EXPECT_EQ(toast->message(), QStringLiteral("Reveja os campos assinalados em ") +
                                    settingText(credit->title) + QLatin1Char('.'));
    // The view moves to the category holding the invalid field and turns on error display.
    EXPECT_EQ(view->category(), QStringLiteral("credit"));
    EXPECT_TRUE(view->showErrors());
    auto* rate = find<QLineEdit>(QStringLiteral("interestRate"));
    auto* error = rate->parentWidget()->findChild<QLabel*>(QStringLiteral("field-error"));
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), QStringLiteral("Introduza um número válido."));
    // A failed validation sends nothing.
    EXPECT_TRUE(writes().isEmpty());
    press(toast, QStringLiteral("feedback-dialog-close"));
    pumpEvents(50);

    // Correcting the field removes its message at once.
    ASSERT_TRUE(replaceText(rate, QStringLiteral("4")));
    // Valid input hides the message at once, without another save attempt.
    EXPECT_TRUE(error->isHidden());
}

TEST_F(SettingsScreenTest, ReviewListsEveryChangedKeyWithSummaries) {
    open();
    controller->set(QStringLiteral("tradeName"), "Banco Sol");
    // Adds a branch whose name is 200 characters long, so the branches summary below reports two
    // records.
    controller->updateWorkingCopy([](Json& working) {
        working["branches"].push_back(
            Json{{"code", "BEI"}, {"name", std::string(200, 'x')}, {"status", "Activa"}});
    });
    press(view.get(), QStringLiteral("settings-review"));
    auto* dialog = waitForDialog<PremiumDialog>();
    ASSERT_NE(dialog, nullptr);
    auto* trade = dialog->findChild<QWidget*>(QStringLiteral("review-tradeName"));
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->findChild<QLabel*>(QStringLiteral("review-after"))->text(),
              QStringLiteral("Banco Sol"));
    auto* branches = dialog->findChild<QWidget*>(QStringLiteral("review-branches"));
    ASSERT_NE(branches, nullptr);
    const QString after = branches->findChild<QLabel*>(QStringLiteral("review-after"))->text();
    EXPECT_TRUE(after.startsWith(QStringLiteral("2 registos · [")));
    // After the count prefix the summary keeps 180 characters, so the long branches text is cut.
    EXPECT_EQ(after.size(), QStringLiteral("2 registos · ").size() + 180);
    press(dialog, QStringLiteral("review-close"));
    pumpEvents(50);
}

TEST(SettingsScreenRules, SummariesLabelsAndMessages) {
    // An object is summarised by a fixed phrase, while a number is shown as its text.
    EXPECT_EQ(InstitutionSettingsView::summaryValue(Json{{"a", 1}}),
              QStringLiteral("Configuração estruturada actualizada"));
    EXPECT_EQ(InstitutionSettingsView::summaryValue(Json(12)), QStringLiteral("12"));
    EXPECT_EQ(settingsLabel(QStringLiteral("branches")), QStringLiteral("Agências"));
    // An unknown key falls back to the key itself as its label.
    EXPECT_EQ(settingsLabel(QStringLiteral("nada")), QStringLiteral("nada"));
    EXPECT_TRUE(InstitutionSettingsView::isCriticalKey(QStringLiteral("workflow")));
    EXPECT_TRUE(InstitutionSettingsView::isCriticalKey(QStringLiteral("interestRate")));
    EXPECT_FALSE(InstitutionSettingsView::isCriticalKey(QStringLiteral("branches")));
    EXPECT_FALSE(InstitutionSettingsView::isCriticalKey(QStringLiteral("tradeName")));
    // Every placeholder is replaced, repeated ones included, from the settings; the amount uses
    // the default comma decimal separator.
    const QString rendered =
        renderSettingsMessage(QStringLiteral("{valor} e {valor} de {cliente}"), defaultSettings());
    EXPECT_EQ(rendered, QStringLiteral("4.650,00 e 4.650,00 de Helena Macuácua"));
}
