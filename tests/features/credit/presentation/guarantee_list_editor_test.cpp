/*
 * Tests for the guarantee list editor, driven by real clicks and keys on a shown page. Each test
 * builds a Fixture, which gives the editor a shared list of drafts and a callback that counts
 * changes. The tests then check the cards the editor draws against that shared list to show they
 * stay in step. The cases cover the opening state, typing and choosing a type, adding up to the
 * limit, and removing with renumbering. They also cover validation that runs only when asked,
 * turning rows into the items a stage submits, and light and dark screenshots.
 */
#include "theme/app_theme.h"
#include "kit/app_dropdown.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/presentation/guarantee_list_editor.h"
#include "support/fake_repository.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"
#include "support/screenshots.h"
#include "support/typing.h"
#include "support/widget_waits.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The editor inside a page, as the stage form shows it, with its change callback counted.
struct Fixture {
    // The list is shared with the editor, so the test can read every row the editor writes without
    // asking it.
    std::shared_ptr<QList<GuaranteeDraft>> drafts = std::make_shared<QList<GuaranteeDraft>>();
    // Counts calls of the editor's change callback. The tests show it rises on add, remove and
    // type choice, but not on typing into a field.
    int changes = 0;
    // Members are destroyed in reverse order, so page goes first, taking the editor its layout
    // parented to it. That happens while changes and drafts, which the editor and its callback
    // use, still exist.
    QWidget page;
    // Owned by page once the layout adopts it; this pointer is only a handle.
    GuaranteeListEditor* editor = nullptr;

    // The given rows go into the shared list before the editor is built, so it opens on them. With
    // none, the first test shows the editor adds one Imóvel row of its own.
    explicit Fixture(QList<GuaranteeDraft> rows = {}) {
        *drafts = std::move(rows);
        // Fills the page with its palette background so grabs in the screenshot test are not left
        // transparent.
        page.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(20, 20, 20, 20);
        // The lambda captures this, so a Fixture must not be copied or moved while the editor
        // lives; each test keeps it as a local.
        editor = new GuaranteeListEditor(drafts, [this] { ++changes; });
        column->addWidget(editor);
        // The stretch keeps the editor at its natural height at the top instead of spreading it
        // over the page.
        column->addStretch(1);
    }

    // QList::value gives null for an index out of range, so a missing card shows up as a null
    // pointer, not a crash in the accessor.
    GuaranteeCard* card(int index) const { return editor->cards().value(index); }
    // Card titles in display order, used to check the numbering after cards are added and removed.
    QStringList titles() const {
        QStringList texts;
        for (GuaranteeCard* c : editor->cards()) {
            texts << c->title->text();
        }
        return texts;
    }
    void remove(int index) const { QTest::mouseClick(card(index)->remove, Qt::LeftButton); }
    // Adds through a click on the button, the same path a person takes.
    void add() const { QTest::mouseClick(editor->addButton(), Qt::LeftButton); }
};

} // namespace

TEST(GuaranteeListEditorTest, OpensWithOneRealEstateCardWithoutRemoveButton) {
    Fixture f;
    ASSERT_TRUE(showExposed(&f.page, QSize(900, 500)));
    EXPECT_EQ(f.editor->findChild<QLabel*>(QStringLiteral("guarantee-heading"))->text(),
              q("Garantias verificadas"));
    EXPECT_EQ(f.editor->findChild<QLabel*>(QStringLiteral("guarantee-subtitle"))->text(),
              q("Registe cada bem ou aval verificado. Entram no contrato de garantia."));
    // The editor itself writes its first row into the shared list, since the Fixture passed none.
    ASSERT_EQ(f.drafts->size(), 1);
    EXPECT_EQ(f.titles(), QStringList{q("Garantia 1")});
    EXPECT_EQ(f.card(0)->type->currentText(), q("Imóvel"));
    // Eight guarantee types are offered, with Imóvel chosen first.
    EXPECT_EQ(f.card(0)->type->count(), 8);
    // A lone card cannot be removed; the remove button only shows once there are two or more.
    EXPECT_FALSE(f.card(0)->remove->isVisible());
    EXPECT_EQ(f.card(0)->description->placeholderText(), q("Ex.: Toyota Hilux 2018, conta BCI"));
    QStringList captions;
    for (QLabel* caption : f.card(0)->findChildren<QLabel*>(QStringLiteral("guarantee-caption"))) {
        captions << caption->text();
    }
    EXPECT_EQ(captions, (QStringList{q("Tipo"), q("Descrição"), q("Valor estimado (MT)"),
                                     q("Matrícula / registo (opcional)"),
                                     q("Proprietário (se não for o cliente)")}));
    EXPECT_TRUE(f.editor->addButton()->isEnabled());
    EXPECT_EQ(f.editor->addButton()->text(), q("Adicionar garantia"));
    // Building the opening row is not reported as a change.
    EXPECT_EQ(f.changes, 0);
}

