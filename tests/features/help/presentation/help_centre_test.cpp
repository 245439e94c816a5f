/*
 * Drives the help bubble and the help centre dialog through widget events. A fixture shows a bare
 * shell with a HelpBubble child, opens the dialog from the bubble's FAQ button, and reads the
 * body's listed indices, count label and empty panel. The filter is changed by focusing,
 * selecting, deleting and typing, so each change passes through the field's text path as a user's
 * would. Other tests check the bubble's folding, corner placement and stacking over the shell and
 * over a logged-in Workspace whose route changes, and save light and dark screenshots.
 */
#include "features/help/presentation/help_centre.h"

#include "theme/app_theme.h"
#include "core/async/detached.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/help/application/help_centre_faq.h"
#include "features/help/presentation/help_bubble.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "shell_model/application/workspace_controller.h"
#include "shell/presentation/workspace.h"
#include "support/screenshots.h"
#include "support/session_world.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The listing with no category and no text: every index of the ten questions.
const QList<int> kAll = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

class HelpCentreTest : public ::testing::Test {
protected:
    // The bubble is a child of the shell, so resetting the shell in TearDown deletes it too; the
    // geometry checks below measure from the edges of this 1200×820 shell.
    void SetUp() override {
        shell = std::make_unique<QWidget>();
        bubble = new HelpBubble(shell.get());
        ASSERT_TRUE(showExposed(shell.get(), QSize(1200, 820)));
    }
    void TearDown() override { shell.reset(); }

    // Opens the help centre the one way there is: the bubble's "Consultar FAQ".
    HelpCentreDialog* open() {
        ui::click(bubble, QStringLiteral("help-bubble-faq"));
        // Gives the dialog up to 15000 ms to appear; every caller asserts the result is non-null
        // before using it.
        return ui::waitForDialog<HelpCentreDialog>(15000);
    }

