/*
 * Tests the report screen over a fake repository, with the clock pinned to 10:00 on 20 March 2025
 * and institution branding set to a legal name plus a signature and a stamp image. Each test
 * builds its view through show(), which parents it to one shared window and waits for the first
 * read to settle, then inspects the screen by object name: the table's model, labels, buttons and
 * date pickers. Exports go through fake file dialogs installed by ScopedFileDialogs, and
 * HeldSaveDialogs holds the save answer so the busy state can be watched. SetUp saves the shared
 * branding and TearDown restores it with the clock, the cached-reads flag and the light theme.
 */
#include "theme/app_theme.h"
#include "data/api/cached_reads.h"
#include "core/async/notifier.h"
#include "core/domain/clock.h"
#include "services/pdf/institution_identity.h"
#include "kit/app_dropdown.h"
#include "kit/data_table.h"
#include "kit/date_picker_field.h"
#include "kit/kit_button.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/reports/application/report_controller.h"
#include "features/reports/domain/report_files.h"
#include "features/reports/presentation/report_view.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_repository.h"
#include "support/painted_actions.h"
#include "support/reply_shapes.h"
#include "support/screenshots.h"
#include "support/test_files.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QCoro/QCoroSignal>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds the key under which replies are registered and reads are counted: the path asking for the
// first page of up to 100 rows, so "/loans" becomes "/loans?limit=100&offset=0".
QString page(const char* path) {
    return QStringLiteral("%1?limit=100&offset=0").arg(QLatin1String(path));
}

// The same 40 by 20 PNG, base64 encoded, serves as both signature and stamp; the tests that need a
// refused export start from this object and remove or corrupt the stamp.
Json identitySettings() {
    const QByteArray png = encodedPng(filledImage(40, 20, QColor(20, 40, 140)));
    return Json{{"legalName", "Caixa Comunitária de Crédito, SA"},
                {"assets",
                 {{"signature", {{"data", png.toBase64().toStdString()}}},
                  {"stamp", {{"data", png.toBase64().toStdString()}}}}}};
}

// A save dialog that answers only when the test releases it, so that the screen can be looked
// at while its export runs.
class HeldSaveDialogs : public FakeFileDialogs {
public:
    // The suggested name is recorded before any wait, so a test can poll suggestedNames.size() to
    // learn that the export has reached its dialog while the answer is still held; if release()
    // came first, the wait is skipped.
    QCoro::Task<std::optional<QString>> saveFileName(QString suggestedName) override {
        suggestedNames.append(suggestedName);
        if (!released) {
            // Suspends until the notifier's changed signal fires once.
            co_await qCoro(&answer, &Notifier::changed);
        }
        co_return std::optional<QString>(savePath);
    }
    // The flag is set before notifying, so a call arriving after the release returns at once
    // instead of waiting for a signal that has already fired.
    void release() {
        released = true;
        answer.notify();
    }

    // Read only by saveFileName; false until release(), which is called at most once per test.
    bool released = false;
    Notifier answer;
};