TEST(GuaranteeListEditorTest, TypingFillsTheRowAndChoosingATypeReportsTheChange) {
    Fixture f;
    ASSERT_TRUE(showExposed(&f.page, QSize(900, 500)));
    GuaranteeCard* card = f.card(0);
    ASSERT_TRUE(clickToFocus(card->description));
    ASSERT_TRUE(typeText(card->description, q("carrinha")));
    ASSERT_TRUE(clickToFocus(card->value));
    ASSERT_TRUE(typeText(card->value, q("1500")));
    // The value field formats as it goes: 1500 typed is shown as 1.500,00, with dots for thousands
    // and a comma for decimals.
    EXPECT_EQ(fieldText(card->value), q("1.500,00"));
    ASSERT_TRUE(clickToFocus(card->registration));
    ASSERT_TRUE(typeText(card->registration, q("ABC 123 MC")));
    // Tab goes on to the next input, in the order shown.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), card->owner);
    ASSERT_TRUE(typeText(card->owner, q("Empresa X")));
    // Typing changes only the row: no change callback.
    EXPECT_EQ(f.changes, 0);

    // Choosing a type is the one card edit that reports a change.
    card->type->setCurrentIndex(card->type->findText(q("Viatura")));
    EXPECT_EQ(f.changes, 1);
    // Clearing the selection to -1 neither reports a change nor changes the draft's type, which
    // stays Viatura.
    card->type->setCurrentIndex(-1);
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.drafts->first().type, q("Viatura"));

    // items() turns the draft's value text 1.500,00 into 150000 cents.
    const GuaranteeItem item = f.editor->items().first();
    EXPECT_EQ(item, (GuaranteeItem{.type = q("Viatura"),
                                   .description = q("carrinha"),
                                   .owner = q("Empresa X"),
                                   .registration = q("ABC 123 MC"),
                                   .valueCents = 150000}));
    // The summary puts the type, a colon and the description first, then the registration and "de"
    // plus the owner, joined by middle dots.
    EXPECT_EQ(item.summary(), q("Viatura: carrinha · ABC 123 MC · de Empresa X"));
    EXPECT_TRUE(f.editor->validate());
}