    static QString count(HelpCentreDialog* dialog) {
        return ui::labelText(dialog, QStringLiteral("help-count"));
    }
    static bool emptyShown(HelpCentreDialog* dialog) {
        // The dialog must own a child named help-empty; it is hidden while any question is listed.
        return dialog->findChild<QWidget*>(QStringLiteral("help-empty"))->isVisible();
    }
    static void chooseCategory(HelpCentreDialog* dialog, int index) {
        ui::click(dialog, QStringLiteral("help-category-%1").arg(index));
    }
    // Replaces the field's text as a user would: click to focus, select all, Backspace, then type.
    // Each step returns an AssertionResult, and the first failure is passed back at once for the
    // caller's ASSERT_TRUE.
    static ::testing::AssertionResult typeFilter(HelpCentreDialog* dialog, const QString& text) {
        QLineEdit* field = dialog->body()->filterField();
        if (auto result = clickToFocus(field); !result) {
            return result;
        }
        if (auto result = selectAllText(field); !result) {
            return result;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        return typeText(field, text);
    }

    std::unique_ptr<QWidget> shell;
    HelpBubble* bubble = nullptr;
};

TEST_F(HelpCentreTest, FiltersByCategoryAndTextAsTheUserTypes) {
    HelpCentreDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    HelpCentreBody* body = dialog->body();
    EXPECT_EQ(body->listed(), kAll);
    EXPECT_EQ(count(dialog), QStringLiteral("10 perguntas"));
    EXPECT_EQ(body->category(), QStringLiteral("Todos"));
    EXPECT_FALSE(body->clearAction()->isVisible());
    EXPECT_FALSE(emptyShown(dialog));

    chooseCategory(dialog, 1);
    EXPECT_EQ(body->listed(), QList<int>{0});
    EXPECT_EQ(count(dialog), QStringLiteral("1 perguntas"));
    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("help-category-1"))->isChecked());
    chooseCategory(dialog, 1); // the selected chip stays selected
    EXPECT_EQ(body->category(), QStringLiteral("Primeiros passos"));
    // Back to the catch-all chip, so question 8 is listed when it is unfolded below.
    chooseCategory(dialog, 0);

    // Unfold one answer; it stays unfolded while the filter keeps it listed.
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("help-question-head-8")),
                      Qt::LeftButton);
    EXPECT_TRUE(body->answerShown(8));

    // Mixed case still finds only question 8, and its unfolded state survives the re-listing.
    ASSERT_TRUE(typeFilter(dialog, QStringLiteral("AuDiToRiA")));
    EXPECT_EQ(body->listed(), QList<int>{8});
    EXPECT_EQ(count(dialog), QStringLiteral("1 perguntas"));
    EXPECT_TRUE(body->answerShown(8));
    EXPECT_TRUE(body->clearAction()->isVisible());
    EXPECT_EQ(body->clearAction()->toolTip(), QStringLiteral("Limpar pesquisa"));

    ASSERT_TRUE(typeFilter(dialog, QStringLiteral("crédito")));
    EXPECT_EQ(body->listed(), (QList<int>{0, 2}));
    // Without the accent nothing matches, which shows the empty panel and a count of 0.
    ASSERT_TRUE(typeFilter(dialog, QStringLiteral("credito")));
    EXPECT_TRUE(body->listed().isEmpty());
    EXPECT_EQ(count(dialog), QStringLiteral("0 perguntas"));
    EXPECT_TRUE(emptyShown(dialog));
    EXPECT_EQ(ui::labelText(dialog, QStringLiteral("help-empty-text")),
              QStringLiteral("Nenhuma pergunta encontrada. Experimente outro termo ou categoria."));

    // Matches only outside the selected category: nothing, and the way back resets both.
    ASSERT_TRUE(typeFilter(dialog, QStringLiteral("desembolso")));
    // Under the catch-all chip this text lists 2 and 3; chip 4 then excludes both, since neither
    // is in that category.
    EXPECT_EQ(body->listed(), (QList<int>{2, 3}));
    chooseCategory(dialog, 4);
    EXPECT_TRUE(body->listed().isEmpty());
    // The empty panel's show-all button resets both the text and the category, while answer 8
    // stays unfolded.
    ui::click(dialog, QStringLiteral("help-show-all"));
    EXPECT_EQ(body->listed(), kAll);
    EXPECT_EQ(body->category(), QStringLiteral("Todos"));
    EXPECT_EQ(body->filterField()->text(), QString());
    EXPECT_TRUE(body->answerShown(8));

    // Spaces match everything, and can be cleared; the clear keeps the category.
    chooseCategory(dialog, 3);
    // Category 3 alone lists 4, 5 and 6; text of spaces only shows the clear action yet removes no
    // entry.
    ASSERT_TRUE(typeFilter(dialog, QStringLiteral("   ")));
    EXPECT_EQ(body->listed(), (QList<int>{4, 5, 6}));
    EXPECT_TRUE(body->clearAction()->isVisible());
    // trigger() fires the clear action directly; it empties only the field.
    body->clearAction()->trigger();
    EXPECT_EQ(body->filterField()->text(), QString());
    EXPECT_FALSE(body->clearAction()->isVisible());
    EXPECT_EQ(body->category(), QStringLiteral("Cobranças e risco"));

    // Closing and opening again starts afresh.
    auto* close = dialog->findChild<QToolButton*>(QStringLiteral("premium-dialog-close"));
    EXPECT_EQ(close->toolTip(), QStringLiteral("Fechar ajuda"));
    QTest::mouseClick(close, Qt::LeftButton);
    // Closing does not take effect at once, so the test waits until no dialog is visible before
    // opening a new one.
    ASSERT_TRUE(waitUntil([] { return !ui::anyVisibleDialog(); }));
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->body()->listed(), kAll);
    EXPECT_EQ(dialog->body()->category(), QStringLiteral("Todos"));
    // The new dialog shows answer 8 folded again, so the unfolded state does not outlive a dialog.
    EXPECT_FALSE(dialog->body()->answerShown(8));
    QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("premium-dialog-close")),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return !ui::anyVisibleDialog(); }));
}

TEST_F(HelpCentreTest, TheBubbleFoldsIntoItsHandleInTheCorner) {
    EXPECT_TRUE(bubble->expanded());
    EXPECT_TRUE(bubble->card()->isVisible());
    EXPECT_FALSE(bubble->handle()->isVisible());
    // At first the bubble is expanded with the card at full width; right()+1 and bottom()+1 turn
    // QRect's inclusive edges into the shell's coordinates, 20 px in from its bottom-right corner.
    EXPECT_EQ(bubble->card()->width(), HelpBubble::kMaxCardWidth);
    const QRect card = bubble->geometry();
    EXPECT_EQ(card.right() + 1, shell->width() - 20);
    EXPECT_EQ(card.bottom() + 1, shell->height() - 20);

    ui::click(bubble, QStringLiteral("help-bubble-fold"));
    EXPECT_FALSE(bubble->expanded());
    // expanded() turns false at once, but the card hides later, hence the wait; folded, the bubble
    // is a 48×48 handle in the same corner.
    ASSERT_TRUE(waitUntil([&] { return !bubble->card()->isVisible(); }));
    EXPECT_TRUE(bubble->handle()->isVisible());
    EXPECT_EQ(bubble->handle()->toolTip(), QStringLiteral("Abrir a ajuda"));
    EXPECT_EQ(bubble->size(), QSize(48, 48));
    EXPECT_EQ(bubble->geometry().bottomRight() + QPoint(1, 1),
              QPoint(shell->width() - 20, shell->height() - 20));

    // A narrow window and a widget added later change neither the state nor the order.
    shell->resize(300, 600);
    auto* later = new QWidget(shell.get());
    later->show();
    // Lets the resize and the new child's events be delivered before the checks.
    pumpEvents(10);
    EXPECT_FALSE(bubble->expanded());
    // Still the shell's last child, and so stacked above its siblings, including the one added
    // after it; its corner follows the shrunken shell to 300-20 by 600-20.
    EXPECT_EQ(shell->children().last(), bubble);
    EXPECT_EQ(bubble->geometry().bottomRight() + QPoint(1, 1), QPoint(280, 580));

    ui::click(bubble, QStringLiteral("help-bubble-handle"));
    ASSERT_TRUE(waitUntil([&] { return !bubble->handle()->isVisible(); }));
    EXPECT_TRUE(bubble->card()->isVisible());
    // Reopened in the 300-px-wide shell, the card takes 260 px.
    EXPECT_EQ(bubble->card()->width(), 260);
}

