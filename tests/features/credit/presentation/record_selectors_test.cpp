/*
 * Tests for the record selector: a field with a caption that opens a SelectorPicker dialog listing
 * options under a search box. RecordSelectorRules holds the parts without widgets (matching,
 * icons, picker looks and messages), and these are checked directly. The fixture then lays real
 * fields into a shown host and drives them by clicks and keys. searchableSelector stores the
 * chosen text, and clientRecordField stores a client's identifier while showing its label.
 * clientSelector reads a controller's clients each time the picker opens and stores the name,
 * which controller.clientIds() maps to an identifier. Validation messages appear only when
 * validate() is called, and a choice clears a shown message.
 */
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/record_selectors.h"
#include "features/credit/presentation/stage_reads.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

QString uuid(int n) {
    return testUuid(n);
}

// Matching trims the search and ignores case but not accents. "  MAR " finds Marinha and Pomar but
// not Mármore, "már" finds only Mármore, and a blank search gives every index. Results are indexes
// in option order.
TEST(RecordSelectorRules, MatchingIgnoresCaseAndBlanksButNotAccents) {
    const QList<SelectorOption> options =
        RecordSelectorRules::textOptions({QStringLiteral("Marinha"), QStringLiteral("Mármore"),
                                          QStringLiteral("Pomar"), QStringLiteral("Beira")});
    struct Row {
        const char* search;
        QList<int> found;
    };
    const Row rows[] = {
        {"  MAR ", {0, 2}}, {"már", {1}}, {"", {0, 1, 2, 3}}, {"   ", {0, 1, 2, 3}}, {"x", {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.search);
        EXPECT_EQ(RecordSelectorRules::matching(options, QString::fromUtf8(row.search)), row.found);
    }
    // No options give no matches even for an empty search.
    EXPECT_TRUE(RecordSelectorRules::matching({}, QString()).isEmpty());
}

TEST(RecordSelectorRules, IconsLooksAndMessages) {
    const IconGlyph person = fluentIcon(QStringLiteral("Person24Regular"));
    const IconGlyph process = fluentIcon(QStringLiteral("DocumentBulletList24Regular"));
    const IconGlyph generic = fluentIcon(QStringLiteral("TextBulletListSquare24Regular"));
    using namespace RecordSelectorRules;
    EXPECT_EQ(fieldIcon(QStringLiteral("Responsável pela autorização")), person);
    EXPECT_EQ(fieldIcon(QStringLiteral("Processo / contrato")), process);
    // The disbursement label names the process in lower case: it takes the generic icon.
    EXPECT_EQ(fieldIcon(QStringLiteral("Cliente apto / processo")), generic);
    EXPECT_EQ(rowIcon(QStringLiteral("Responsável pela autorização")), person);
    // A row under the process label takes the generic icon, unlike the field, because rowIcon only
    // sets apart the person labels.
    EXPECT_EQ(rowIcon(QStringLiteral("Processo / contrato")), generic);
    EXPECT_EQ(clientRowIcon(), person);
    EXPECT_EQ(clientFieldIcon(), fluentIcon(QStringLiteral("People24Regular")));

    // A searchable look is built from the label: "Selecionar" and "Pesquisar" followed by it, at
    // 500×360. The client look is fixed at 460×360.
    const SelectorPickerLook searchable =
        SelectorPickerLook::searchable(QStringLiteral("Processo / contrato"));
    EXPECT_EQ(searchable.title, QStringLiteral("Selecionar Processo / contrato"));
    EXPECT_EQ(searchable.searchLabel, QStringLiteral("Pesquisar Processo / contrato"));
    EXPECT_EQ(searchable.emptyText, QStringLiteral("Nenhum registo encontrado."));
    EXPECT_EQ(searchable.contentSize, QSize(500, 360));
    const SelectorPickerLook client = SelectorPickerLook::client();
    EXPECT_EQ(client.title, QStringLiteral("Selecionar cliente"));
    EXPECT_EQ(client.searchLabel, QStringLiteral("Pesquisar cliente"));
    EXPECT_EQ(client.emptyText, QStringLiteral("Nenhum cliente encontrado."));
    EXPECT_EQ(client.contentSize, QSize(460, 360));

    EXPECT_EQ(optionMessage(QString()), QStringLiteral("Seleccione uma opção."));
    // Any non-empty value passes, so no message is returned.
    EXPECT_EQ(optionMessage(QStringLiteral("PC-1")), std::nullopt);
    EXPECT_EQ(clientMessage(QString()), QStringLiteral("Seleccione o cliente."));
    const QList<ClientChoice> choices = {{uuid(1), QStringLiteral("Ana"), QStringLiteral("Ana")}};
    // A client id passes only if it is among the choices; an unknown id and an empty one get the
    // same message.
    EXPECT_EQ(clientChoiceMessage(choices, uuid(1)), std::nullopt);
    EXPECT_EQ(clientChoiceMessage(choices, uuid(2)),
              QStringLiteral("Seleccione um cliente válido."));
    EXPECT_EQ(clientChoiceMessage(choices, QString()),
              QStringLiteral("Seleccione um cliente válido."));
}

class RecordSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(900, 700);
        new QVBoxLayout(&host);
        // The host is shown so the picker and the fields receive real input events.
        ASSERT_TRUE(showExposed(&host, QSize(900, 700)));
    }

    // The layout takes ownership of the field. A single event round lays it out before it is
    // clicked.
    RecordSelectorField* add(RecordSelectorField* field) {
        field->setObjectName(QStringLiteral("selector"));
        host.layout()->addWidget(field);
        pumpEvents(1);
        return field;
    }

    // Opens the field's picker with a click, as a person does.
    SelectorPicker* open(RecordSelectorField* field) {
        QTest::mouseClick(field->input(), Qt::LeftButton);
        // Returns the picker found under the host; the tests check for null when none became
        // visible.
        return waitForVisible<SelectorPicker>(&host);
    }

    static QListWidget* list(SelectorPicker* picker) {
        return picker->findChild<QListWidget*>(QStringLiteral("selector-list"));
    }
    static QStringList rows(SelectorPicker* picker) {
        QStringList shown;
        QListWidget* l = list(picker);
        // The picker hides its list when nothing matches, so a hidden list reads as no rows.
        if (!l->isVisible()) {
            return shown;
        }
        for (int i = 0; i < l->count(); ++i) {
            shown.append(l->item(i)->text());
        }
        return shown;
    }
    static QList<bool> selectedRows(SelectorPicker* picker) {
        QList<bool> selected;
        for (int i = 0; i < list(picker)->count(); ++i) {
            // Each item marks whether it is drawn as selected in its Qt::UserRole + 1 data.
            selected.append(list(picker)->item(i)->data(Qt::UserRole + 1).toBool());
        }
        return selected;
    }
    // Clicks the centre of the row inside the list's viewport, where item rectangles are measured.
    static void clickRow(SelectorPicker* picker, int row) {
        QListWidget* l = list(picker);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                          l->visualItemRect(l->item(row)).center());
    }
    static void close(SelectorPicker* picker) {
        QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("selector-close")),
                          Qt::LeftButton);
    }
    bool pickerGone() {
        // A closed picker is deleted, so this polls until no picker remains under the host.
        return waitUntil([this] { return host.findChildren<SelectorPicker*>().isEmpty(); });
    }

    QWidget host;
};

