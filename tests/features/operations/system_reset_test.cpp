/*
 * Tests the organisation reset in three parts: which typed phrases confirm it per locale, how
 * failures become messages, and the card's dialog flow. The card opens a ResetDialog whose confirm
 * button stays disabled until the typed text matches the phrase of its copy set. Confirming POSTs
 * the phrase and locale to the reset path, and a ResultDialog then shows success or failure. Only
 * a success runs the card's callback. An open dialog keeps the copy set it was opened with, and a
 * reset whose screen is destroyed before confirming sends nothing.
 */
#include "features/operations/presentation/system_reset_card.h"

#include "core/domain/failures.h"
#include "data/localization/app_locale.h"
#include "kit/result_dialog.h"
#include "features/operations/application/organization_reset.h"
#include "features/operations/domain/reset_copy.h"
#include "support/fake_repository.h"
#include "support/pdf_tools.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace {

// Reset calls are picked out of the recorded calls by this path.
const QString kResetPath = QStringLiteral("/organization-reset");

// Matching ignores case and collapses runs of whitespace, including tabs, newlines, no-break and
// em spaces. A missing, reordered or accented word, or trailing punctuation, fails. en_US and pt
// accept the same phrase as pt_MZ, and an empty entry never matches.
TEST(ResetPhraseTest, CaseAndBlanksDoNotMatterWordsAndAccentsDo) {
    const struct {
        const char* locale;
        QString typed;
        bool matches;
    } cases[] = {
        {"pt_PT", QStringLiteral("  CONCORDO QUE QUERO   REPOR O MEU SISTEMA \t"), true},
        {"pt_PT", QStringLiteral("Concordo que quero repor meu sistema"), false},
        {"pt_PT", QStringLiteral("Concordo que quero resetar meu sistema"), false},
        {"pt_MZ", QStringLiteral("Concordo que quero resetar meu sistema"), true},
        {"pt_MZ", QStringLiteral("concordo\nque\u00A0quero resetar\u2003meu sistema"), true},
        {"pt_MZ", QStringLiteral("Concordo que quero resetar meu sistema."), false},
        {"pt_MZ", QStringLiteral("Concordo que quero resetar sistema meu"), false},
        {"pt_MZ", QStringLiteral("Concordo que quero resetár meu sistema"), false},
        {"en", QStringLiteral("i agree that i want to reset my system"), true},
        {"en", QStringLiteral("Concordo que quero resetar meu sistema"), false},
        // Only the exact codes pick the English and European sets.
        {"en_US", QStringLiteral("Concordo que quero resetar meu sistema"), true},
        {"pt", QStringLiteral("Concordo que quero resetar meu sistema"), true},
        {"pt_PT", QString(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resetPhraseMatches(c.typed, QString::fromLatin1(c.locale)), c.matches)
            << c.locale << " / " << c.typed.toStdString();
    }
    // Each copy set has its own titles, and every one of the three lists five consequences.
    EXPECT_EQ(resetCopyFor(QStringLiteral("pt_PT")).successTitle,
              QStringLiteral("Sistema reposto"));
    EXPECT_EQ(resetCopyFor(QStringLiteral("pt_MZ")).failureTitle,
              QStringLiteral("Reset não concluído"));
    for (const char* locale : {"en", "pt_PT", "pt_MZ"}) {
        EXPECT_EQ(resetCopyFor(QString::fromLatin1(locale)).consequences.size(), 5) << locale;
    }
}

// A 404 status, a "Not Found" text and a plain "HTTP 404" exception all map to the set's
// unsupported text. A 403 keeps its own message, and the "Exception: " prefix of a runtime_error
// is stripped.
TEST(ResetFailureTest, AMissingOperationReadsAsUnsupported) {
    const ResetCopy& copy = resetCopyFor(QStringLiteral("pt_MZ"));
    // Wraps any failure in an exception_ptr, which is what resetFailureMessage takes.
    const auto message = [&copy](auto failure) {
        return resetFailureMessage(std::make_exception_ptr(failure), copy);
    };
    EXPECT_EQ(message(ApiFailure(QStringLiteral("O registo solicitado não foi encontrado."), 404)),
              copy.unsupported);
    EXPECT_EQ(message(ApiFailure(QStringLiteral("Cannot POST /organization-reset: Not Found"))),
              copy.unsupported);
    EXPECT_EQ(message(std::runtime_error("HTTP 404")), copy.unsupported);
    EXPECT_EQ(message(ApiFailure(
                  QStringLiteral("Não possui permissão para realizar esta operação."), 403)),
              QStringLiteral("Não possui permissão para realizar esta operação."));
    EXPECT_EQ(message(std::runtime_error("Exception: falhou")), QStringLiteral("falhou"));
}

// The card on a window, with a repository that records the reset and a callback that counts.
class SystemResetCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The locale is saved here so that TearDown can restore it.
        previousLocale = localeCode().value();
        host.resize(900, 760);
        // The card's callback only counts resets, so tests can check it ran once or never.
        card = new SystemResetCard(
            repository, [this] { ++resets; }, &host);
        card->resize(700, 160);
        host.show();
    }
    void TearDown() override {
        // Rejects any dialog still open, then pumps events so that it closes before the locale is
        // put back.
        for (QDialog* dialog : host.findChildren<QDialog*>()) {
            dialog->done(QDialog::Rejected);
        }
        pumpEvents(0);
        localeCode().setValue(previousLocale);
    }

    template <typename D> D* visible() { return waitForVisible<D>(&host); }

    // A dialog of type D on show at this moment, without waiting for one.
    template <typename D> D* shownNow() {
        for (D* dialog : host.findChildren<D*>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }

    // Takes a QPointer, so a dialog deleted on close counts as closed instead of dangling.
    static bool closed(QPointer<QDialog> dialog) {
        return waitUntil([dialog] { return !dialog || !dialog->isVisible(); });
    }

    ResetDialog* openReset() {
        QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("system-reset-button")),
                          Qt::LeftButton);
        return visible<ResetDialog>();
    }

    static QLineEdit* field(ResetDialog* dialog) {
        return dialog->findChild<QLineEdit*>(QStringLiteral("reset-phrase-field"));
    }
    static QPushButton* confirm(ResetDialog* dialog) {
        return dialog->findChild<QPushButton*>(QStringLiteral("reset-confirm"));
    }
    static QLabel* error(ResetDialog* dialog) {
        return dialog->findChild<QLabel*>(QStringLiteral("reset-phrase-error"));
    }

    // Keeps only the calls made on the reset path, in order.
    QList<FakeRepository::Call> resetCalls() const {
        QList<FakeRepository::Call> found;
        for (const auto& call : repository.calls) {
            if (call.path == kResetPath) {
                found.append(call);
            }
        }
        return found;
    }

    // Closes the outcome dialog and gives its title and message once it has gone, so that the
    // next look for an outcome never finds this one still playing its closing animation.
    std::pair<QString, QString> closeOutcome() {
        ResultDialog* outcome = visible<ResultDialog>();
        // Returns empty strings when no outcome appears, which makes the title checks fail instead
        // of dereferencing null.
        if (outcome == nullptr) {
            return {};
        }
        std::pair<QString, QString> shown{outcome->title(), outcome->message()};
        QTest::mouseClick(
            outcome->findChild<QAbstractButton*>(QStringLiteral("feedback-dialog-close")),
            Qt::LeftButton);
        EXPECT_TRUE(closed(outcome));
        return shown;
    }

    QString previousLocale;
    FakeRepository repository;
    QWidget host;
    SystemResetCard* card = nullptr;
    int resets = 0;
};