TEST(HelpBubbleOverShell, StaysFoldedAcrossRoutes) {
    SessionWorld world;
    // The scripted backend answers the GET requests the workspace and the payments route make; a
    // member is added and logged in synchronously before the Workspace is built over the session.
    world.backend.answer("GET", QStringLiteral("/organization-settings"),
                         ScriptedReply::json(Json{{"data", Json::array()}}));
    world.backend.answer("GET", QStringLiteral("/notifications"),
                         ScriptedReply::json(Json::array()));
    world.backend.answer("GET", QStringLiteral("/dashboard"), ScriptedReply::json(Json::object()));
    world.backend.answer("GET", QStringLiteral("/payments"), ScriptedReply::json(Json::array()));
    world.addMember(QStringLiteral("ana@tolvenar.test"), QStringLiteral("Palavra-Passe 1"));
    SessionStack stack = world.compose();
    runSync(stack->service().login(QStringLiteral("ana@tolvenar.test"),
                                   QStringLiteral("Palavra-Passe 1")));
    auto workspace = std::make_unique<Workspace>(*stack.session, [](ThemeMode) {});
    auto* bubble = new HelpBubble(workspace.get());
    ASSERT_TRUE(showExposed(workspace.get(), QSize(1280, 800)));
    // Folded before the route changes, so the check below shows the fold outlasting the new page.
    ui::click(bubble, QStringLiteral("help-bubble-fold"));
    runSync(workspace->select(QStringLiteral("payments")));
    // runSync waits for select, yet the controller may still be loading, so the test waits for
    // loading() to clear before reading the route.
    ASSERT_TRUE(waitUntil([&] { return !workspace->controller().loading(); }));
    EXPECT_EQ(workspace->route(), QStringLiteral("payments"));
    EXPECT_FALSE(bubble->expanded());
    ASSERT_TRUE(waitUntil([&] { return !bubble->card()->isVisible(); }));
    EXPECT_TRUE(bubble->handle()->isVisible());
    // Still above the page the route change put in.
    EXPECT_EQ(workspace->childAt(workspace->width() - 44, workspace->height() - 44),
              bubble->handle());
    // The workspace is destroyed first, then the default institution settings are applied again
    // for later tests.
    workspace.reset();
    applyInstitutionSettings(defaultSettings());
}

TEST_F(HelpCentreTest, Screenshots) {
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        // Events are pumped after each theme change so the grabs show the new theme; the bubble
        // alone is saved first.
        applyAppTheme(appTheme(brightness));
        pumpEvents(30);
        const QString suffix =
            brightness == Brightness::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_TRUE(
            shell->grab().save(screenshotPath(QStringLiteral("help_bubble_%1.png").arg(suffix))));
        HelpCentreDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        // Question 0 is unfolded so the dialog's screenshot shows an open answer.
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("help-question-head-0")),
                          Qt::LeftButton);
        pumpEvents(60);
        EXPECT_TRUE(
            dialog->grab().save(screenshotPath(QStringLiteral("help_centre_%1.png").arg(suffix))));
        QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("premium-dialog-close")),
                          Qt::LeftButton);
        // The dialog must be gone before the next pass, so open() waits for a new one.
        ASSERT_TRUE(waitUntil([] { return !ui::anyVisibleDialog(); }));
    }
    // Leaves the light theme in place for any tests that follow.
    applyAppTheme(appTheme(Brightness::Light));
}

} // namespace