TEST_F(RecordSelectorTest, SearchTypedIntoThePickerNarrowsTheRowsAndAClickChooses) {
    QStringList choices;
    // No current value, so the field opens with an empty input.
    auto* field = add(searchableSelector(
        QStringLiteral("Processo / contrato"),
        {QStringLiteral("PC-1 · Marinha"), QStringLiteral("PC-2 · Mármore"),
         QStringLiteral("PC-3 · Pomar")},
        std::nullopt, [&choices](const QString& value) { choices.append(value); }));
    EXPECT_EQ(field->caption()->text(), QStringLiteral("Processo / contrato"));
    EXPECT_EQ(field->input()->text(), QString());

    SelectorPicker* picker = open(field);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->findChild<QLabel*>(QStringLiteral("selector-picker-title"))->text(),
              QStringLiteral("Selecionar Processo / contrato"));
    auto* search = picker->findChild<QLineEdit*>(QStringLiteral("selector-search"));
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Pesquisar Processo / contrato"));
    // The search field holds the focus as soon as the picker is open.
    EXPECT_EQ(picker->focusWidget(), search);
    // All three options are listed before any search.
    EXPECT_EQ(rows(picker).size(), 3);

    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral(" MAR ")));
    EXPECT_EQ(rows(picker),
              QStringList({QStringLiteral("PC-1 · Marinha"), QStringLiteral("PC-3 · Pomar")}));
    // The new letters join the existing search, so nothing matches and the list gives way to the
    // empty text.
    ASSERT_TRUE(typeText(search, QStringLiteral("zz")));
    EXPECT_TRUE(rows(picker).isEmpty());
    EXPECT_TRUE(picker->findChild<QLabel*>(QStringLiteral("selector-empty"))->isVisible());
    EXPECT_EQ(picker->findChild<QLabel*>(QStringLiteral("selector-empty"))->text(),
              QStringLiteral("Nenhum registo encontrado."));
    ASSERT_TRUE(replaceText(search, QStringLiteral("pomar")));
    ASSERT_EQ(rows(picker), QStringList({QStringLiteral("PC-3 · Pomar")}));

    // One click chooses, closes the picker, sets the field and calls the callback once.
    clickRow(picker, 0);
    ASSERT_TRUE(pickerGone());
    EXPECT_EQ(field->value(), QStringLiteral("PC-3 · Pomar"));
    EXPECT_EQ(field->input()->text(), QStringLiteral("PC-3 · Pomar"));
    EXPECT_EQ(choices, QStringList({QStringLiteral("PC-3 · Pomar")}));

    // Opened again, the search starts empty and the current choice is drawn as selected.
    picker = open(field);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->findChild<QLineEdit*>(QStringLiteral("selector-search"))->text(), QString());
    // Only the row equal to the stored value is drawn as selected.
    EXPECT_EQ(selectedRows(picker), QList<bool>({false, false, true}));
    close(picker);
    ASSERT_TRUE(pickerGone());
}

