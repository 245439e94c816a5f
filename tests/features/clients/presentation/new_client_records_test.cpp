/*
 * Tests record creation: each test sets the host's route, starts createClientRecord with
 * ClientActions supplying the fields, waits for the RecordForm, fills it as a user would, and
 * submits by waiting for the task to end. The route chooses the form's title, its fields and the
 * path of the POST recorded in host.writes. Bodies are compared through dump(), so key order
 * counts and every key left out must stay out. The client and date pickers are driven through
 * their own dialogs, just as a click would open them.
 */
#include "features/clients/presentation/new_client_records.h"

#include "client_test_support.h"
#include "kit/date_picker_field.h"
#include "features/clients/application/client_commands.h"
#include "kit/picker.h"
#include "features/clients/presentation/client_actions.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>

using namespace client_test;
using namespace std::chrono_literals;

namespace {

class NewClientRecordsTest : public ClientsFixture {
protected:
    // Starts the creation on `route` and waits for its form.
    RecordForm* start(const QString& route) {
        host.controller().setRoute(route);
        task.emplace(
            createClientRecord(ScreenHostRef(host), [this] { return actions.clientFields(); }));
        return waitForForm();
    }
    // Clicking submit lets the task end; runSync waits up to 30 s, and reset leaves no finished
    // task behind for the next start.
    void submit(RecordForm* form) {
        ui::click(form, QStringLiteral("record-form-submit"));
        runSync(std::move(*task), 30s);
        task.reset();
    }
    static QString title(RecordForm* form) {
        return form->findChild<QLabel*>(QStringLiteral("record-form-title"))->text();
    }
    // Opens the picker from the field, waits until its list has loaded, requires exactly one exact
    // match, clicks its centre, and waits until the field shows that name.
    void pickClient(RecordForm* form, const QString& name) {
        QTest::mouseClick(input(form, QStringLiteral("clientId")), Qt::LeftButton);
        Picker* picker = ui::waitForDialog<Picker>(15000);
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !picker->loading(); }));
        auto* list = picker->findChild<QListWidget*>(QStringLiteral("picker-list"));
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.first()).center());
        ASSERT_TRUE(
            waitUntil([&] { return input(form, QStringLiteral("clientId"))->text() == name; }));
    }
    // Sets the calendar's date and presses select; the wait only checks that the field is no
    // longer empty, not its format.
    void pickDate(RecordForm* form, const QString& key, QDate date) {
        QTest::mouseClick(input(form, key), Qt::LeftButton);
        auto* picker = ui::waitForDialog<DatePickerDialog>(15000);
        ASSERT_NE(picker, nullptr);
        picker->calendar()->setSelectedDate(date);
        ui::click(picker, QStringLiteral("date-picker-select"));
        ASSERT_TRUE(waitUntil([&] { return !input(form, key)->text().isEmpty(); }));
    }

    ClientActions actions{host};
    std::optional<QCoro::Task<>> task;
};

} // namespace