class ReportViewTest : public ::testing::Test {
protected:
    // Each test starts without cached reads, with a fixed clock, and with branding that holds both
    // required assets.
    void SetUp() override {
        setHasCachedReads(false);
        // With today pinned to 20 March 2025, the default period runs from 01/03/2025 to
        // 20/03/2025, and the date picker's latest date is that day.
        Clock::pin(QDateTime(QDate(2025, 3, 20), QTime(10, 0)));
        // The branding is shared beyond this fixture, so it is kept here and put back in TearDown.
        saved = institutionBranding().value();
        institutionBranding().setValue(std::make_shared<const Json>(identitySettings()));
        // Client c1 is registered in March 2025, inside the default period. Client c2 dates from
        // November 2024, before even the quarter that starts on 20/12/2024, so the client report
        // for the quarter lists only c1.
        repository.reply(
            page("/clients"),
            Json::array(
                {Json{{"id", "c1"}, {"name", "Ação Social Lda"}, {"created_at", "2025-03-02"}},
                 Json{{"id", "c2"}, {"name", "Rui Tembe"}, {"created_at", "2024-11-02"}}}));
        // The two March loans fall in the default period; the December one enters only when a
        // quarterly periodicity moves the start to 20/12/2024. The second loan has 100 basis
        // points and no term.
        repository.reply(page("/loans"),
                         Json::array({Json{{"code", "CR-2025/0007"},
                                           {"client_id", "c1"},
                                           {"principal_cents", 1500000},
                                           {"annual_rate_bps", 2400},
                                           {"term_months", 12},
                                           {"status", "active"},
                                           {"disbursed_at", "2025-03-05"}},
                                      Json{{"code", "CR-2025/0008"},
                                           {"client_id", "c2"},
                                           {"principal_cents", 800000},
                                           {"annual_rate_bps", 100},
                                           {"status", "overdue"},
                                           {"disbursed_at", "2025-03-10"}},
                                      // Disbursed before the period: not in the report.
                                      Json{{"code", "CR-2024/0100"},
                                           {"client_id", "c2"},
                                           {"disbursed_at", "2024-12-22"}}}));
        ASSERT_TRUE(folder.isValid());
        // Every view made by show() is a child of this window, so resetting it in TearDown deletes
        // them.
        window = std::make_unique<QWidget>();
    }
    void TearDown() override {
        // The views go first, so none of them is alive while branding, clock and theme are
        // restored.
        window.reset();
        institutionBranding().setValue(saved);
        Clock::reset();
        setHasCachedReads(false);
        applyAppTheme(appTheme(Brightness::Light));
    }

    // The view and the window get the same size. The wait covers both loading and refreshing, so
    // the first reply has landed before the test reads the table. A timeout fails only through
    // EXPECT, and the view is still returned.
    ReportView* show(const QString& kind, QSize size = {1180, 860}) {
        auto* view = new ReportView(kind, repository, window.get());
        view->resize(size);
        window->resize(size);
        window->show();
        EXPECT_TRUE(waitUntil(
            [view] { return !view->controller().loading() && !view->controller().refreshing(); }));
        return view;
    }

    static DataTable* table(ReportView* view) {
        return view->findChild<DataTable*>(QStringLiteral("report-table"));
    }
    static QString previewTitle(ReportView* view) {
        return ui::labelText(view, QStringLiteral("report-preview-title"));
    }
    // Walks the model the table currently shows, row by row, so the result reflects the search
    // filter as well as the period.
    static QStringList column(ReportView* view, int column) {
        QStringList cells;
        QAbstractItemModel* model = table(view)->view()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            cells << model->index(row, column).data().toString();
        }
        return cells;
    }

    FakeRepository repository;
    SettingsRef saved;
    QTemporaryDir folder;
    std::unique_ptr<QWidget> window;
};

} // namespace

