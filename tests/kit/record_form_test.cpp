/*
 * Drives the RecordForm dialog as a user would: form() opens it over a host and returns an answer
 * that runSync waits on, yielding the typed JSON on submit and nullopt on cancel or when the
 * parent goes away. The fixture shows a 900×700 host and a FakeRepository that serves canned lists
 * to picker fields and records each request path. Widgets are found by object name: "field-<key>"
 * for inputs, "field-<key>-error", "-caption" and "-box" for their parts, and
 * "record-form-submit"/"record-form-cancel" for the buttons. Picker and date-picker dialogs open
 * on click and are driven through helper methods that wait for them. A brightness-parameterised
 * suite saves screenshots of the form and the pickers, then puts the light theme back.
 */
#include "theme/app_theme.h"
#include "kit/app_dropdown.h"
#include "kit/color_picker.h"
#include "kit/date_picker_field.h"
#include "kit/field_grid.h"
#include "kit/picker.h"
#include "kit/record_form.h"
#include "kit/snack_bar.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"
#include "support/screenshots.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// UUID-form record ids that pickers return; the result must hold these, never the shown names.
const char* kClientId = "3f2b8c1e-9a4d-4e6f-8b1a-2c3d4e5f6a7b";
const char* kLoanId = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
const char* kAccountId = "9e8d7c6b-5a4f-4e3d-8c2b-1a0f9e8d7c6b";

// Builds a text field unless a type is given; optional, options, resource and initial values are
// set by callers afterwards.
Field field(QString key, QString label, QString type = QStringLiteral("text")) {
    Field f;
    f.key = std::move(key);
    f.label = std::move(label);
    f.type = std::move(type);
    return f;
}

// Option values are the strings "true" and "false", which the form turns into JSON booleans.
FieldOptions yesNo() {
    return {{QStringLiteral("true"), QStringLiteral("Sim")},
            {QStringLiteral("false"), QStringLiteral("Não")}};
}

// One field of every kind.
QList<Field> everyKind() {
    // The order here matters: the screenshot test sets initial values by index, with 0 name, 4
    // amountCents, 9 birthDate and 11 clientId.
    Field legalName = field(QStringLiteral("legalName"), QStringLiteral("Denominação social"));
    Field code = field(QStringLiteral("code"), QStringLiteral("Código"));
    // Typed lower case, returned upper case.
    code.upperCase = true;
    code.hint = QStringLiteral("Ex.: AG-01");
    Field active =
        field(QStringLiteral("active"), QStringLiteral("Activo"), QStringLiteral("bool"));
    active.options = yesNo();
    Field gender = field(QStringLiteral("gender"), QStringLiteral("Género"));
    gender.options = FieldOptions{{QStringLiteral("F"), QStringLiteral("Feminino")},
                                  {QStringLiteral("M"), QStringLiteral("Masculino")}};
    // Preselected, so gender never reports an empty error and always appears in the result as "F".
    gender.initial = QStringLiteral("F");
    Field client = field(QStringLiteral("clientId"), QStringLiteral("Cliente"));
    client.resource = QStringLiteral("clients");
    Field notes = field(QStringLiteral("notes"), QStringLiteral("Observações"));
    // Left empty in every test, so its key never appears in the results.
    notes.optional = true;
    return {
        field(QStringLiteral("name"), QStringLiteral("Nome")),
        legalName,
        field(QStringLiteral("phone"), QStringLiteral("Telefone")),
        field(QStringLiteral("email"), QStringLiteral("Email")),
        field(QStringLiteral("amountCents"), QStringLiteral("Montante"), QStringLiteral("money")),
        field(QStringLiteral("interestRateBps"), QStringLiteral("Taxa de juro (%)"),
              QStringLiteral("rate")),
        field(QStringLiteral("termMonths"), QStringLiteral("Prazo (meses)"), QStringLiteral("int")),
        field(QStringLiteral("dependents"), QStringLiteral("Dependentes"),
              QStringLiteral("nonNegativeInt")),
        active,
        field(QStringLiteral("birthDate"), QStringLiteral("Data de nascimento"),
              QStringLiteral("date")),
        gender,
        client,
        code,
        notes};
}


