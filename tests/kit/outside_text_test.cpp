/*
 * Puts outside text built by MarkupProbe into kit widgets and dialogs, and checks that it is shown
 * with its tags as typed and that no image is loaded from it. A first test confirms the probe on a
 * plain QLabel, and another checks plainToolTip directly. Each KitCase has a show function that
 * places the probe's text into one kit piece inside a KitScene. The parameterised test shows the
 * window and runs the case. It waits until the bold marker appears literally, lets events run,
 * then checks that no markup was rendered and that the probe's image file stayed unopened.
 * TearDown closes any kit dialog the detached tasks left open.
 */
#include "core/async/detached.h"
#include "core/domain/failures.h"
#include "kit/apple_alert.h"
#include "kit/data_table.h"
#include "kit/kit_text.h"
#include "kit/operation_feedback.h"
#include "kit/page_title_row.h"
#include "kit/premium_dialog.h"
#include "support/markup_probe.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <functional>

namespace {

// The probe's premise: a plain QLabel left on the automatic format reads the hostile text as
// markup, and loading its image opens the file. Without this the checks below could pass
// vacuously.
TEST(MarkupProbe, SeesALabelThatReadsOutsideTextAsMarkup) {
    MarkupProbe probe;
    ASSERT_TRUE(probe.ready());
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* label = new QLabel(probe.text(QStringLiteral("Cliente ")));
    label->setObjectName(QStringLiteral("automatic"));
    column->addWidget(label);
    ASSERT_TRUE(showExposed(&window, QSize(400, 200)));
    EXPECT_FALSE(MarkupProbe::markupShown(&window).isEmpty());
    EXPECT_TRUE(probe.imageOpened());
}

TEST(PlainToolTip, ShowsMarkupLiterallyAndLeavesPlainTextAlone) {
    EXPECT_EQ(plainToolTip(QStringLiteral("Ana Cossa")), QStringLiteral("Ana Cossa"));
    // Text containing < and & but no tags comes back unchanged.
    EXPECT_EQ(plainToolTip(QStringLiteral("5 < 6 & 7")), QStringLiteral("5 < 6 & 7"));
    // The result still counts as rich text, but its tags are escaped as entities, so the tooltip
    // shows them literally instead of letting Qt guess the format.
    const QString tip = plainToolTip(QStringLiteral("<b>x</b> & <img src=\"a.png\">"));
    EXPECT_TRUE(Qt::mightBeRichText(tip));
    EXPECT_FALSE(tip.contains(QStringLiteral("<b>")));
    EXPECT_FALSE(tip.contains(QStringLiteral("<img")));
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; &lt;img")));
}

// What a case puts on screen: widgets in the window, or a dialog of the kit.
struct KitScene {
    // The scene only points at objects the test owns; the probe is read and never changed.
    QWidget* window = nullptr;
    QVBoxLayout* column = nullptr;
    const MarkupProbe* probe = nullptr;