TEST_F(SystemResetCardTest, SendsOnlyAfterTheExactPhraseAndCallsBackOnce) {
    // Runs the whole flow in each locale, clearing recorded calls and the reset count on each
    // pass.
    for (const char* code : {"pt_MZ", "pt_PT", "en"}) {
        SCOPED_TRACE(code);
        const QString locale = QString::fromLatin1(code);
        localeCode().setValue(locale);
        const ResetCopy& copy = resetCopyFor(locale);
        repository.calls.clear();
        resets = 0;

        ResetDialog* dialog = openReset();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("reset-dialog-title"))->text(),
                  copy.dialogTitle);
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("reset-phrase"))->text(), copy.phrase);
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("reset-consequence-4"))->text(),
                  copy.consequences[4]);
        // Marker 3 carries the loss property and marker 4 does not. Focus starts in the phrase
        // field.
        EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("reset-marker-3"))
                        ->property("loss")
                        .toBool());
        EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("reset-marker-4"))
                         ->property("loss")
                         .toBool());
        EXPECT_EQ(dialog->focusWidget(), field(dialog));

        // Not before, and not with a phrase one word short.
        EXPECT_FALSE(confirm(dialog)->isEnabled());
        QTest::mouseClick(confirm(dialog), Qt::LeftButton);
        QString near = copy.phrase;
        // Drops everything from the last space onward, leaving the phrase one word short. For "a b
        // c", size is 5 and the last space is at 3, so chop(2) leaves "a b".
        near.chop(near.size() - near.lastIndexOf(QLatin1Char(' ')));
        QTest::keyClicks(field(dialog), near);
        EXPECT_FALSE(confirm(dialog)->isEnabled());
        EXPECT_FALSE(error(dialog)->isHidden());
        EXPECT_EQ(error(dialog)->text(), copy.mismatch);
        // A click on the disabled button does nothing: the dialog stays open and no call is
        // recorded.
        QTest::mouseClick(confirm(dialog), Qt::LeftButton);
        pumpEvents(20);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(resetCalls().isEmpty());

        // Typed in capitals with extra blanks, it matches.
        field(dialog)->clear();
        // Two leading blanks, capitals and a trailing blank still match.
        QTest::keyClicks(field(dialog),
                         QStringLiteral("  ") + copy.phrase.toUpper() + QStringLiteral(" "));
        EXPECT_TRUE(confirm(dialog)->isEnabled());
        EXPECT_TRUE(error(dialog)->isHidden());
        QTest::mouseClick(confirm(dialog), Qt::LeftButton);

        // Waits for the outcome dialog, reads it, and closes it.
        const auto [title, message] = closeOutcome();
        EXPECT_EQ(title, copy.successTitle);
        EXPECT_EQ(message, copy.successMessage);
        const QList<FakeRepository::Call> calls = resetCalls();
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].method, QStringLiteral("POST"));
        // The phrase itself is sent, not what was typed.
        EXPECT_EQ(calls[0].body, (Json{{"confirmation", ss(copy.phrase)}, {"locale", code}}));
        // Awaited rather than checked at once; exactly one callback per success.
        EXPECT_TRUE(waitUntil([this] { return resets == 1; }));
    }
}

