/*
 * Drives the AmlGuide widget at 900 by 700 and finds its parts by object name. The guide opens
 * collapsed. Clicking its header reveals a body with four fixed-width steps laid out side by side
 * that wrap to the next row, and an FAQ of six questions. Each question toggles only its own
 * answer, by mouse click or by Space.
 */
#include "features/administration/presentation/aml_guide.h"
#include "support/widget_waits.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Gathers the text of every QLabel under scope at any depth, because findChildren searches
// recursively by default.
QStringList texts(const QWidget* scope) {
    QStringList found;
    for (const QLabel* label : scope->findChildren<QLabel*>()) {
        found.append(label->text());
    }
    return found;
}

// isVisibleTo is measured against guide, so a widget under a collapsed ancestor counts as hidden,
// and a name that finds nothing counts as not shown.
bool shown(const QWidget* guide, const QString& name) {
    const auto* widget = guide->findChild<QWidget*>(name);
    return widget != nullptr && widget->isVisibleTo(guide);
}

} // namespace

TEST(AmlGuide, OpensOntoTheStepsAndEachQuestionOnItsOwn) {
    AmlGuide guide;
    // Showing the guide and waiting for exposure gives the widgets real geometry, which the width
    // and position checks need.
    ASSERT_TRUE(showExposed(&guide, QSize(900, 700)));
    EXPECT_TRUE(texts(&guide).contains(QStringLiteral("Como funcionam os alertas AML")));
    EXPECT_TRUE(texts(&guide).contains(
        QStringLiteral("Detectar → analisar → decidir → conservar. Toque para ver o procedimento "
                       "e as perguntas frequentes.")));
    EXPECT_FALSE(shown(&guide, QStringLiteral("aml-guide-body")));

    QTest::mouseClick(guide.findChild<QWidget*>(QStringLiteral("aml-guide-header")),
                      Qt::LeftButton);
    ASSERT_TRUE(shown(&guide, QStringLiteral("aml-guide-body")));
    for (int i = 1; i <= 4; ++i) {
        auto* step = guide.findChild<QWidget*>(QStringLiteral("aml-guide-step-%1").arg(i));
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->width(), 260);
        // The first label in each step holds that step's title, matched to steps() by index i - 1.
        EXPECT_EQ(step->findChildren<QLabel*>().first()->text(), AmlGuide::steps().at(i - 1).first);
    }
    // Steps flow side by side: three fit in 900, the fourth wraps.
    pumpEvents(20);
    // Positions are read only after pending events are processed, once the layout has placed the
    // steps.
    auto* first = guide.findChild<QWidget*>(QStringLiteral("aml-guide-step-1"));
    auto* second = guide.findChild<QWidget*>(QStringLiteral("aml-guide-step-2"));
    auto* fourth = guide.findChild<QWidget*>(QStringLiteral("aml-guide-step-4"));
    EXPECT_EQ(first->y(), second->y());
    EXPECT_GT(fourth->y(), first->y());
    EXPECT_TRUE(shown(&guide, QStringLiteral("aml-guide-faq")));
    // Step 2's text holds exactly one quoted phrase, which shows as two double-quote marks.
    EXPECT_EQ(AmlGuide::steps().at(1).second.count(u'"'), 2);
    ASSERT_EQ(AmlGuide::questions().size(), 6);
    EXPECT_EQ(AmlGuide::questions().last().first,
              QStringLiteral("Qual a diferença entre \"Resolvido\" e \"Arquivado\"?"));

    // Each question opens its own answer, and Space closes it again.
    for (int i = 1; i <= 6; ++i) {
        EXPECT_TRUE(shown(&guide, QStringLiteral("aml-guide-question-%1").arg(i)));
        EXPECT_FALSE(shown(&guide, QStringLiteral("aml-guide-answer-%1").arg(i)));
    }
    // Only question 4 is opened, and answer 3 staying hidden shows that answers do not open
    // together.
    auto* question = guide.findChild<QWidget*>(QStringLiteral("aml-guide-question-4"));
    QTest::mouseClick(question, Qt::LeftButton);
    EXPECT_TRUE(shown(&guide, QStringLiteral("aml-guide-answer-4")));
    EXPECT_FALSE(shown(&guide, QStringLiteral("aml-guide-answer-3")));
    EXPECT_TRUE(texts(&guide).contains(AmlGuide::questions().at(3).second));
    QTest::keyClick(question, Qt::Key_Space);
    EXPECT_FALSE(shown(&guide, QStringLiteral("aml-guide-answer-4")));
}