TEST(GuaranteeListEditorTest, AddsUpToTwentyAndRemovesDownToOneRenumbering) {
    Fixture f;
    ASSERT_TRUE(showExposed(&f.page, QSize(900, 700)));
    f.add();
    f.add();
    // Each add reports once: two adds give a count of 2.
    EXPECT_EQ(f.changes, 2);
    EXPECT_EQ(f.titles(), (QStringList{q("Garantia 1"), q("Garantia 2"), q("Garantia 3")}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(f.card(i)->remove->isVisible());
        EXPECT_EQ(f.card(i)->remove->toolTip(), q("Remover garantia"));
        // Distinct descriptions let each row be recognised after others are removed.
        f.card(i)->description->setText(QStringLiteral("Bem %1").arg(i + 1));
    }
    // Keeps the third card's pointer to show that removal moves the existing widget rather than
    // rebuilding it.
    GuaranteeCard* third = f.card(2);

    // Removing the second: the former third is number 2, and typing there fills its own row.
    f.remove(1);
    // A removal reports one change, bringing the count from 2 to 3.
    EXPECT_EQ(f.changes, 3);
    EXPECT_EQ(f.titles(), (QStringList{q("Garantia 1"), q("Garantia 2")}));
    EXPECT_EQ(f.card(1), third);
    EXPECT_EQ(f.card(1)->description->text(), q("Bem 3"));
    ASSERT_TRUE(clickToFocus(third->owner));
    ASSERT_TRUE(typeText(third->owner, q("Joana")));
    // The typed owner lands in draft 1, not the card's old index 2, so each card's binding follows
    // its new position.
    ASSERT_EQ(f.drafts->size(), 2);
    EXPECT_EQ(f.drafts->at(1).description, q("Bem 3"));
    EXPECT_EQ(f.drafts->at(1).owner, q("Joana"));
    // Row 0 is left untouched by typing in the other card.
    EXPECT_EQ(f.drafts->at(0).owner, QString());

    f.remove(0);
    EXPECT_EQ(f.titles(), QStringList{q("Garantia 1")});
    // Back to a single card, its remove button is hidden again.
    EXPECT_FALSE(f.card(0)->remove->isVisible());
    EXPECT_EQ(f.drafts->first().description, q("Bem 3"));

    // Fills up to kMaxGuarantees, checking at each step that adding was still allowed. The size
    // check below shows the limit is 20.
    while (f.editor->cards().size() < kMaxGuarantees) {
        ASSERT_TRUE(f.editor->addButton()->isEnabled());
        f.add();
    }
    EXPECT_EQ(f.drafts->size(), 20);
    EXPECT_FALSE(f.editor->addButton()->isEnabled());
    // Calling addGuarantee directly bypasses the disabled button, yet still adds nothing at the
    // limit.
    f.editor->addGuarantee();
    EXPECT_EQ(f.drafts->size(), 20);
    // Removing the twentieth card frees a place, so the add button is enabled again.
    f.remove(19);
    EXPECT_EQ(f.drafts->size(), 19);
    EXPECT_TRUE(f.editor->addButton()->isEnabled());
}

TEST(GuaranteeListEditorTest, ValidatesEveryRowOnConfirmOnly) {
    // The first row fails both checks: a description of a blank and one letter, and a zero value.
    // The second row is valid.
    Fixture f({GuaranteeDraft{.description = q(" a"), .value = q("0,00")},
               GuaranteeDraft{.description = q("Casa T3"), .value = q("1.500,75")}});
    ASSERT_TRUE(showExposed(&f.page, QSize(900, 600)));
    // Nothing is judged while typing.
    EXPECT_FALSE(f.card(0)->descriptionError->isVisible());
    EXPECT_FALSE(f.card(0)->valueError->isVisible());

    // validate judges every row at once and only now shows the errors.
    EXPECT_FALSE(f.editor->validate());
    EXPECT_TRUE(f.card(0)->descriptionError->isVisible());
    EXPECT_EQ(f.card(0)->descriptionError->text(), q("Descreva a garantia."));
    EXPECT_EQ(f.card(0)->valueError->text(), q("Indique o valor."));
    // An invalid input is also marked through its "error" property, and the mark is removed once
    // the row passes.
    EXPECT_TRUE(f.card(0)->description->property("error").toBool());
    EXPECT_FALSE(f.card(1)->descriptionError->isVisible());
    EXPECT_FALSE(f.card(1)->valueError->isVisible());
    // A valid row still converts while another row fails: 1.500,75 becomes 150075 cents.
    EXPECT_EQ(f.editor->items().at(1).valueCents, 150075);

    ASSERT_TRUE(replaceText(f.card(0)->description, q("Moto")));
    // The third argument is the formatted text the field should end up showing for 25000.
    ASSERT_TRUE(replaceText(f.card(0)->value, q("25000"), q("25.000,00")));
    EXPECT_TRUE(f.editor->validate());
    EXPECT_FALSE(f.card(0)->descriptionError->isVisible());
    EXPECT_FALSE(f.card(0)->description->property("error").toBool());
}

// The two guarantees of the editor travel as the analysis's summary and items.
TEST(GuaranteeListEditorTest, TheRowsBecomeTheAnalysisGuarantees) {
    // The first draft has no type and is submitted as Imóvel, the editor's default.
    Fixture f({GuaranteeDraft{.description = q("Casa T3 na Matola"),
                              .value = q("3.500.000,00"),
                              .registration = q("CR 4412")},
               GuaranteeDraft{.type = q("Viatura"),
                              .description = q("Toyota Hilux 2018"),
                              .value = q("1.500,75"),
                              .owner = q("Empresa X")}});
    // The rows are validated before they are read, as the stage form does before submitting.
    ASSERT_TRUE(f.editor->validate());
    const QList<GuaranteeItem> items = f.editor->items();
    // The repository records each call instead of sending it, so the request can be read back.
    FakeRepository repository;
    CreditCase creditCase;
    // The case id makes up the request path below.
    creditCase.id = QStringLiteral("5b2a7c1e-3d4f-4a6b-8c9d-0e1f2a3b4c5d");
    creditCase.version = 3;
    // The summary and the item list are built from the editor's items and passed as strings. The
    // recorded body still holds guaranteeItems as a JSON array of objects.
    runSync(CreditCommands(repository)
                .submitStage(QStringLiteral("financial-analysis"), creditCase,
                             Json{{"opinion", "favourable"}},
                             Json{{"income", "10.000,00"},
                                  {"guarantees", ss(guaranteesSummary(items))},
                                  {"guaranteeItems", ss(guaranteeItemsText(items))}}));
    ASSERT_EQ(repository.calls.size(), 1);
    EXPECT_EQ(repository.calls.first().method, q("POST"));
    EXPECT_EQ(repository.calls.first().path,
              q("/requests/5b2a7c1e-3d4f-4a6b-8c9d-0e1f2a3b4c5d/financial-analysis"));
    const Json& body = repository.calls.first().body;
    // One summary line per guarantee, joined by a newline. An empty registration or owner leaves
    // out its part.
    EXPECT_EQ(body["guarantees"], "Imóvel: Casa T3 na Matola · CR 4412\n"
                                  "Viatura: Toyota Hilux 2018 · de Empresa X");
    // Each item carries its value in cents: 3.500.000,00 becomes 350000000. Empty optional fields
    // are left out, so there is no owner on the first item and no registration on the second.
    EXPECT_EQ(body["guaranteeItems"], Json::array({Json{{"type", "Imóvel"},
                                                        {"description", "Casa T3 na Matola"},
                                                        {"valueCents", 350000000},
                                                        {"registration", "CR 4412"}},
                                                   Json{{"type", "Viatura"},
                                                        {"description", "Toyota Hilux 2018"},
                                                        {"valueCents", 150075},
                                                        {"owner", "Empresa X"}}}));
}

TEST(GuaranteeListEditorTest, Screenshots) {
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        // The theme is set for the whole application, so the end of the test sets Light again for
        // the tests that follow.
        applyAppTheme(appTheme(brightness));
        Fixture f({GuaranteeDraft{.description = q("Casa T3 na Matola"),
                                  .value = q("3.500.000,00"),
                                  .registration = q("CR 4412")},
                   GuaranteeDraft{.type = q("Viatura"),
                                  .description = q("Toyota Hilux 2018"),
                                  .value = q("0,00"),
                                  .owner = q("Empresa X")}});
        ASSERT_TRUE(showExposed(&f.page, QSize(860, 640)));
        // Validates so the second row's zero-value error is in the picture; the result is not
        // needed.
        f.editor->validate();
        // Lets layout and repaint settle before the page is grabbed.
        pumpEvents(30);
        const QString suffix = brightness == Brightness::Dark ? q("dark") : q("light");
        EXPECT_TRUE(f.page.grab().save(screenshotPath(q("guarantee_editor_%1.png").arg(suffix))));
    }
    applyAppTheme(appTheme(Brightness::Light));
}