// An individual client: the type is chosen beforehand and sent without being touched.
TEST_F(NewClientRecordsTest, ANewIndividualIsAlwaysOfTypeIndividualWithAnUpperCasedName) {
    RecordForm* form = start(QStringLiteral("clients"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(title(form), QStringLiteral("Novo indivíduo"));
    // The individual form shows 16 field captions.
    EXPECT_EQ(form->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^field-.*-caption$")))
                  .size(),
              16);
    EXPECT_EQ(chosen(form, QStringLiteral("clientType")), QStringLiteral("individual"));
    ASSERT_TRUE(retype(form, QStringLiteral("name"), QStringLiteral("amélia sitoe"),
                       QStringLiteral("AMÉLIA SITOE")));
    // 2500 typed shows as 2.500,00 and is sent as 250000 cents, 2500 × 100.
    ASSERT_TRUE(retype(form, QStringLiteral("monthlyIncomeCents"), QStringLiteral("2500"),
                       QStringLiteral("2.500,00")));
    choose(form, QStringLiteral("gender"), QStringLiteral("female"));
    submit(form);

    ASSERT_EQ(host.writes.size(), 1);
    EXPECT_EQ(host.writes[0].method, QStringLiteral("POST"));
    EXPECT_EQ(host.writes[0].path, QStringLiteral("/clients"));
    // Only the type and the three fields filled in are sent; untouched fields are left out of the
    // body.
    EXPECT_EQ(host.writes[0].body.dump(), Json({{"clientType", "individual"},
                                                {"name", "AMÉLIA SITOE"},
                                                {"gender", "female"},
                                                {"monthlyIncomeCents", 250000}})
                                              .dump());
}

// A business form has no active field, and the city left empty is left out of the body.
TEST_F(NewClientRecordsTest, ANewBusinessLeavesAnEmptyCityOutAndHasNoStateField) {
    RecordForm* form = start(QStringLiteral("businesses"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(title(form), QStringLiteral("Nova empresa"));
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("field-active")), nullptr);
    const std::pair<const char*, const char*> typed[] = {
        {"legalName", "acme lda"},  {"tradingName", "acme"},    {"registrationNumber", "100200300"},
        {"taxNumber", "400500600"}, {"phone", "841234567"},     {"address", "Rua 1"},
        {"activity", "Comercio"},   {"representative", "joao"},
    };
    for (const auto& [key, text] : typed) {
        const QString k = QString::fromUtf8(key);
        // Only these three fields are expected to turn to upper case; for the rest no shown text
        // is given.
        const bool upper = k == "legalName" || k == "tradingName" || k == "representative";
        ASSERT_TRUE(retype(form, k, QString::fromUtf8(text),
                           upper ? QString::fromUtf8(text).toUpper() : QString()));
    }
    submit(form);
    ASSERT_EQ(host.writes.size(), 1);
    EXPECT_EQ(host.writes[0].path, QStringLiteral("/businesses"));
    EXPECT_EQ(host.writes[0].body.dump(), Json({{"legalName", "ACME LDA"},
                                                {"tradingName", "ACME"},
                                                {"registrationNumber", "100200300"},
                                                {"taxNumber", "400500600"},
                                                {"phone", "841234567"},
                                                {"address", "Rua 1"},
                                                {"activity", "Comercio"},
                                                {"representative", "JOAO"}})
                                              .dump());
}

TEST_F(NewClientRecordsTest, CoSignersAndGuarantorsPostTheSevenFieldsUnderTheirRoute) {
    // One client for the picker to list and choose from.
    host.repository.reply(QStringLiteral("/clients"),
                          Json::array({{{"id", ss(kClientId)}, {"name", "AMÉLIA SITOE"}}}));
    RecordForm* form = start(QStringLiteral("co-signers"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(title(form), QStringLiteral("Novo registo"));
    pickClient(form, QStringLiteral("AMÉLIA SITOE"));
    ASSERT_TRUE(retype(form, QStringLiteral("name"), QStringLiteral("pedro cossa"),
                       QStringLiteral("PEDRO COSSA")));
    ASSERT_TRUE(retype(form, QStringLiteral("document"), QStringLiteral("110100999888B")));
    ASSERT_TRUE(retype(form, QStringLiteral("phone"), QStringLiteral("842345678")));
    choose(form, QStringLiteral("gender"), QStringLiteral("male"));
    ASSERT_TRUE(retype(form, QStringLiteral("relationship"), QStringLiteral("Irmão")));
    submit(form);
    ASSERT_EQ(host.writes.size(), 1);
    EXPECT_EQ(host.writes[0].path, QStringLiteral("/co-signers"));
    // No birth date typed: none sent.
    EXPECT_EQ(host.writes[0].body.dump(), Json({{"clientId", ss(kClientId)},
                                                {"name", "PEDRO COSSA"},
                                                {"document", "110100999888B"},
                                                {"phone", "842345678"},
                                                {"gender", "male"},
                                                {"relationship", "Irmão"}})
                                              .dump());

    // Writes add up across forms, so the second POST is host.writes[1].
    form = start(QStringLiteral("client-guarantors"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(title(form), QStringLiteral("Novo registo"));
    pickClient(form, QStringLiteral("AMÉLIA SITOE"));
    ASSERT_TRUE(
        retype(form, QStringLiteral("name"), QStringLiteral("rosa"), QStringLiteral("ROSA")));
    ASSERT_TRUE(retype(form, QStringLiteral("document"), QStringLiteral("DOC-777")));
    ASSERT_TRUE(retype(form, QStringLiteral("phone"), QStringLiteral("843456789")));
    choose(form, QStringLiteral("gender"), QStringLiteral("not_informed"));
    pickDate(form, QStringLiteral("birthDate"), QDate(1985, 6, 25));
    ASSERT_TRUE(retype(form, QStringLiteral("relationship"), QStringLiteral("Vizinha")));
    submit(form);
    ASSERT_EQ(host.writes.size(), 2);
    EXPECT_EQ(host.writes[1].method, QStringLiteral("POST"));
    EXPECT_EQ(host.writes[1].path, QStringLiteral("/client-guarantors"));
    // The picked birth date is sent in year-month-day form.
    EXPECT_EQ(host.writes[1].body.dump(), Json({{"clientId", ss(kClientId)},
                                                {"name", "ROSA"},
                                                {"document", "DOC-777"},
                                                {"phone", "843456789"},
                                                {"gender", "not_informed"},
                                                {"birthDate", "1985-06-25"},
                                                {"relationship", "Vizinha"}})
                                              .dump());
}

TEST_F(NewClientRecordsTest, ACancelledFormSendsNothing) {
    RecordForm* form = start(QStringLiteral("businesses"));
    ASSERT_NE(form, nullptr);
    ui::click(form, QStringLiteral("record-form-cancel"));
    // Cancelling ends the task with no write.
    runSync(std::move(*task), 30s);
    EXPECT_TRUE(host.writes.isEmpty());
    // recordCreation turns a route straight into a POST on that path, even with an empty body.
    const WriteRequest creation =
        ClientCommands::recordCreation(QStringLiteral("client-guarantors"), Json::object());
    EXPECT_EQ(creation.method, QStringLiteral("POST"));
    EXPECT_EQ(creation.path, QStringLiteral("/client-guarantors"));
}