// Shared setup for the dialog tests: one shown host and one repository per test.
class RecordFormTest : public ::testing::Test {
protected:
    // 900 pixels is wide enough for the dialog to group fields when it has five or more.
    void SetUp() override {
        host.resize(900, 700);
        host.show();
    }
    // The snack bar is global; hiding it keeps SnackBar::current from carrying one test's message
    // into the next.
    void TearDown() override { SnackBar::hideCurrent(); }

    // Waits up to ms for a visible dialog of type D under the host; returns null on timeout, which
    // callers assert.
    template <typename D> D* waitFor(int ms = 15000) { return waitForVisible<D>(&host, ms); }

    // Returns null when the key has no line edit, as for dropdown and several-line fields.
    static QLineEdit* input(QWidget* form, const QString& key) {
        return form->findChild<QLineEdit*>(QStringLiteral("field-") + key);
    }
    // An absent or hidden label reads as an empty string, so QString() means no error shown.
    static QString error(QWidget* form, const QString& key) {
        auto* label = form->findChild<QLabel*>(QStringLiteral("field-%1-error").arg(key));
        return label && label->isVisibleTo(form) ? label->text() : QString();
    }
    // The ASSERT only leaves this helper on a missing button; the calling test goes on.
    static void click(QWidget* dialog, const QString& name) {
        auto* button = dialog->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Selects by the option's stored value; findData gives -1 for an unknown value, which clears
    // the selection.
    static void choose(QWidget* form, const QString& key, const QString& value) {
        auto* dropdown = form->findChild<AppDropdownBox*>(QStringLiteral("field-") + key);
        ASSERT_NE(dropdown, nullptr) << key.toStdString();
        dropdown->setCurrentIndex(dropdown->findData(value));
    }
    // Opens a picker field, waits for its rows and clicks the row with `title`.
    void pick(RecordForm* form, const QString& key, const QString& title) {
        QTest::mouseClick(input(form, key), Qt::LeftButton);
        Picker* picker = waitFor<Picker>();
        ASSERT_NE(picker, nullptr);
        auto* list = picker->findChild<QListWidget*>(QStringLiteral("picker-list"));
        QElapsedTimer clock;
        clock.start();
        // Polls until loading ends or 15 s pass, pumping events so the reply can be delivered.
        while (picker->loading() && clock.elapsed() < 15000) {
            pumpEvents(5);
        }
        // The title must match exactly one row, so duplicate display names fail the test here.
        const auto found = list->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << title.toStdString();
        // Item views take mouse input on their viewport, so the click is sent there at the row's
        // centre.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.first()).center());
        pumpEvents(10);
    }
    void pickDate(RecordForm* form, const QString& key, QDate date) {
        QTest::mouseClick(input(form, key), Qt::LeftButton);
        DatePickerDialog* picker = waitFor<DatePickerDialog>();
        ASSERT_NE(picker, nullptr);
        // Sets the calendar directly instead of clicking days, then confirms with the dialog's
        // select button.
        picker->calendar()->setSelectedDate(date);
        click(picker, QStringLiteral("date-picker-select"));
        pumpEvents(10);
    }

    // Declared before the repository, so the repository is destroyed first at the end of each
    // test.
    QWidget host;
    FakeRepository repository;
};

} // namespace