// The default period is the first of the pinned month up to today, and search matches without
// regard to accents or case: "acao" finds "Ação Social Lda".
TEST_F(ReportViewTest, PreviewsTheRowsOfThePeriodAndSearchesThem) {
    ReportView* view = show(QStringLiteral("Créditos"));
    EXPECT_EQ(ui::labelText(view, QStringLiteral("page-title")),
              QStringLiteral("Relatórios de créditos"));
    EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("report-start"))->text(),
              QStringLiteral("01/03/2025"));
    EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("report-end"))->text(),
              QStringLiteral("20/03/2025"));
    EXPECT_EQ(previewTitle(view), QStringLiteral("Pré-visualização · 2 registos"));
    EXPECT_EQ(column(view, 0),
              (QStringList{QStringLiteral("CR-2025/0007"), QStringLiteral("CR-2025/0008")}));
    // Basis points stay basis points: 100 is 1 %.
    EXPECT_EQ(column(view, 3), (QStringList{QStringLiteral("24.00%"), QStringLiteral("1.00%")}));
    QAbstractItemModel* model = table(view)->view()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("CRÉDITO"));
    EXPECT_EQ(model->headerData(model->columnCount() - 1, Qt::Horizontal).toString(),
              QStringLiteral("ACÇÕES"));
    // Credits have no periodicity choice.
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("report-periodicity"))->isVisible());

    auto* search = view->findChild<QLineEdit*>(QStringLiteral("report-search"));
    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral("acao")));
    EXPECT_EQ(search->text(), QStringLiteral("acao"));
    EXPECT_EQ(column(view, 1), QStringList{QStringLiteral("Ação Social Lda")});
    EXPECT_EQ(previewTitle(view), QStringLiteral("Pré-visualização · 1 registos"));
    EXPECT_EQ(view->shown().size(), 1);
    // A search of spaces alone counts as no search, so both rows come back.
    search->setText(QStringLiteral("   "));
    EXPECT_EQ(view->shown().size(), 2);
    // A search that matches nothing leaves the model empty and the table showing its empty text.
    search->setText(QStringLiteral("ninguém"));
    EXPECT_EQ(table(view)->state().emptyText, QStringLiteral("Sem registos para apresentar."));
    EXPECT_EQ(model->rowCount(), 0);
}

// The central bank letter has a periodicity but no CSV export, and each of its rows carries one
// action.
TEST_F(ReportViewTest, AnotherKindKeepsTheScreenAndItsPeriod) {
    ReportView* view = show(QStringLiteral("Carta para BM"));
    auto* csv = view->findChild<QPushButton*>(QStringLiteral("report-csv"));
    auto* periodicity = view->findChild<AppDropdownBox*>(QStringLiteral("report-periodicity"));
    EXPECT_FALSE(csv->isVisible());
    EXPECT_TRUE(periodicity->isVisible());
    EXPECT_EQ(table(view)->rowActions(0).size(), 1);
    // The index is set and activated is emitted by hand, as a user's pick would do both.
    periodicity->setCurrentIndex(1);
    emit periodicity->activated(1);
    // A quarter back from 20/03/2025 starts on 20/12/2024, which takes in the loan disbursed on 22
    // December.
    EXPECT_EQ(view->period().periodicity, QStringLiteral("Trimestral"));
    EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("report-start"))->text(),
              QStringLiteral("20/12/2024"));
    // The quarter takes the December loan in.
    EXPECT_EQ(previewTitle(view), QStringLiteral("Pré-visualização · 3 registos"));
    const ReportPeriod quarter = view->period();

    auto* search = view->findChild<QLineEdit*>(QStringLiteral("report-search"));
    search->setText(QStringLiteral("tembe"));
    // Counting the client reads before the switch lets the wait below tell a fresh read from the
    // first one.
    const int reads = repository.getCount(page("/clients"));
    view->setKind(QStringLiteral("Clientes"));
    // Switching kind clears the search, shows CSV again and hides the periodicity.
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(csv->isVisible());
    EXPECT_FALSE(periodicity->isVisible());
    ASSERT_TRUE(waitUntil([&] { return repository.getCount(page("/clients")) > reads; }));
    ASSERT_TRUE(waitUntil([&] { return !view->controller().loading(); }));
    EXPECT_EQ(ui::labelText(view, QStringLiteral("page-title")),
              QStringLiteral("Relatórios de clientes"));
    // Only the client registered in the quarter.
    EXPECT_EQ(column(view, 0), (QStringList{QStringLiteral("Ação Social Lda")}));

    // Back on the letter, the quarter chosen before is still in force: the dropdown text and the
    // whole period compare equal.
    view->setKind(QStringLiteral("Carta para BM"));
    ASSERT_TRUE(waitUntil([&] { return !view->controller().loading(); }));
    EXPECT_EQ(periodicity->currentText(), QStringLiteral("Trimestral"));
    EXPECT_EQ(view->period(), quarter);
}