TEST_F(SystemResetCardTest, FailuresAndCancelsDoNotCallBack) {
    localeCode().setValue(QStringLiteral("pt_MZ"));
    const ResetCopy& copy = resetCopyFor(QStringLiteral("pt_MZ"));
    const struct {
        ApiFailure failure;
        QString message;
    } cases[] = {
        {ApiFailure(QStringLiteral("O registo solicitado não foi encontrado ou já não está "
                                   "disponível."),
                    404),
         copy.unsupported},
        {ApiFailure(QStringLiteral("Servidor indisponível (ref. 1a2b3c4d)"), 503),
         QStringLiteral("Servidor indisponível (ref. 1a2b3c4d)")},
    };
    for (const auto& c : cases) {
        // The POST fails with the case's message and status. The 404 becomes the unsupported text,
        // the 503 keeps the server's text, and both show the failure title.
        repository.failWrite(kResetPath, c.failure.message(), c.failure.status());
        ResetDialog* dialog = openReset();
        ASSERT_NE(dialog, nullptr);
        field(dialog)->setText(copy.phrase);
        QTest::mouseClick(confirm(dialog), Qt::LeftButton);
        const auto [title, message] = closeOutcome();
        EXPECT_EQ(title, copy.failureTitle);
        EXPECT_EQ(message, c.message);
    }
    // Both failed attempts reached the repository.
    EXPECT_EQ(resetCalls().size(), 2);

    // Cancel sends nothing.
    ResetDialog* dialog = openReset();
    ASSERT_NE(dialog, nullptr);
    field(dialog)->setText(copy.phrase);
    // Escape leaves the dialog open even with a matching phrase.
    QTest::keyClick(dialog, Qt::Key_Escape);
    pumpEvents(20);
    EXPECT_TRUE(dialog->isVisible());
    // Only the cancel button closes it, and then no outcome is shown, no call is sent and no
    // callback runs.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("reset-cancel")),
                      Qt::LeftButton);
    ASSERT_TRUE(closed(dialog));
    pumpEvents(50);
    EXPECT_EQ(shownNow<ResultDialog>(), nullptr);
    EXPECT_EQ(resetCalls().size(), 2);
    EXPECT_EQ(resets, 0);
}