// Fills each field kind through the real widgets and checks the exact JSON the answer delivers.
TEST_F(RecordFormTest, FillsEveryKindOfFieldAndReturnsTheTypedValues) {
    // Two client rows; only the first is picked, and its id rather than its name must end up in
    // the result.
    repository.reply(
        QStringLiteral("/clients"),
        Json::array(
            {{{"id", kClientId}, {"name", "Amélia Macuácua"}, {"document", "110100123456A"}},
             {{"id", "other"}, {"name", "Outro"}}}));
    auto answer =
        form(DialogContext(&host), repository, QStringLiteral("Novo cliente"), everyKind());
    RecordForm* dialog = waitFor<RecordForm>();
    ASSERT_NE(dialog, nullptr);

    QTest::keyClicks(input(dialog, QStringLiteral("name")), QStringLiteral("Ana Macu"));
    // The accented letter goes in as a single key event carrying its text, between two runs of
    // plain typing.
    QTest::sendKeyEvent(QTest::Click, input(dialog, QStringLiteral("name")), Qt::Key_unknown,
                        QStringLiteral("á"), Qt::NoModifier);
    // The trailing space is typed but trimmed away in the result.
    QTest::keyClicks(input(dialog, QStringLiteral("name")), QStringLiteral("cua "));
    QTest::keyClicks(input(dialog, QStringLiteral("legalName")), QStringLiteral("acme lda"));
    // legalName is upper-cased in the input itself as it is typed.
    EXPECT_EQ(input(dialog, QStringLiteral("legalName"))->text(), QStringLiteral("ACME LDA"));
    QTest::keyClicks(input(dialog, QStringLiteral("phone")), QStringLiteral("+258 84-123-4567"));
    QTest::keyClicks(input(dialog, QStringLiteral("email")), QStringLiteral("ana@exemplo.co.mz"));
    QTest::keyClicks(input(dialog, QStringLiteral("amountCents")), QStringLiteral("1234,56"));
    // The money input inserts the thousands dot while typing: "1234,56" shows as "1.234,56".
    EXPECT_EQ(input(dialog, QStringLiteral("amountCents"))->text(), QStringLiteral("1.234,56"));
    QTest::keyClicks(input(dialog, QStringLiteral("interestRateBps")), QStringLiteral("12,5"));
    QTest::keyClicks(input(dialog, QStringLiteral("termMonths")), QStringLiteral("12"));
    QTest::keyClicks(input(dialog, QStringLiteral("dependents")), QStringLiteral("0"));
    choose(dialog, QStringLiteral("active"), QStringLiteral("false"));
    pickDate(dialog, QStringLiteral("birthDate"), QDate(1990, 5, 17));
    // The chosen date is shown in ISO form, the same form the result uses.
    EXPECT_EQ(input(dialog, QStringLiteral("birthDate"))->text(), QStringLiteral("1990-05-17"));
    pick(dialog, QStringLiteral("clientId"), QStringLiteral("Amélia Macuácua"));
    EXPECT_EQ(input(dialog, QStringLiteral("clientId"))->text(), QStringLiteral("Amélia Macuácua"));
    // The picker's first list request asks for 50 rows from offset 0 with an empty search, newest
    // first.
    EXPECT_EQ(repository.calls.first().path,
              QStringLiteral("/clients?limit=50&offset=0&q=&sort=created_at&direction=desc"));
    QTest::keyClicks(input(dialog, QStringLiteral("code")), QStringLiteral("ag-01"));
    click(dialog, QStringLiteral("record-form-submit"));

    // The answer resolves once submit passes all checks; 15 s bounds the wait.
    const std::optional<Json> values = runSync(std::move(answer), 15s);
    ASSERT_TRUE(values.has_value());
    // Keys follow everyKind's order; gender comes from its initial value and notes is absent
    // because it was left empty.
    EXPECT_EQ(dumpJson(*values),
              QByteArray(R"({"name":"Ana Macuácua","legalName":"ACME LDA",)"
                         R"("phone":"+258 84-123-4567","email":"ana@exemplo.co.mz",)"
                         R"("amountCents":123456,"interestRateBps":1250,"termMonths":12,)"
                         R"("dependents":0,"active":false,"birthDate":"1990-05-17",)"
                         R"("gender":"F","clientId":")") +
                  kClientId + R"(","code":"AG-01"})");
}

// Required fields are validated only on submit, and every failing field shows its own message at
// once.
TEST_F(RecordFormTest, RequiredFieldsLeftEmptyBlockTheSubmitWithTheirMessages) {
    auto answer =
        form(DialogContext(&host), repository, QStringLiteral("Novo cliente"), everyKind());
    RecordForm* dialog = waitFor<RecordForm>();
    ASSERT_NE(dialog, nullptr);
    // Required captions carry " *"; optional ones do not, and a note explains the mark.
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("field-name-caption"))->text(),
              QStringLiteral("Nome *"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("field-notes-caption"))->text(),
              QStringLiteral("Observações"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("record-form-note"))->text(),
              QStringLiteral("Os campos marcados com * são obrigatórios."));
    // Nothing is validated while typing.
    QTest::keyClicks(input(dialog, QStringLiteral("phone")), QStringLiteral("88 123 4567"));
    // An invalid phone shows no error until submit.
    EXPECT_EQ(error(dialog, QStringLiteral("phone")), QString());

    click(dialog, QStringLiteral("record-form-submit"));
    pumpEvents(10);
    // A failed submit leaves the dialog open with no result.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->result().has_value());
    EXPECT_EQ(error(dialog, QStringLiteral("name")), QStringLiteral("Preencha este campo."));
    EXPECT_EQ(error(dialog, QStringLiteral("active")), QStringLiteral("Preencha este campo."));
    EXPECT_EQ(error(dialog, QStringLiteral("clientId")), QStringLiteral("Preencha este campo."));
    EXPECT_EQ(error(dialog, QStringLiteral("phone")),
              QStringLiteral("Introduza um telefone moçambicano válido."));
    // Gender has an initial value and notes is optional, so neither shows an error.
    EXPECT_EQ(error(dialog, QStringLiteral("gender")), QString());
    EXPECT_EQ(error(dialog, QStringLiteral("notes")), QString());
    // The input's "error" property is set alongside the message.
    EXPECT_TRUE(input(dialog, QStringLiteral("name"))->property("error").toBool());
    // Everything typed is kept.
    EXPECT_EQ(input(dialog, QStringLiteral("phone"))->text(), QStringLiteral("88 123 4567"));

    // "Cancelar" gives nothing even with invalid inputs.
    click(dialog, QStringLiteral("record-form-cancel"));
    // Cancelling resolves the answer with nullopt regardless of the invalid fields.
    EXPECT_EQ(runSync(std::move(answer), 15s), std::nullopt);
}