    // Every hostile text is the probe's text behind an optional readable prefix.
    QString hostile(const QString& prefix = QString()) const { return probe->text(prefix); }
};

struct KitCase {
    const char* name;
    std::function<void(KitScene&)> show;
};

// The co_return makes this a coroutine, so the ApiFailure is captured in the task and raised
// wherever the task is awaited.
QCoro::Task<> failWith(QString message) {
    throw ApiFailure(message, 422);
    co_return;
}

// Parented to the given object, so the model is deleted with the table. The hostile text is both
// the name cell and its tooltip, and the second column is plain.
QStandardItemModel* hostileRows(const KitScene& scene, QObject* parent) {
    auto* model = new QStandardItemModel(0, 2, parent);
    auto* name = new QStandardItem(scene.hostile(QStringLiteral("Ana ")));
    name->setToolTip(scene.hostile(QStringLiteral("Ana ")));
    model->appendRow({name, new QStandardItem(QStringLiteral("Maputo"))});
    return model;
}

// Widget cases add to the column. Dialog cases start through detached with a label, so show
// returns at once while the dialog stays open.
const KitCase kKitCases[] = {
    {"KitLabel",
     [](KitScene& s) {
         s.column->addWidget(kitLabel(s.hostile(QStringLiteral("Cliente ")), 14, 400, Qt::black));
     }},
    {"TableFailure",
     [](KitScene& s) {
         auto* table = new DataTable();
         s.column->addWidget(table);
         // What the data road makes of a 422 whose message is markup.
         table->setState({.failure = ApiFailure(s.hostile(), 422).message()});
     }},
    {"TableKeptRowsUnderANotice",
     [](KitScene& s) {
         auto* table = new DataTable();
         s.column->addWidget(table);
         table->setModel(hostileRows(s, table));
         table->setState({.failure = s.hostile(QStringLiteral("Falhou: "))});
     }},
    {"TableEmptyText",
     [](KitScene& s) {
         auto* table = new DataTable();
         s.column->addWidget(table);
         // An empty two-column model, so the table falls back to its empty text.
         table->setModel(new QStandardItemModel(0, 2, table));
         table->setEmptyText(s.hostile(QStringLiteral("Nenhum resultado para ")));
     }},
    {"PageTitleRow",
     [](KitScene& s) {
         s.column->addWidget(
             new PageTitleRow(IconGlyph{}, s.hostile(), s.hostile(QStringLiteral("de "))));
     }},
    {"Confirmation",
     [](KitScene& s) {
         detached(showAppleConfirm(DialogContext(s.window), s.hostile(),
                                   s.hostile(QStringLiteral("“Ana ")), s.hostile(),
                                   {.destructive = true, .icon = std::nullopt}),
                  QStringLiteral("confirm"));
     }},
    {"FeedbackDialog",
     [](KitScene& s) {
         detached(showFeedbackDialog(
                      DialogContext(s.window), s.hostile(),
                      {.kind = FeedbackKind::error, .success = false, .title = s.hostile()}),
                  QStringLiteral("feedback"));
     }},
    {"FailedOperation",
     [](KitScene& s) {
         const QString message = s.hostile();
         // The operation always fails with a 422 whose message is hostile, so the error feedback
         // must show that message.
         detached(runWithFeedback(
                      DialogContext(s.window), [message] { return failWith(message); },
                      QStringLiteral("Feito"), QStringLiteral("Feito")),
                  QStringLiteral("operation"));
     }},
    {"DetailDialog",
     [](KitScene& s) {
         // Both the field names and their values carry hostile text.
         auto* body = new DetailFields({{s.hostile(), s.hostile(QStringLiteral("Ana "))},
                                        {QStringLiteral("Telefone"), s.hostile()}});
         auto* dialog = new PremiumDialog(DialogContext(s.window), s.hostile(), body, {},
                                          s.hostile(QStringLiteral("Cliente ")));
         detached(showPremiumDialog(dialog), QStringLiteral("details"));
     }},
};

class KitOutsideText : public ::testing::TestWithParam<KitCase> {
protected:
    // Detached dialogs outlive the test body, so they are closed here before the next case builds
    // its window.
    void TearDown() override { MarkupProbe::closeKitDialogs(); }
};

} // namespace

TEST_P(KitOutsideText, ShowsItLiterallyAndLoadsNothing) {
    MarkupProbe probe;
    ASSERT_TRUE(probe.ready());
    QWidget window;
    // The layout is parented to the window and owns the widgets the case adds.
    KitScene scene{&window, new QVBoxLayout(&window), &probe};
    ASSERT_TRUE(showExposed(&window, QSize(1000, 700)));
    GetParam().show(scene);
    // Every case shows the text somewhere; it is there to be read, with its tags as typed.
    ASSERT_TRUE(waitUntil([] { return MarkupProbe::shownLiterally(MarkupProbe::bold()); }));
    // Events keep running for a while after the text appears, so late rendering or image loading
    // is still caught.
    pumpEvents(20);
    EXPECT_EQ(MarkupProbe::markupShown(), QStringList());
    EXPECT_FALSE(probe.imageOpened());
}

// Case names become the instantiated test names.
INSTANTIATE_TEST_SUITE_P(Kit, KitOutsideText, ::testing::ValuesIn(kKitCases),
                         [](const auto& info) { return std::string(info.param.name); });