TEST_F(SystemResetCardTest, TextsFollowTheLocaleButAnOpenDialogKeepsItsSet) {
    localeCode().setValue(QStringLiteral("pt_MZ"));
    // The card's labels switch with localeCode at once.
    auto* button = card->findChild<QPushButton*>(QStringLiteral("system-reset-button"));
    auto* title = card->findChild<QLabel*>(QStringLiteral("system-reset-title"));
    EXPECT_EQ(button->text(), QStringLiteral("Resetar sistema"));
    EXPECT_EQ(title->text(), QStringLiteral("Zona de perigo"));

    ResetDialog* dialog = openReset();
    ASSERT_NE(dialog, nullptr);
    // Pictures for a reviewer.
    pumpEvents(30);
    EXPECT_TRUE(
        card->grab().save(screenshotDirectory() + QStringLiteral("/system_reset_card.png")));
    EXPECT_TRUE(
        dialog->grab().save(screenshotDirectory() + QStringLiteral("/system_reset_dialog.png")));
    localeCode().setValue(QStringLiteral("en"));
    EXPECT_EQ(button->text(), QStringLiteral("Reset system"));
    EXPECT_EQ(title->text(), QStringLiteral("Danger zone"));
    // The open dialog keeps pt_MZ: its confirm text, the phrase it accepts, and the locale it
    // later sends.
    EXPECT_EQ(dialog->locale(), QStringLiteral("pt_MZ"));
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("reset-confirm"))->text(),
              QStringLiteral("Resetar sistema"));

    // Typed and erased: no error text, still disabled.
    QTest::keyClicks(field(dialog), QStringLiteral("Conc"));
    // touched records that the field was edited. A partial phrase then shows the error, while an
    // empty field hides it.
    EXPECT_TRUE(dialog->touched());
    EXPECT_FALSE(error(dialog)->isHidden());
    field(dialog)->clear();
    EXPECT_TRUE(error(dialog)->isHidden());
    EXPECT_FALSE(confirm(dialog)->isEnabled());
    // The phrase of the set it was opened with, not the new locale's.
    field(dialog)->setText(resetCopyFor(QStringLiteral("en")).phrase);
    EXPECT_FALSE(confirm(dialog)->isEnabled());
    field(dialog)->setText(resetCopyFor(QStringLiteral("pt_MZ")).phrase);
    EXPECT_TRUE(confirm(dialog)->isEnabled());
    QTest::mouseClick(confirm(dialog), Qt::LeftButton);
    closeOutcome();
    EXPECT_EQ(resetCalls().value(0).body["locale"], "pt_MZ");
    EXPECT_TRUE(waitUntil([this] { return resets == 1; }));
}

TEST_F(SystemResetCardTest, AScreenGoneWhileAskingSendsNothing) {
    localeCode().setValue(QStringLiteral("pt_PT"));
    auto* screen = new QWidget(&host);
    // The dialog is given a context over a child widget. Deleting that widget before confirming
    // makes the returned task finish with false within 15 s, and no POST is sent.
    auto asked = showSystemReset(DialogContext(screen), &repository);
    ResetDialog* dialog = visible<ResetDialog>();
    ASSERT_NE(dialog, nullptr);
    field(dialog)->setText(dialog->copy().phrase);
    delete screen;
    QTest::mouseClick(confirm(dialog), Qt::LeftButton);
    EXPECT_FALSE(runSync(std::move(asked), std::chrono::seconds(15)));
    EXPECT_TRUE(resetCalls().isEmpty());
}

} // namespace