// A field of several lines takes Enter as a new line and Tab as the way on; the confirming
// button says what it does when the caller names it, "Continuar" otherwise.
TEST_F(RecordFormTest, AFieldOfSeveralLinesAndANamedConfirmation) {
    // lines = 2 turns the field into a QPlainTextEdit instead of a line edit.
    Field name = field(QStringLiteral("typeName"), QStringLiteral("Nome do tipo"));
    Field description = field(QStringLiteral("description"), QStringLiteral("Descrição"));
    description.optional = true;
    description.lines = 2;
    // The trailing argument names the submit button; the empty braces before it leave that
    // parameter at its default.
    auto answer = form(DialogContext(&host), repository, QStringLiteral("Novo tipo"),
                       {name, description}, {}, QStringLiteral("Criar tipo"));
    RecordForm* dialog = waitFor<RecordForm>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("record-form-submit"))->text(),
              QStringLiteral("Criar tipo"));
    auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("field-description"));
    ASSERT_NE(text, nullptr);
    // The box is tall enough for two lines plus 16 pixels and taller than a one-line input.
    EXPECT_GE(text->height(), 2 * text->fontMetrics().lineSpacing() + 16);
    EXPECT_GT(text->height(), input(dialog, QStringLiteral("typeName"))->height());

    ASSERT_TRUE(clickToFocus(input(dialog, QStringLiteral("typeName"))));
    ASSERT_TRUE(typeText(input(dialog, QStringLiteral("typeName")), QStringLiteral("Salário")));
    ASSERT_TRUE(clickToFocus(text));
    ASSERT_TRUE(typeText(text, QStringLiteral("Para assalariados")));
    // Return adds a line break inside the text and does not submit, since the dialog stays open.
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(typeText(text, QStringLiteral("com recibo ")));
    EXPECT_TRUE(dialog->isVisible());
    // Tab moves focus out of the text instead of inserting a tab character.
    pressKey(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), text);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Para assalariados\ncom recibo "));
    click(dialog, QStringLiteral("record-form-submit"));
    const std::optional<Json> values = runSync(std::move(answer), 15s);
    ASSERT_TRUE(values.has_value());
    // Only the outer spaces are trimmed; the inner newline is kept in the result.
    EXPECT_EQ(
        dumpJson(*values),
        QByteArray(R"({"typeName":"Salário","description":"Para assalariados\ncom recibo"})"));

    // No confirmation label given, so the button reads "Continuar".
    auto plain = form(DialogContext(&host), repository, QStringLiteral("Motivo"),
                      {field(QStringLiteral("reason"), QStringLiteral("Motivo"))});
    dialog = waitFor<RecordForm>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("record-form-submit"))->text(),
              QStringLiteral("Continuar"));
    click(dialog, QStringLiteral("record-form-cancel"));
    EXPECT_EQ(runSync(std::move(plain), 15s), std::nullopt);
}