TEST_F(RecordSelectorTest, ClosingWithoutAChoiceKeepsValueAndMessage) {
    int changes = 0;
    // An empty current value counts as no choice.
    auto* field = add(searchableSelector(QStringLiteral("Responsável pela autorização"),
                                         {QStringLiteral("Rui · manager")}, QString(),
                                         [&changes](const QString&) { ++changes; }));
    // Nothing is validated before the form asks.
    EXPECT_FALSE(field->findChild<QLabel*>(QStringLiteral("selector-error"))->isVisible());
    EXPECT_FALSE(field->validate());
    auto* error = field->findChild<QLabel*>(QStringLiteral("selector-error"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Seleccione uma opção."));

    SelectorPicker* picker = open(field);
    ASSERT_NE(picker, nullptr);
    close(picker);
    ASSERT_TRUE(pickerGone());
    EXPECT_EQ(field->value(), QString());

    // Escape typed into its search field closes it as "Fechar" does.
    picker = open(field);
    ASSERT_NE(picker, nullptr);
    // Keys go to the focused widget, so the test waits for one before sending Escape.
    ASSERT_TRUE(waitUntil([] { return QApplication::focusWidget() != nullptr; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(pickerGone());
    EXPECT_EQ(field->value(), QString());
    EXPECT_TRUE(error->isVisible());
    // Closing without a choice leaves the earlier message in place.
    EXPECT_EQ(field->message(), QStringLiteral("Seleccione uma opção."));
    EXPECT_EQ(changes, 0);

    // A choice takes the stale message away; the next confirmation passes.
    picker = open(field);
    ASSERT_NE(picker, nullptr);
    clickRow(picker, 0);
    ASSERT_TRUE(pickerGone());
    // Choosing hides the message without a call to validate.
    EXPECT_FALSE(error->isVisible());
    EXPECT_TRUE(field->validate());
    EXPECT_EQ(changes, 1);
}

TEST_F(RecordSelectorTest, AnEmptyOptionListShowsOnlyTheSearchAndTheNoMatchText) {
    // No clients, no current id and no callback.
    auto* field = add(clientRecordField({}, QString(), {}));
    SelectorPicker* picker = open(field);
    ASSERT_NE(picker, nullptr);
    // With no options the list is hidden and only the search and the empty text remain.
    EXPECT_FALSE(list(picker)->isVisible());
    auto* empty = picker->findChild<QLabel*>(QStringLiteral("selector-empty"));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("Nenhum cliente encontrado."));
    EXPECT_TRUE(picker->findChild<QLineEdit*>(QStringLiteral("selector-search"))->isVisible());
    close(picker);
    ASSERT_TRUE(pickerGone());
    EXPECT_FALSE(field->validate());
    // An empty id is not among the choices, so the message asks for a valid client.
    EXPECT_EQ(field->message(), QStringLiteral("Seleccione um cliente válido."));
}

TEST_F(RecordSelectorTest, EqualTextsAreBothSelectedAndEitherGivesTheSameValue) {
    auto* field = add(
        searchableSelector(QStringLiteral("Processo / contrato"),
                           {QStringLiteral("PC-7"), QStringLiteral("PC-7"), QStringLiteral("PC-8")},
                           QStringLiteral("PC-7"), {}));
    for (int row : {0, 1}) {
        SelectorPicker* picker = open(field);
        ASSERT_NE(picker, nullptr);
        // Selection compares texts, so both equal rows are drawn as selected.
        EXPECT_EQ(selectedRows(picker), QList<bool>({true, true, false}));
        clickRow(picker, row);
        ASSERT_TRUE(pickerGone());
        // The value is the text, so either row gives the same value.
        EXPECT_EQ(field->value(), QStringLiteral("PC-7"));
    }
}

TEST_F(RecordSelectorTest, NamesakeClientsStayApartUnderTheirOwnIdentifiers) {
    // Two clients share a name and are told apart only by their identifiers and labels.
    const QList<ClientChoice> choices = {
        {uuid(1), QStringLiteral("Maria Cossa"), QStringLiteral("Maria Cossa · CL-001")},
        {uuid(2), QStringLiteral("Maria Cossa"), QStringLiteral("Maria Cossa · 841234567")},
        {uuid(3), QStringLiteral("Bento Sitoe"), QStringLiteral("Bento Sitoe")}};
    QStringList chosen;
    auto* field = add(
        clientRecordField(choices, uuid(1), [&chosen](const QString& id) { chosen.append(id); }));
    EXPECT_EQ(field->caption()->text(), QStringLiteral("Cliente"));
    // The input shows the label of the current identifier, not the identifier itself.
    EXPECT_EQ(field->input()->text(), QStringLiteral("Maria Cossa · CL-001"));
    EXPECT_TRUE(field->validate());

    SelectorPicker* picker = open(field);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->findChild<QLabel*>(QStringLiteral("selector-picker-title"))->text(),
              QStringLiteral("Selecionar cliente"));
    auto* search = picker->findChild<QLineEdit*>(QStringLiteral("selector-search"));
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Pesquisar cliente"));
    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral("maria")));
    ASSERT_EQ(rows(picker), QStringList({QStringLiteral("Maria Cossa · CL-001"),
                                         QStringLiteral("Maria Cossa · 841234567")}));
    // Only the selected client's row is drawn as selected, not its namesake's.
    EXPECT_EQ(selectedRows(picker), QList<bool>({true, false}));
    clickRow(picker, 1);
    ASSERT_TRUE(pickerGone());
    // The field's value is the chosen identifier, while the input shows its label.
    EXPECT_EQ(field->value(), uuid(2));
    EXPECT_EQ(field->input()->text(), QStringLiteral("Maria Cossa · 841234567"));
    EXPECT_EQ(chosen, QStringList({uuid(2)}));
    EXPECT_TRUE(field->validate());
}

TEST_F(RecordSelectorTest, TheClientSelectorReadsTheControllersClientsEachTimeItOpens) {
    FakeRepository repository;
    // The controller's clients come from the stage reads scripted here, first a single client.
    scriptStageReads(repository, Json::array({{{"id", ss(uuid(1))}, {"name", "Ana Sitoe"}}}));
    CreditStagesController controller(repository, QStringLiteral("financial-analysis"));
    ASSERT_TRUE(runSync(controller.load()));
    // No current value, so validation fails until a client is chosen.
    auto* field = add(clientSelector(&controller, std::nullopt, {}));
    EXPECT_FALSE(field->validate());
    EXPECT_EQ(field->message(), QStringLiteral("Seleccione o cliente."));

    SelectorPicker* picker = open(field);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(rows(picker), QStringList({QStringLiteral("Ana Sitoe")}));
    close(picker);
    ASSERT_TRUE(pickerGone());

    // A second client is added to the reply; the controller must load again before the picker sees
    // it.
    repository.reply(QStringLiteral("/clients"),
                     Json::array({{{"id", ss(uuid(1))}, {"name", "Ana Sitoe"}},
                                  {{"id", ss(uuid(2))}, {"name", "Beto Mondlane"}}}));
    ASSERT_TRUE(runSync(controller.load()));
    picker = open(field);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(rows(picker),
              QStringList({QStringLiteral("Ana Sitoe"), QStringLiteral("Beto Mondlane")}));
    clickRow(picker, 1);
    ASSERT_TRUE(pickerGone());
    // This selector stores the client's name; the controller's clientIds map turns that name into
    // its identifier.
    EXPECT_EQ(field->value(), QStringLiteral("Beto Mondlane"));
    EXPECT_EQ(controller.clientIds().value(field->value()), uuid(2));
    EXPECT_TRUE(field->validate());
}

TEST_F(RecordSelectorTest, EnterOrSpaceOnTheFocusedFieldOpensThePicker) {
    auto* field = add(searchableSelector(QStringLiteral("Processo / contrato"),
                                         {QStringLiteral("PC-1")}, std::nullopt, {}));
    // Both keys open the picker from the focused input, and closing it each time leaves the value
    // empty.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        field->input()->setFocus();
        QTest::keyClick(field->input(), key);
        SelectorPicker* picker = waitForVisible<SelectorPicker>(&host);
        ASSERT_NE(picker, nullptr);
        close(picker);
        ASSERT_TRUE(pickerGone());
    }
    EXPECT_EQ(field->value(), QString());
}

} // namespace
