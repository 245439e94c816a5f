/*
 * Pins the help centre's fixed FAQ content and its filter. helpQuestions supplies the entries,
 * helpCategories the chip labels with a catch-all first label, and helpMatches returns the indices
 * of the questions kept by a category and a search text. The filter cases fix the matching rules:
 * text is trimmed and compared without regard to case but with accents kept, question and answer
 * are both searched, the category's own name is not, and a chosen category narrows the text
 * matches.
 */
#include "features/help/application/help_centre_faq.h"

#include <gtest/gtest.h>

TEST(HelpCentreFaq, TenQuestionsFiveChipsFourSteps) {
    ASSERT_EQ(helpQuestions().size(), 10);
    // The first answer is four lines, so it holds three line breaks.
    EXPECT_EQ(helpQuestions()[0].answer.count(QLatin1Char('\n')), 3);
    EXPECT_EQ(helpCategories(),
              (QStringList{QStringLiteral("Todos"), QStringLiteral("Primeiros passos"),
                           QStringLiteral("Clientes e crédito"),
                           QStringLiteral("Cobranças e risco"), QStringLiteral("Administração")}));
    for (const HelpQuestion& entry : helpQuestions()) {
        // mid(1) skips the catch-all first label, which no entry carries; each entry must belong
        // to one of the other four.
        EXPECT_TRUE(helpCategories().mid(1).contains(entry.category))
            << entry.category.toStdString();
    }
    EXPECT_EQ(helpSteps().size(), 4);
    EXPECT_EQ(helpCountText(1), QStringLiteral("1 perguntas"));
}

TEST(HelpCentreFaq, FilterCases) {
    struct Case {
        QString category;
        QString filter;
        QList<int> expected;
    };
    const Case cases[] = {
        {QStringLiteral("Todos"), QString(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {QStringLiteral("Primeiros passos"), QString(), {0}},
        {QStringLiteral("Cobranças e risco"), QString(), {4, 5, 6}},
        // Case is ignored; the question and the answer are both searched.
        {QStringLiteral("Todos"), QStringLiteral("auditoria"), {8}},
        {QStringLiteral("Todos"), QStringLiteral("AuDiToRiA"), {8}},
        {QStringLiteral("Todos"), QStringLiteral("  AUDITORIA "), {8}},
        // Accents are not.
        {QStringLiteral("Todos"), QStringLiteral("crédito"), {0, 2}},
        {QStringLiteral("Todos"), QStringLiteral("CRÉDITO"), {0, 2}},
        {QStringLiteral("Todos"), QStringLiteral("credito"), {}},
        // The category's own name is not searched.
        {QStringLiteral("Clientes e crédito"), QStringLiteral("crédito"), {2}},
        // Matches only in another category: nothing.
        {QStringLiteral("Administração"), QStringLiteral("desembolso"), {}},
        // Spaces alone filter nothing.
        {QStringLiteral("Todos"), QStringLiteral("   "), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {QStringLiteral("Todos"), QStringLiteral("PAR > 30"), {5}},
    };
    for (const Case& c : cases) {
        // Expected values are positions in helpQuestions(), in list order.
        EXPECT_EQ(helpMatches(c.category, c.filter), c.expected)
            << c.category.toStdString() << " / \"" << c.filter.toStdString() << "\"";
    }
}