// The dialog can only be left through its buttons.
TEST_F(RecordFormTest, EscapeAndClicksOutsideDoNotCloseIt) {
    auto answer = form(DialogContext(&host), repository, QStringLiteral("Motivo"),
                       {field(QStringLiteral("reason"), QStringLiteral("Motivo"))});
    RecordForm* dialog = waitFor<RecordForm>();
    ASSERT_NE(dialog, nullptr);
    // Escape on the dialog or an input, a click near the corner and a direct close() all leave it
    // visible.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::keyClick(input(dialog, QStringLiteral("reason")), Qt::Key_Escape);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
    dialog->close();
    pumpEvents(20);
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClicks(input(dialog, QStringLiteral("reason")), QStringLiteral("  Sem garantia  "));
    click(dialog, QStringLiteral("record-form-submit"));
    const auto values = runSync(std::move(answer), 15s);
    ASSERT_TRUE(values);
    // The typed reason is trimmed at both ends in the result.
    EXPECT_EQ(*values, (Json{{"reason", "Sem garantia"}}));
}

// A form that passes every field check can still be refused by validateResult, which reports
// through a snack bar instead of a field error.
TEST_F(RecordFormTest, FailedCrossChecksShowASnackBarAndKeepTheDialogOpen) {
    Field stage = field(QStringLiteral("stage"), QStringLiteral("Decisão"));
    stage.options = FieldOptions{{QStringLiteral("approved"), QStringLiteral("Aprovar")},
                                 {QStringLiteral("rejected"), QStringLiteral("Recusar")}};
    // Starting at "rejected" while reason is optional makes the first submit fail the reason
    // cross-check.
    stage.initial = QStringLiteral("rejected");
    Field reason = field(QStringLiteral("reason"), QStringLiteral("Motivo"));
    reason.optional = true;
    auto answer =
        form(DialogContext(&host), repository, QStringLiteral("Decidir"), {stage, reason});
    RecordForm* dialog = waitFor<RecordForm>();
    ASSERT_NE(dialog, nullptr);
    click(dialog, QStringLiteral("record-form-submit"));
    pumpEvents(10);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_NE(SnackBar::current(), nullptr);
    EXPECT_EQ(SnackBar::current()->message(), QStringLiteral("Indique o motivo da recusa."));
    EXPECT_TRUE(SnackBar::current()->isVisible());

    // With "approved" no reason is needed, and the empty optional reason is left out of the
    // result.
    choose(dialog, QStringLiteral("stage"), QStringLiteral("approved"));
    click(dialog, QStringLiteral("record-form-submit"));
    EXPECT_EQ(runSync(std::move(answer), 15s), (Json{{"stage", "approved"}}));

    // Typed "5000" and "1000" become 500000 and 100000 cents, so the minimum exceeds the maximum.
    auto limits = form(
        DialogContext(&host), repository, QStringLiteral("Produto"),
        {field(QStringLiteral("minAmountCents"), QStringLiteral("Mínimo"), QStringLiteral("money")),
         field(QStringLiteral("maxAmountCents"), QStringLiteral("Máximo"),
               QStringLiteral("money"))});
    dialog = waitFor<RecordForm>();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(input(dialog, QStringLiteral("minAmountCents")), QStringLiteral("5000"));
    QTest::keyClicks(input(dialog, QStringLiteral("maxAmountCents")), QStringLiteral("1000"));
    SnackBar* previous = SnackBar::current();
    click(dialog, QStringLiteral("record-form-submit"));
    pumpEvents(10);
    ASSERT_NE(SnackBar::current(), nullptr);
    // Each failed submit shows a fresh snack bar rather than reusing the earlier one.
    EXPECT_NE(SnackBar::current(), previous);
    EXPECT_EQ(SnackBar::current()->message(),
              QStringLiteral("O valor mínimo não pode ser superior ao valor máximo."));
    EXPECT_TRUE(dialog->isVisible());
    click(dialog, QStringLiteral("record-form-cancel"));
    EXPECT_EQ(runSync(std::move(limits), 15s), std::nullopt);
}