TEST_F(ReportViewTest, AStartAfterTheEndIsRefusedWithAMessage) {
    ReportView* view = show(QStringLiteral("Créditos"));
    // The end first, back to 5 March; then a start on the 10th.
    ui::click(view, QStringLiteral("report-end-pick"));
    auto* picker = ui::waitForDialog<DatePickerDialog>(15000);
    ASSERT_NE(picker, nullptr);
    // The picker is bounded from 1 January 2020 to the pinned today.
    EXPECT_EQ(picker->calendar()->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2025, 3, 20));
    picker->calendar()->setSelectedDate(QDate(2025, 3, 5));
    ui::click(picker, QStringLiteral("date-picker-select"));
    // CR-2025/0007, disbursed on 5 March, stays with an end of 5 March, so the end day counts;
    // CR-2025/0008 from the 10th drops out.
    ASSERT_TRUE(waitUntil([&] { return view->period().end.date() == QDate(2025, 3, 5); }));
    EXPECT_EQ(column(view, 0), QStringList{QStringLiteral("CR-2025/0007")});

    // A start in an earlier month leaves the end where it is: after it, it is refused.
    ui::click(view, QStringLiteral("report-start-pick"));
    picker = ui::waitForDialog<DatePickerDialog>(15000);
    ASSERT_NE(picker, nullptr);
    picker->calendar()->setSelectedDate(QDate(2025, 2, 10));
    ui::click(picker, QStringLiteral("date-picker-select"));
    ASSERT_TRUE(waitUntil([&] { return view->period().start.date() == QDate(2025, 2, 10); }));
    ui::click(view, QStringLiteral("report-end-pick"));
    picker = ui::waitForDialog<DatePickerDialog>(15000);
    ASSERT_NE(picker, nullptr);
    picker->calendar()->setSelectedDate(QDate(2025, 2, 1));
    ui::click(picker, QStringLiteral("date-picker-select"));
    // An end of 1 February falls before the 10 February start and is refused with feedback; both
    // dates keep their previous values.
    const auto refused = ui::takeFeedback(15000);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message,
              QStringLiteral("A data inicial não pode ser posterior à data final."));
    EXPECT_EQ(view->period().start.date(), QDate(2025, 2, 10));
    EXPECT_EQ(view->period().end.date(), QDate(2025, 3, 5));
}

