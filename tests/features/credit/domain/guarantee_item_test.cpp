/*
 * Tests the guarantee form model. GuaranteeDraft holds the typed texts, and item() turns them into
 * a trimmed GuaranteeItem with the value in cents. Free helpers validate the texts, summarise
 * items and encode the list as JSON. Validation is separate from item(), so item() still yields a
 * value of 0 for unreadable text.
 */
#include "features/credit/domain/guarantee_item.h"
#include "support/qt_printers.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

// A fresh draft starts on the real-estate type with every text empty, and guaranteeTypes lists the
// eight choices in display order.
TEST(GuaranteeItemTest, ANewRowIsARealEstateGuaranteeWithEmptyTexts) {
    const GuaranteeDraft draft;
    EXPECT_EQ(draft.type, q("Imóvel"));
    EXPECT_EQ(draft.item(), (GuaranteeItem{.type = q("Imóvel")}));
    EXPECT_EQ(guaranteeTypes(),
              (QStringList{q("Imóvel"), q("Viatura"), q("Conta bancária / depósito"),
                           q("Equipamento ou maquinaria"), q("Salário domiciliado"),
                           q("Aval pessoal (fiador)"), q("Mercadoria / stock"), q("Outro")}));
}

// A description needs at least two characters once trimmed, so a single letter fails, even an
// accented one. A value must be a positive amount of at least one cent, with no sign or exponent.
// Both the dotted-thousands comma form and a plain decimal point are accepted.
TEST(GuaranteeItemTest, ValidatesTheDescriptionAndTheValue) {
    const QString describe = q("Descreva a garantia.");
    for (const char* text : {"", "a", " a", "a ", "  \t", "é"}) {
        EXPECT_EQ(guaranteeDescriptionError(q(text)), describe) << text;
    }
    for (const char* text : {"ab", " TV ", "Casa"}) {
        EXPECT_EQ(guaranteeDescriptionError(q(text)), std::nullopt) << text;
    }
    const QString value = q("Indique o valor.");
    for (const char* text : {"", "0,00", "0", "-5,00", "-5", "abc", "1e9", "0,004"}) {
        EXPECT_EQ(guaranteeValueError(q(text)), value) << text;
    }
    for (const char* text : {"0,01", "1.500,75", "1500.75", "250000"}) {
        EXPECT_EQ(guaranteeValueError(q(text)), std::nullopt) << text;
    }
}

TEST(GuaranteeItemTest, TrimsTheTextsAndReadsTheValueInCents) {
    const GuaranteeDraft draft{.type = q("Viatura"),
                               .description = q("  carrinha "),
                               .value = q("1.500,75"),
                               .registration = q(" ABC 123 MC"),
                               .owner = q("Empresa X  ")};
    // item() trims every text and reads 1.500,75 as 150075 cents.
    const GuaranteeItem item = draft.item();
    EXPECT_EQ(item, (GuaranteeItem{.type = q("Viatura"),
                                   .description = q("carrinha"),
                                   .owner = q("Empresa X"),
                                   .registration = q("ABC 123 MC"),
                                   .valueCents = 150075}));
    // summary() is the type, a colon and the description, then the registration and "de" plus the
    // owner, each after a middle dot.
    EXPECT_EQ(item.summary(), q("Viatura: carrinha · ABC 123 MC · de Empresa X"));
    EXPECT_EQ(item.toJson(), (Json{{"type", "Viatura"},
                                   {"description", "carrinha"},
                                   {"valueCents", 150075},
                                   {"owner", "Empresa X"},
                                   {"registration", "ABC 123 MC"}}));
    // Keys come out in a fixed order: type, description, valueCents, then owner and registration.
    EXPECT_EQ(item.toJson().dump(),
              R"({"type":"Viatura","description":"carrinha","valueCents":150075,)"
              R"("owner":"Empresa X","registration":"ABC 123 MC"})");

    // Blank or empty optional texts drop out of both the summary and the JSON, and an unreadable
    // value becomes 0 cents, leaving three keys.
    GuaranteeDraft bare = draft;
    bare.registration = q("  ");
    bare.owner.clear();
    bare.value = q("abc");
    EXPECT_EQ(bare.item().summary(), q("Viatura: carrinha"));
    EXPECT_EQ(bare.item().toJson(),
              (Json{{"type", "Viatura"}, {"description", "carrinha"}, {"valueCents", 0}}));
    EXPECT_EQ(bare.item().toJson().size(), 3);

    GuaranteeDraft owned = bare;
    owned.owner = q("Joana");
    EXPECT_EQ(owned.item().summary(), q("Viatura: carrinha · de Joana"));
}

// guaranteeItemsOf keeps draft order. The summary puts one item per line, and 3.500.000,00 becomes
// 350000000 cents. An empty list encodes as [].
TEST(GuaranteeItemTest, SummarisesAndEncodesTheListInRowOrder) {
    const QList<GuaranteeItem> items =
        guaranteeItemsOf({GuaranteeDraft{.description = q("Casa T3"), .value = q("3.500.000,00")},
                          GuaranteeDraft{.type = q("Aval pessoal (fiador)"),
                                         .description = q("Aval de João"),
                                         .value = q("50.000,00"),
                                         .owner = q("João Sitoe")}});
    EXPECT_EQ(guaranteesSummary(items),
              q("Imóvel: Casa T3\nAval pessoal (fiador): Aval de João · de João Sitoe"));
    EXPECT_EQ(parseJson(guaranteeItemsText(items).toUtf8()),
              Json::array(
                  {Json{{"type", "Imóvel"}, {"description", "Casa T3"}, {"valueCents", 350000000}},
                   Json{{"type", "Aval pessoal (fiador)"},
                        {"description", "Aval de João"},
                        {"valueCents", 5000000},
                        {"owner", "João Sitoe"}}}));
    EXPECT_EQ(guaranteeItemsText({}), q("[]"));
}