// A payment form mixing two pickers, a money amount, a preselected option and an empty optional
// reference.
TEST_F(RecordFormTest, PaymentFormReturnsIdentifiersAmountAndChannel) {
    // A null name makes the picker show the loan by its code.
    repository.reply(QStringLiteral("/loans"),
                     Json::array({{{"id", kLoanId}, {"name", nullptr}, {"code", "CR-2024-0012"}}}));
    // This account's code is in UUID form, so its row has an empty title.
    repository.reply(
        QStringLiteral("/payment-accounts"),
        Json::array({{{"id", kAccountId}, {"code", "0b1c2d3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e"}}}));
    Field loan = field(QStringLiteral("loanId"), QStringLiteral("Crédito"));
    loan.resource = QStringLiteral("loans");
    Field account = field(QStringLiteral("accountId"), QStringLiteral("Conta"));
    account.resource = QStringLiteral("payment-accounts");
    Field method = field(QStringLiteral("method"), QStringLiteral("Canal"));
    method.options = FieldOptions{{QStringLiteral("cash"), QStringLiteral("Numerário")},
                                  {QStringLiteral("mpesa"), QStringLiteral("M-Pesa")}};
    method.initial = QStringLiteral("cash");
    Field reference = field(QStringLiteral("externalReference"), QStringLiteral("Referência"));
    reference.optional = true;
    auto answer = form(
        DialogContext(&host), repository, QStringLiteral("Receber pagamento"),
        {loan, account,
         field(QStringLiteral("amountCents"), QStringLiteral("Montante"), QStringLiteral("money")),
         method, reference});
    RecordForm* dialog = waitFor<RecordForm>();
    ASSERT_NE(dialog, nullptr);
    pick(dialog, QStringLiteral("loanId"), QStringLiteral("CR-2024-0012"));
    // A record with neither name nor a readable code is shown as selected.
    pick(dialog, QStringLiteral("accountId"), QString());
    EXPECT_EQ(input(dialog, QStringLiteral("accountId"))->text(),
              QStringLiteral("Registo seleccionado"));
    QTest::keyClicks(input(dialog, QStringLiteral("amountCents")), QStringLiteral("2500"));
    click(dialog, QStringLiteral("record-form-submit"));
    const auto values = runSync(std::move(answer), 15s);
    ASSERT_TRUE(values);
    // "2500" becomes 250000 cents; method comes from its initial value and the blank reference is
    // omitted.
    EXPECT_EQ(dumpJson(*values), QByteArray(R"({"loanId":")") + kLoanId + R"(","accountId":")" +
                                     kAccountId + R"(","amountCents":250000,"method":"cash"})");
}

// A preset picker value is still checked as a record identifier on submit.
TEST_F(RecordFormTest, APickerFieldNeedsARecordIdentifier) {
    Field client = field(QStringLiteral("clientId"), QStringLiteral("Cliente"));
    client.resource = QStringLiteral("clients");
    // "c-17" is not in UUID form, so submit flags this field even though a label is shown.
    client.initial = QStringLiteral("c-17");
    client.initialLabel = QStringLiteral("Ana");
    Field started = client;
    started.key = QStringLiteral("guarantorId");
    started.initial = QString::fromLatin1(kClientId);
    // No label for the second field, so its input shows a generic selected text while holding a
    // valid id.
    started.initialLabel.reset();
    auto answer =
        form(DialogContext(&host), repository, QStringLiteral("Garantia"), {client, started});
    RecordForm* dialog = waitFor<RecordForm>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(input(dialog, QStringLiteral("clientId"))->text(), QStringLiteral("Ana"));
    EXPECT_EQ(input(dialog, QStringLiteral("guarantorId"))->text(),
              QStringLiteral("Registo seleccionado"));
    // Picker inputs are read-only; values change only through the picker dialog.
    EXPECT_TRUE(input(dialog, QStringLiteral("clientId"))->isReadOnly());
    click(dialog, QStringLiteral("record-form-submit"));
    pumpEvents(10);
    EXPECT_EQ(error(dialog, QStringLiteral("clientId")),
              QStringLiteral("Seleccione um registo válido."));
    EXPECT_EQ(error(dialog, QStringLiteral("guarantorId")), QString());
    click(dialog, QStringLiteral("record-form-cancel"));
    EXPECT_EQ(runSync(std::move(answer), 15s), std::nullopt);
}