TEST_F(ReportViewTest, ExportsAllShownRowsOrOneAsCsvAndPdf) {
    // Installed for the whole test, so every save dialog the view opens answers from this object.
    auto dialogs = std::make_shared<FakeFileDialogs>();
    ScopedFileDialogs scoped(dialogs);
    ReportView* view = show(QStringLiteral("Créditos"));
    const QString path = folder.filePath(QStringLiteral("out.csv"));
    dialogs->savePath = path;

    ui::click(view, QStringLiteral("report-csv"));
    auto done = ui::takeFeedback(15000);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title, QStringLiteral("Documento gerado"));
    EXPECT_EQ(done->message, QStringLiteral("O documento profissional foi guardado com sucesso."));
    // The suggested name is the kind in lower case with the extension.
    EXPECT_EQ(dialogs->suggestedNames.last(), QStringLiteral("créditos.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // The file holds exactly what reportCsv builds from the rows shown. It opens with the UTF-8
    // byte order mark EF BB BF followed by quoted headers, and it holds exactly two CRLF
    // sequences.
    EXPECT_EQ(bytes, reportCsv(QStringLiteral("Créditos"), view->shown()));
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"Crédito\",\"Cliente\""));
    EXPECT_EQ(bytes.count("\r\n"), 2);

    // One row from its painted button.
    const auto rowPdf = paintedAction(table(view), 1, QStringLiteral("report-row-pdf"));
    ASSERT_TRUE(rowPdf);
    EXPECT_EQ(rowPdf->toolTip(), QStringLiteral("Gerar PDF deste registo"));
    dialogs->savePath = folder.filePath(QStringLiteral("one.pdf"));
    rowPdf->click();
    done = ui::takeFeedback(15000);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title, QStringLiteral("Documento gerado"));
    EXPECT_EQ(dialogs->suggestedNames.last(), QStringLiteral("créditos_cr_2025_0008.pdf"));
    QFile pdf(folder.filePath(QStringLiteral("one.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    EXPECT_FALSE(view->busy());

    // A cancelled save dialog says nothing.
    dialogs->savePath.reset();
    ui::click(view, QStringLiteral("report-pdf"));
    // Three suggested names in all (the CSV, the row PDF and this one) show that this export
    // reached its dialog.
    ASSERT_TRUE(waitUntil([&] { return dialogs->suggestedNames.size() == 3; }));
    pumpEvents(20);
    // After a cancel there is no dialog, and the PDF button is enabled again.
    EXPECT_FALSE(ui::anyVisibleDialog());
    EXPECT_EQ(dialogs->suggestedNames.last(), QStringLiteral("créditos.pdf"));
    EXPECT_TRUE(view->findChild<QPushButton*>(QStringLiteral("report-pdf"))->isEnabled());
}

// Both assets are required. With the stamp removed, CSV and PDF are each refused before any save
// dialog is asked, so suggestedNames stays empty.
TEST_F(ReportViewTest, WithoutSignatureAndStampNothingIsBuilt) {
    auto dialogs = std::make_shared<FakeFileDialogs>();
    ScopedFileDialogs scoped(dialogs);
    dialogs->savePath = folder.filePath(QStringLiteral("x.csv"));
    Json settings = identitySettings();
    settings["assets"].erase("stamp");
    institutionBranding().setValue(std::make_shared<const Json>(settings));
    ReportView* view = show(QStringLiteral("Créditos"));
    for (const char* button : {"report-csv", "report-pdf"}) {
        ui::click(view, QString::fromLatin1(button));
        const auto refused = ui::takeFeedback(15000);
        ASSERT_TRUE(refused) << button;
        EXPECT_EQ(refused->title, QStringLiteral("Assinatura e carimbo obrigatórios"));
        EXPECT_EQ(refused->message, ReportView::identityRequiredMessage());
    }
    EXPECT_TRUE(dialogs->suggestedNames.isEmpty());
    // A stamp that does not decode counts as none.
    settings["assets"]["stamp"] =
        Json{{"data", QByteArray("not an image").toBase64().toStdString()}};
    institutionBranding().setValue(std::make_shared<const Json>(settings));
    // The corrupt stamp is refused in the same way, again without a dialog.
    ui::click(view, QStringLiteral("report-pdf"));
    ASSERT_TRUE(ui::takeFeedback(15000));
    EXPECT_TRUE(dialogs->suggestedNames.isEmpty());
}

// A failed load is said once, under the period card, with "Tentar novamente"; rows shown stay,
// and without rows the table gives way rather than read as an empty report.
TEST_F(ReportViewTest, AFailedLoadIsShownUnderThePeriodAndTheRowsStay) {
    ReportView* view = show(QStringLiteral("Créditos"));
    ASSERT_EQ(table(view)->view()->model()->rowCount(), 2);
    auto* notice = view->findChild<QWidget*>(QStringLiteral("report-failure"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    // From now on the loans read fails with 503 and that message.
    repository.fail(page("/loans"), QStringLiteral("Serviço indisponível."), 503);
    ui::click(view, QStringLiteral("report-refresh"));
    ASSERT_TRUE(waitUntil([&] { return view->controller().error().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return !view->controller().refreshing(); }));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(ui::labelText(view, QStringLiteral("report-failure-text")),
              QStringLiteral("Serviço indisponível."));
    const QWidget* period = view->findChild<QWidget*>(QStringLiteral("report-period-card"));
    const QWidget* preview = view->findChild<QWidget*>(QStringLiteral("report-preview"));
    // The notice is placed by geometry between the bottom of the period card and the top of the
    // preview.
    EXPECT_GE(notice->geometry().top(), period->geometry().bottom());
    EXPECT_LE(notice->geometry().bottom(), preview->geometry().top());
    // Said once: not again in the table, whose rows stay.
    EXPECT_FALSE(table(view)->failure());
    EXPECT_TRUE(table(view)->isVisible());
    EXPECT_EQ(table(view)->view()->model()->rowCount(), 2);

    // Without rows the failure stands alone, and "Tentar novamente" reads again.
    view->setKind(QStringLiteral("Exportações"));
    ASSERT_TRUE(waitUntil([&] { return !view->controller().loading(); }));
    EXPECT_EQ(table(view)->view()->model()->rowCount(), 0);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(table(view)->isVisible());
    auto* retry = view->findChild<QPushButton*>(QStringLiteral("report-failure-retry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("Tentar novamente"));
    // The retry gets an empty list, so it succeeds with no rows and the table comes back showing
    // its empty text: a real empty report, as opposed to a failed one.
    repository.reply(page("/loans"), Json::array());
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view->controller().error().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return !view->controller().loading(); }));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(table(view)->isVisible());
    EXPECT_EQ(table(view)->state().emptyText, QStringLiteral("Sem registos para apresentar."));
}

// While the document is made the PDF button reads "A gerar…" and turns the spinner where its
// icon stands; afterwards it has its icon and its text back.
TEST_F(ReportViewTest, ThePdfButtonTurnsASpinnerWhileTheDocumentIsMade) {
    auto dialogs = std::make_shared<HeldSaveDialogs>();
    ScopedFileDialogs scoped(dialogs);
    ReportView* view = show(QStringLiteral("Créditos"));
    auto* pdf = view->findChild<QPushButton*>(QStringLiteral("report-pdf"));
    // The cache key of the idle icon is kept, to check that the spinner replaces it and that it
    // returns afterwards.
    const qint64 idle = pdf->icon().cacheKey();
    EXPECT_FALSE(isButtonBusy(pdf));
    // A failed refresh before: reading again waits for the export, as "Actualizar" does.
    repository.fail(page("/loans"), QStringLiteral("Serviço indisponível."), 503);
    ui::click(view, QStringLiteral("report-refresh"));
    ASSERT_TRUE(waitUntil([&] {
        return view->controller().error().has_value() && !view->controller().refreshing();
    }));
    auto* retry = view->findChild<QPushButton*>(QStringLiteral("report-failure-retry"));
    EXPECT_TRUE(retry->isEnabled());

    ui::click(view, QStringLiteral("report-pdf"));
    // The held dialog has been asked, so the export is now in progress and cannot finish until
    // release().
    ASSERT_TRUE(waitUntil([&] { return dialogs->suggestedNames.size() == 1; }));
    EXPECT_TRUE(view->busy());
    EXPECT_EQ(pdf->text(), QStringLiteral("A gerar…"));
    EXPECT_FALSE(pdf->isEnabled());
    EXPECT_TRUE(isButtonBusy(pdf));
    EXPECT_NE(pdf->icon().cacheKey(), idle);
    // It turns: the frames follow one another.
    const qint64 frame = pdf->icon().cacheKey();
    ASSERT_TRUE(waitUntil([&] { return pdf->icon().cacheKey() != frame; }));
    // While busy, CSV and the failure retry are disabled along with PDF.
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("report-csv"))->isEnabled());
    EXPECT_FALSE(retry->isEnabled());

    // Lets the held dialog answer, so the export finishes and the view leaves its busy state.
    dialogs->release();
    ASSERT_TRUE(waitUntil([&] { return !view->busy(); }));
    EXPECT_EQ(pdf->text(), QStringLiteral("PDF"));
    EXPECT_FALSE(isButtonBusy(pdf));
    // The idle icon returns with the same cache key it had before.
    EXPECT_EQ(pdf->icon().cacheKey(), idle);
    EXPECT_TRUE(pdf->isEnabled());
    EXPECT_TRUE(retry->isEnabled());
}

// A list read as a text, null, an object without a list under "data" or a list of scalars is a
// failed read with "Tentar novamente", never an empty report that reads as "no records in this
// period". The list itself and an object whose "data" is the list stay valid.
TEST_F(ReportViewTest, AReplyOfTheWrongShapeIsAFailedReadNotAnEmptyReport) {
    const Json loans = Json::array(
        {Json{{"code", "CR-2025/0009"}, {"client_id", "c1"}, {"disbursed_at", "2025-03-06"}}});
    struct Case {
        Json reply;
        bool fails;
    };
    QList<Case> cases;
    for (const Json& reply : repliesThatAreNoList()) {
        cases.append({reply, true});
    }
    for (const Json& reply : repliesHoldingTheList(loans)) {
        cases.append({reply, false});
    }
    for (const Case& c : cases) {
        // Registered before show(), because show() waits for the read this reply answers.
        repository.reply(page("/loans"), c.reply);
        ReportView* view = show(QStringLiteral("Créditos"));
        view->show(); // the window is already up after the first case
        DataTable* shown = table(view);
        auto* notice = view->findChild<QWidget*>(QStringLiteral("report-failure"));
        if (c.fails) {
            EXPECT_TRUE(notice->isVisible()) << c.reply.dump();
            EXPECT_EQ(ui::labelText(view, QStringLiteral("report-failure-text")),
                      QStringLiteral("Resposta inválida do servidor."))
                << c.reply.dump();
            auto* retry = view->findChild<QPushButton*>(QStringLiteral("report-failure-retry"));
            ASSERT_NE(retry, nullptr);
            EXPECT_TRUE(retry->isVisible()) << c.reply.dump();
            EXPECT_EQ(retry->text(), QStringLiteral("Tentar novamente"));
            // No empty table that reads as "no records in this period".
            EXPECT_FALSE(shown->isVisible()) << c.reply.dump();
        } else {
            EXPECT_FALSE(notice->isVisible()) << c.reply.dump();
            EXPECT_TRUE(shown->isVisible()) << c.reply.dump();
            EXPECT_EQ(column(view, 0), QStringList{QStringLiteral("CR-2025/0009")});
        }
        // Deleted so that the views of earlier cases do not pile up in the shared window.
        delete view;
    }
}

TEST_F(ReportViewTest, Screenshots) {
    // The letter kind at 1280 by 760 is shot in both themes once its two March rows are in.
    ReportView* view = show(QStringLiteral("Carta para BM"), {1280, 760});
    ASSERT_TRUE(waitUntil([&] { return table(view)->view()->model()->rowCount() == 2; }));
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        pumpEvents(30);
        window->setStyleSheet(QString());
        EXPECT_TRUE(window->grab().save(
            screenshotPath(QStringLiteral("report_view_%1.png")
                               .arg(brightness == Brightness::Dark ? QStringLiteral("dark")
                                                                   : QStringLiteral("light")))));
    }

    // A refresh that failed, said under the period, while a PDF is being made.
    auto dialogs = std::make_shared<HeldSaveDialogs>();
    ScopedFileDialogs scoped(dialogs);
    repository.fail(page("/loans"), QStringLiteral("Serviço indisponível."), 503);
    ui::click(view, QStringLiteral("report-refresh"));
    ASSERT_TRUE(waitUntil([&] {
        return view->controller().error().has_value() && !view->controller().refreshing();
    }));
    ui::click(view, QStringLiteral("report-pdf"));
    ASSERT_TRUE(waitUntil([&] { return dialogs->suggestedNames.size() == 1; }));
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        pumpEvents(30);
        EXPECT_TRUE(window->grab().save(
            screenshotPath(QStringLiteral("report_view_busy_%1.png")
                               .arg(brightness == Brightness::Dark ? QStringLiteral("dark")
                                                                   : QStringLiteral("light")))));
    }
    // The held export is released and awaited, so the test does not end with it pending.
    dialogs->release();
    ASSERT_TRUE(waitUntil([&] { return !view->busy(); }));
}