// Layout depends on the host's width and the field count, matching RecordFormRules::isWide and
// groups.
TEST_F(RecordFormTest, WideDialogsGroupShortFieldsInRows) {
    Field gender = field(QStringLiteral("gender"), QStringLiteral("Género"));
    gender.options = FieldOptions{{QStringLiteral("F"), QStringLiteral("Feminino")}};
    const QList<Field> six = {
        field(QStringLiteral("name"), QStringLiteral("Nome")),
        field(QStringLiteral("phone"), QStringLiteral("Telefone")),
        field(QStringLiteral("document"), QStringLiteral("Documento")),
        field(QStringLiteral("email"), QStringLiteral("Email")),
        field(QStringLiteral("birthDate"), QStringLiteral("Nascimento"), QStringLiteral("date")),
        gender};
    auto answer = form(DialogContext(&host), repository, QStringLiteral("Cliente"), six);
    RecordForm* dialog = waitFor<RecordForm>();
    ASSERT_NE(dialog, nullptr);
    // Six fields on the 900-pixel host: wide, with 620 pixels of content.
    EXPECT_TRUE(dialog->wide());
    EXPECT_EQ(dialog->contentWidth(), 620);
    EXPECT_EQ(dialog->groups(), (QList<QList<int>>{{0}, {1, 2}, {3}, {4, 5}}));
    const auto box = [&dialog](const QString& key) {
        auto* widget = dialog->findChild<QWidget*>(QStringLiteral("field-%1-box").arg(key));
        return QRect(widget->mapTo(dialog, QPoint()), widget->size());
    };
    // Paired fields share a top edge, and phone ends before document begins.
    EXPECT_EQ(box(QStringLiteral("phone")).top(), box(QStringLiteral("document")).top());
    EXPECT_LT(box(QStringLiteral("phone")).right(), box(QStringLiteral("document")).left());
    // Each half-row box is (620 − 12) / 2 = 304 wide, while a field alone on its row takes the
    // full 620.
    EXPECT_EQ(box(QStringLiteral("phone")).width(), (620 - 12) / 2);
    EXPECT_EQ(box(QStringLiteral("name")).width(), 620);
    EXPECT_GT(box(QStringLiteral("email")).top(), box(QStringLiteral("phone")).bottom());
    click(dialog, QStringLiteral("record-form-cancel"));
    runSync(std::move(answer), 15s);

    // 719 wide, or four fields: one field a row.
    host.resize(719, 700);
    answer = form(DialogContext(&host), repository, QStringLiteral("Cliente"), six);
    dialog = waitFor<RecordForm>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->wide());
    EXPECT_EQ(dialog->contentWidth(), 460);
    EXPECT_EQ(box(QStringLiteral("document")).width(), 460);
    click(dialog, QStringLiteral("record-form-cancel"));
    runSync(std::move(answer), 15s);
    // A wide host with only four fields is still not wide.
    host.resize(1400, 700);
    answer = form(DialogContext(&host), repository, QStringLiteral("Cliente"), six.mid(0, 4));
    dialog = waitFor<RecordForm>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->wide());
    click(dialog, QStringLiteral("record-form-cancel"));
    runSync(std::move(answer), 15s);
}

// Closing the form's parent while the date picker is open must resolve the answer without a value.
TEST_F(RecordFormTest, APickedDateIsDroppedWhenTheFormClosedMeanwhile) {
    // Heap-allocated so it can be deleted mid-test, taking the dialog and its date picker with it.
    auto* window = new QWidget();
    window->resize(800, 600);
    window->show();
    auto answer = form(
        DialogContext(window), repository, QStringLiteral("Data"),
        {field(QStringLiteral("dueDate"), QStringLiteral("Vencimento"), QStringLiteral("date"))});
    // form() creates the dialog synchronously, so it is found without waiting.
    RecordForm* dialog = window->findChild<RecordForm*>();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(input(dialog, QStringLiteral("dueDate")), Qt::LeftButton);
    ASSERT_NE(dialog->findChild<DatePickerDialog*>(), nullptr);
    // The picker never confirms a date; destroying the window ends the form instead.
    delete window;
    EXPECT_EQ(runSync(std::move(answer), 15s), std::nullopt);
    // Lets deferred deletions and pending events run before the next test.
    pumpEvents(10);
}

// Runs each look test once per theme brightness.
class RecordFormLook : public ::testing::TestWithParam<Brightness> {};

// Renders a form with initial values and visible errors and saves it as a screenshot per theme.
TEST_P(RecordFormLook, ScreenshotOfEveryKindOfField) {
    const bool dark = GetParam() == Brightness::Dark;
    applyAppTheme(appTheme(GetParam()));
    QWidget window;
    window.resize(1000, 1500);
    window.show();
    FakeRepository repository;
    QList<Field> fields = everyKind();
    // Indices follow everyKind: name, amountCents, birthDate and clientId get initial values.
    fields[0].initial = QStringLiteral("Amélia Macuácua");
    fields[4].initial = QStringLiteral("85.000,00");
    fields[9].initial = QStringLiteral("1990-05-17");
    fields[11].initial = QString::fromLatin1(kClientId);
    fields[11].initialLabel = QStringLiteral("Amélia Macuácua");
    auto answer = form(DialogContext(&window), repository, QStringLiteral("Novo cliente"), fields);
    auto* dialog = window.findChild<RecordForm*>();
    ASSERT_NE(dialog, nullptr);
    // An incomplete phone followed by submit makes error labels appear in the screenshot.
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("field-phone")),
                     QStringLiteral("88 123"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("record-form-submit")),
                      Qt::LeftButton);
    pumpEvents(50);
    const QImage image = dialog->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(
        screenshotPath(QStringLiteral("record_form_%1.png").arg(dark ? "dark" : "light"))));
    // The panel is painted in the theme's raised surface.
    const QPoint inside = dialog->findChild<QLabel*>(QStringLiteral("record-form-title"))
                              ->mapTo(dialog, QPoint(-10, -10));
    // Widget coordinates are scaled by the device pixel ratio to index the grabbed image's pixels.
    EXPECT_EQ(image.pixelColor(inside * image.devicePixelRatio()), activeTokens().elevated);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("record-form-cancel")),
                      Qt::LeftButton);
    runSync(std::move(answer), 15s);
    // Restores the light theme so tests run after this one see the default.
    applyAppTheme(appTheme(Brightness::Light));
}

// Saves screenshots of the record picker, date picker and colour picker in the current theme.
TEST_P(RecordFormLook, ScreenshotsOfThePickers) {
    const QString suffix =
        GetParam() == Brightness::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    applyAppTheme(appTheme(GetParam()));
    QWidget window;
    window.resize(1000, 800);
    window.show();
    FakeRepository repository;
    // Three rows, one with a null name and a code, so every row has a shown title.
    repository.reply(
        QStringLiteral("/clients"),
        Json::array(
            {{{"id", kClientId}, {"name", "Amélia Macuácua"}, {"document", "110100123456A"}},
             {{"id", "c2"}, {"name", nullptr}, {"code", "C-0002"}},
             {{"id", "c3"}, {"name", "Bento Cossa"}}}));
    Picker picker(DialogContext(&window), repository, QStringLiteral("clients"),
                  QStringLiteral("Cliente"));
    picker.show();
    pumpEvents(20);
    // All three canned rows are listed.
    EXPECT_EQ(picker.rows().size(), 3);
    EXPECT_TRUE(
        picker.grab().save(screenshotPath(QStringLiteral("record_picker_%1.png").arg(suffix))));
    picker.hide();
    // The date picker takes an initial date, the earliest and latest selectable dates, and a
    // title.
    DatePickerDialog calendar(DialogContext(&window), QDate(1990, 5, 17), QDate(1900, 1, 1),
                              QDate(2125, 12, 31), QStringLiteral("Data de nascimento"));
    calendar.show();
    pumpEvents(20);
    EXPECT_TRUE(
        calendar.grab().save(screenshotPath(QStringLiteral("date_picker_%1.png").arg(suffix))));
    calendar.hide();
    window.resize(700, 760);
    ColorPickerDialog colours(DialogContext(&window), QColor::fromRgba(0xFF34C759),
                              QStringLiteral("Cor principal"));
    colours.show();
    pumpEvents(20);
    // The colour picker shows a name for the chosen colour, expected here to be "Verde".
    EXPECT_EQ(colours.findChild<QLabel*>(QStringLiteral("color-name"))->text(),
              QStringLiteral("Verde"));
    EXPECT_TRUE(
        colours.grab().save(screenshotPath(QStringLiteral("color_picker_%1.png").arg(suffix))));
    colours.hide();
    // Puts the light theme back for later tests.
    applyAppTheme(appTheme(Brightness::Light));
}

// The name generator labels the instances "Light" and "Dark" in test output.
INSTANTIATE_TEST_SUITE_P(Brightnesses, RecordFormLook,
                         ::testing::Values(Brightness::Light, Brightness::Dark),
                         [](const ::testing::TestParamInfo<Brightness>& info) {
                             return std::string(info.param == Brightness::Dark ? "Dark" : "Light");
                         });
