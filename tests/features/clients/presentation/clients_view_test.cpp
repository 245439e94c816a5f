/*
 * Tests the clients screen inside a fake workspace shell. Each test scripts the fake repository's
 * replies for a route and opens it through both the shell's controller and the screen's own
 * RoutePageController. It then checks the table model, the toolbar, the row buttons and the
 * dialogs these raise. Writes are checked through the host's recorded writes and feedback, and
 * reads through the repository's per-path GET counts. The fixture hands the shell a reload bound
 * to the screen's controller, so a shell load refreshes the rows the view shows.
 */
#include "features/clients/presentation/clients_view.h"

#include "theme/app_theme.h"
#include "client_test_support.h"
#include "kit/apple_alert.h"
#include "kit/data_table.h"
#include "features/clients/presentation/client_actions.h"
#include "host/route_registry.h"
#include "shell_model/application/route_page_controller.h"
#include "support/painted_actions.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace client_test;
using namespace std::chrono_literals;

namespace {

// Four rows, each built to reach a different cell fallback. The first is complete. The second has
// a blank name, status Normal and only a created_at date. The third holds nothing but a status.
// The fourth has a name and phone but no status.
Json individuals() {
    return Json::array({
        {{"id", "c-1"},
         {"name", "Amélia Macuácua"},
         {"phone", "841234567"},
         {"document", "110100123456A"},
         {"status", "Bom"},
         {"registration_date", "2024-02-10"}},
        {{"id", "c-2"}, {"name", "  "}, {"status", "Normal"}, {"created_at", "2024-03-01"}},
        {{"id", "c-3"}, {"status", "Péssimo"}},
        {{"id", "c-4"}, {"name", "Bento Cossa"}, {"phone", "842345678"}},
    });
}

// Puts a ClientsView into the shell's window and owns the actions and RoutePageController the view
// is built with. The base fixture's host is constructed before these members, so they can refer to
// it in their initialisers.
class ClientsViewTest : public ClientsFixture {
protected:
    void SetUp() override {
        ClientsFixture::SetUp();
        // Giving the window as parent makes this layout the window's layout, so the view sits
        // inside 20-pixel margins with a stretch below it.
        auto* column = new QVBoxLayout(host.window.get());
        column->setContentsMargins(20, 20, 20, 20);
        // The screen's rows are its own; the shell's load reloads them, as the real shell does.
        host.controller().setScreenReload(reloadOf(&records));
        // The host fills both of the first two parameters. The view's parent is the window, which
        // deletes it.
        view = new ClientsView(host, host, actions, records, host.window.get());
        column->addWidget(view);
        column->addStretch(1);
        view->show();
    }

    // The first page is scripted before the route opens, so the reply exists when the screen reads
    // it.
    void open(const QString& route, Json rows) {
        scriptRows(route, std::move(rows));
        openRoute(route);
    }
    // The shell moves to `route` and the screen reads its first page.
    void openRoute(const QString& route) {
        // The shell's open is driven to completion, with a 30-second limit, before the screen's
        // controller opens the same route.
        runSync(host.controller().open(route), 30s);
        // The screen's reload again, as the shell gives it for the route's screen.
        host.controller().setScreenReload(reloadOf(&records));
        runSync(records.open(route), 30s);
    }
    // Reads a cell's text from the view's model, so expectations see what the model gives,
    // including its "—" fallback.
    QString cell(int row, int column) const { return view->model()->cell(row, column); }
    QWidget* emptyState() const {
        return view->findChild<QLabel*>(QStringLiteral("data-table-empty"));
    }
    // The table's states are pages of a QStackedWidget. This compares the object name of the page
    // in front, such as "data-table-empty" or "data-table-failure", and is false when the table
    // has no stack.
    bool showing(const QString& name) const {
        auto* pages = view->table()->findChild<QStackedWidget*>();
        return pages && pages->currentWidget()->objectName() == name;
    }
    // Row buttons are painted actions rather than child widgets, so they are looked up by row and
    // name through paintedAction. Callers check the result against null.
    std::shared_ptr<PaintedAction> rowButton(int row, const QString& name) const {
        return paintedAction(view->table(), row, name);
    }
    // A fatal ASSERT cannot be used in a function that returns a pointer, so a missing button is
    // recorded with EXPECT and null is returned for the caller's ASSERT_NE to stop on.
    AppleAlertDialog* pressRemove(int row) {
        std::shared_ptr<PaintedAction> button = rowButton(row, QStringLiteral("client-remove"));
        EXPECT_NE(button, nullptr);
        if (!button) {
            return nullptr;
        }
        button->click();
        return ui::waitForDialog<AppleAlertDialog>(15000);
    }
    // Waits until no dialog is visible and the host is no longer busy, then pumps events a little
    // longer so work queued on the way is handled before the checks.
    void waitForIdle() {
        ASSERT_TRUE(waitUntil([&] { return !ui::anyVisibleDialog() && !host.busy(); }));
        pumpEvents(20);
    }

    ClientActions actions{host};
    // Each call reaches the repository through host.api() and takes host.search as its query. Both
    // lambdas capture this, so they are only valid while the fixture lives.
    RoutePageController records{[this]() -> Repository& { return host.api(); }, QString(),
                                [this] { return host.search; }};
    ClientsView* view = nullptr;
};

} // namespace

// Column 0 is the name, column 3 the status and column 4 the date. Row 1's blank name gives the
// initial "?", and row 2's missing name and phone show "—". Row 1 falls back to created_at for its
// date. Row 3, which has no status, reads Regular with the good standing, while row 2's status
// maps to attention.
TEST_F(ClientsViewTest, IndividualsShowTheirCellsAndTheStatusFilterNarrowsThem) {
    open(QStringLiteral("clients"), individuals());
    ClientsTableModel* model = view->model();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("DATA CADASTRO"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("Amélia Macuácua"));
    EXPECT_EQ(model->index(0, 0).data(ClientsTableModel::InitialRole).toString(),
              QStringLiteral("A"));
    EXPECT_EQ(model->index(1, 0).data(ClientsTableModel::InitialRole).toString(),
              QStringLiteral("?"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("—"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("—"));
    EXPECT_EQ(cell(1, 4), QStringLiteral("2024-03-01"));
    EXPECT_EQ(cell(2, 4), QStringLiteral("—"));
    EXPECT_EQ(cell(3, 3), QStringLiteral("Regular"));
    EXPECT_EQ(model->index(3, 3).data(ClientsTableModel::StandingRole).toInt(),
              int(ClientStanding::good));
    EXPECT_EQ(model->index(2, 3).data(ClientsTableModel::StandingRole).toInt(),
              int(ClientStanding::attention));
    ASSERT_NE(rowButton(0, QStringLiteral("client-kyc")), nullptr);
    EXPECT_EQ(rowButton(0, QStringLiteral("client-kyc"))->toolTip(),
              QStringLiteral("Rever identificação"));

    // Picking a status sets host.statusFilter and narrows the rows already in the model. Normal
    // keeps only c-2, and Regular keeps only c-4, which has no status.
    auto* filter = view->findChild<AppDropdownBox*>(QStringLiteral("client-status-filter"));
    ASSERT_NE(filter, nullptr);
    filter->setCurrentIndex(filter->findText(QStringLiteral("Normal")));
    EXPECT_EQ(host.statusFilter, QStringLiteral("Normal"));
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->record(0)["id"], "c-2");
    filter->setCurrentIndex(filter->findText(QStringLiteral("Regular")));
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->record(0)["id"], "c-4");
    // Nothing was read again for it.
    EXPECT_EQ(host.repository.getCount(QStringLiteral("/clients?limit=50&offset=0&q=")), 1);
    // No loaded row has the Risco status, so the table switches to its empty page and shows the
    // clients' empty message.
    filter->setCurrentIndex(filter->findText(QStringLiteral("Risco")));
    EXPECT_TRUE(showing(QStringLiteral("data-table-empty")));
    EXPECT_EQ(ui::labelText(view, QStringLiteral("data-table-empty")),
              QStringLiteral("Nenhum cliente encontrado."));
}

// For each of the four routes, a full first page of 50 rows enables Next. A second page holding
// only 9 rows disables it, and Previous goes back to the first page.
TEST_F(ClientsViewTest, EveryClientPageReachesItsRowsPastTheFirstFifty) {
    // Builds count rows numbered from `from`, so rows(9, 50) gives ids c-50 to c-58.
    const auto rows = [](int count, int from) {
        Json list = Json::array();
        for (int i = 0; i < count; ++i) {
            const std::string name = "CLIENTE " + std::to_string(from + i);
            list.push_back({{"id", "c-" + std::to_string(from + i)}, {"name", name}});
        }
        return list;
    };
    for (const char* route : {"clients", "businesses", "co-signers", "client-guarantors"}) {
        SCOPED_TRACE(route);
        const QString key = QString::fromUtf8(route);
        // The second page is scripted before opening. It sits at offset 50 because the page size
        // is 50.
        host.repository.reply(QStringLiteral("/%1?limit=50&offset=50&q=").arg(key), rows(9, 50));
        open(key, rows(50, 0));
        auto* previous = view->findChild<QPushButton*>(QStringLiteral("clients-previous"));
        auto* next = view->findChild<QPushButton*>(QStringLiteral("clients-next"));
        auto* page = view->findChild<QLabel*>(QStringLiteral("clients-page-label"));
        ASSERT_TRUE(previous && next && page);
        ASSERT_TRUE(next->isVisible());
        EXPECT_EQ(page->text(), QStringLiteral("Página 1"));
        // Previous starts disabled on the first page.
        EXPECT_FALSE(previous->isEnabled());
        ASSERT_TRUE(next->isEnabled());
        EXPECT_EQ(view->model()->rowCount(), 50);

        QTest::mouseClick(next, Qt::LeftButton);
        // The page arrives asynchronously, so the test waits for the model to hold the 9 rows
        // before checking the buttons.
        ASSERT_TRUE(waitUntil([&] { return view->model()->rowCount() == 9; }));
        ASSERT_TRUE(waitUntil([&] { return previous->isEnabled(); }));
        // Exactly one read of the second page was made for the click.
        EXPECT_EQ(host.repository.getCount(QStringLiteral("/%1?limit=50&offset=50&q=").arg(key)),
                  1);
        EXPECT_EQ(page->text(), QStringLiteral("Página 2"));
        // With 9 rows, fewer than the 50 asked for, Next ends up disabled.
        EXPECT_FALSE(next->isEnabled());

        QTest::mouseClick(previous, Qt::LeftButton);
        // Going back swaps the rows in again asynchronously, so the test waits for all 50 and for
        // Next to be enabled.
        ASSERT_TRUE(waitUntil([&] { return view->model()->rowCount() == 50; }));
        ASSERT_TRUE(waitUntil([&] { return next->isEnabled(); }));
        EXPECT_EQ(page->text(), QStringLiteral("Página 1"));
    }
}

TEST_F(ClientsViewTest, TheToolbarFollowsTheRouteAndTheBusyFlag) {
    open(QStringLiteral("clients"), individuals());
    auto* category = view->findChild<AppDropdownBox*>(QStringLiteral("client-category"));
    auto* importButton = view->findChild<QPushButton*>(QStringLiteral("clients-import"));
    auto* create = view->findChild<QPushButton*>(QStringLiteral("clients-create"));
    auto* add = view->findChild<QPushButton*>(QStringLiteral("clients-add"));
    // On the individuals route the category dropdown shows the individuals entry, Import is shown
    // and the add button is hidden.
    EXPECT_EQ(category->currentText(), QStringLiteral("Indivíduos"));
    EXPECT_TRUE(importButton->isVisible());
    EXPECT_FALSE(add->isVisible());
    // Setting the host busy disables Import and Create straight away, with no event processing in
    // between.
    host.setBusy(true);
    EXPECT_FALSE(importButton->isEnabled());
    EXPECT_FALSE(create->isEnabled());
    // Row buttons stay usable: the shell drops a write that starts while another runs.
    EXPECT_TRUE(rowButton(0, QStringLiteral("client-edit"))->isEnabled());
    host.setBusy(false);
    EXPECT_TRUE(create->isEnabled());
    // "Novo cliente" opens the new individual's form over the shell.
    QTest::mouseClick(create, Qt::LeftButton);
    RecordForm* form = waitForForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("record-form-title"))->text(),
              QStringLiteral("Novo indivíduo"));
    // reject closes the form without saving. The wait makes sure no dialog is left over before the
    // category change.
    form->reject();
    ASSERT_TRUE(waitUntil([&] { return !ui::anyVisibleDialog(); }));

    // Choosing a category in the dropdown is recorded once in host.selectedCategories.
    category->setCurrentIndex(category->findText(QStringLiteral("Fiadores")));
    EXPECT_EQ(host.selectedCategories, QStringList{QStringLiteral("Fiadores")});

    const struct {
        const char* route;
        const char* category;
        const char* add;
    } routes[] = {{"businesses", "Empresas", "Adicionar empresa"},
                  {"co-signers", "Co-assinantes", "Adicionar co-assinante"},
                  {"client-guarantors", "Fiadores", "Adicionar fiador"}};
    // Each related route, opened with no rows, hides Import and the status box and shows an add
    // button labelled for that route. It also shows an empty message naming the category. Busy
    // disables add.
    for (const auto& r : routes) {
        open(QString::fromUtf8(r.route), Json::array());
        EXPECT_EQ(category->currentText(), QString::fromUtf8(r.category));
        EXPECT_FALSE(importButton->isVisible());
        EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("client-status-box"))->isVisible());
        EXPECT_TRUE(add->isVisible());
        // Mapping each widget's origin into the view and comparing y values checks that add sits
        // on the same toolbar row as the category dropdown.
        EXPECT_EQ(add->mapTo(view, QPoint(0, 0)).y(), category->mapTo(view, QPoint(0, 0)).y());
        EXPECT_EQ(add->text(), QString::fromUtf8(r.add));
        EXPECT_EQ(
            ui::labelText(view, QStringLiteral("data-table-empty")),
            QStringLiteral("Nenhum registo de %1 encontrado.").arg(QString::fromUtf8(r.category)));
        host.setBusy(true);
        EXPECT_FALSE(add->isEnabled());
        host.setBusy(false);
    }
    // Picking a category is the user's act: a repaint of the route changed none.
    EXPECT_EQ(host.selectedCategories.size(), 1);
}

// The businesses route has seven columns. Column 6 reads "Inactiva" for active false and "Activa"
// when the flag is missing. Column 2 prints the tax number from a JSON number, and a missing
// column-1 value shows "—".
TEST_F(ClientsViewTest, RelatedRoutesShowTheirFixedColumns) {
    open(QStringLiteral("businesses"), Json::array({{{"id", "b-1"},
                                                     {"legal_name", "ACME LDA"},
                                                     {"active", false},
                                                     {"tax_number", 400500600}},
                                                    {{"id", "b-2"}, {"legal_name", "BETA SA"}}}));
    ClientsTableModel* model = view->model();
    ASSERT_EQ(model->columnCount(), 7);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("DENOMINAÇÃO LEGAL"));
    EXPECT_EQ(cell(0, 6), QStringLiteral("Inactiva"));
    EXPECT_EQ(cell(1, 6), QStringLiteral("Activa"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("400500600"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("—"));
    EXPECT_EQ(rowButton(0, QStringLiteral("client-edit"))->toolTip(),
              QStringLiteral("Editar empresa"));
    EXPECT_EQ(rowButton(0, QStringLiteral("client-remove"))->toolTip(),
              QStringLiteral("Remover empresa"));
    // The details button hands the host the row's record together with a title built from the
    // category.
    rowButton(1, QStringLiteral("client-details"))->click();
    ASSERT_TRUE(waitUntil([&] { return host.detailsShown.size() == 1; }));
    EXPECT_EQ(host.detailsShown[0].second, QStringLiteral("Resumo de Empresas"));
    EXPECT_EQ(host.detailsShown[0].first["id"], "b-2");

    // Reopening on the guarantors route reshapes the same model to five columns, with gender in
    // column 3 shown as stored.
    open(QStringLiteral("client-guarantors"),
         Json::array({{{"id", "g-1"}, {"name", "PEDRO"}, {"gender", "male"}}}));
    ASSERT_EQ(model->columnCount(), 5);
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("GÉNERO"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("male"));
    EXPECT_EQ(rowButton(0, QStringLiteral("client-edit"))->toolTip(),
              QStringLiteral("Editar registo"));
    // A guarantor is edited with the co-signer's form.
    rowButton(0, QStringLiteral("client-edit"))->click();
    RecordForm* form = waitForForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("record-form-title"))->text(),
              QStringLiteral("Editar co-assinante"));
    EXPECT_EQ(input(form, QStringLiteral("name"))->text(), QStringLiteral("PEDRO"));
    // Cancelling the edit form records no write.
    ui::click(form, QStringLiteral("record-form-cancel"));
    ASSERT_TRUE(waitUntil([] { return !ui::anyVisibleDialog(); }));
    EXPECT_TRUE(host.writes.isEmpty());
}

TEST_F(ClientsViewTest, AFailedLoadShowsTheFailureAndRetryInsteadOfAnEmptyList) {
    // The first page fails, so the failure page shows the repository's message and a retry button
    // rather than the empty page.
    host.repository.fail(QStringLiteral("/clients?limit=50&offset=0&q="),
                         QStringLiteral("Sem ligação ao servidor."));
    openRoute(QStringLiteral("clients"));
    ASSERT_TRUE(records.error().has_value());
    EXPECT_TRUE(showing(QStringLiteral("data-table-failure")));
    EXPECT_EQ(ui::labelText(view, QStringLiteral("data-table-failure-text")),
              QStringLiteral("Sem ligação ao servidor."));
    auto* retry = view->findChild<QPushButton*>(QStringLiteral("data-table-retry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isVisible());
    EXPECT_EQ(retry->text(), QStringLiteral("Tentar novamente"));

    // The first page is scripted again before Retry, so the retried read succeeds and brings back
    // the table page.
    scriptRows(QStringLiteral("clients"), individuals());
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->model()->rowCount() == 4; }));
    EXPECT_TRUE(showing(QStringLiteral("data-table-view")));

    // A later failure keeps the rows, with a notice.
    host.repository.fail(QStringLiteral("/clients?limit=50&offset=0&q="),
                         QStringLiteral("Tempo esgotado."));
    // The shell's load reaches the screen through the reload set in SetUp. Its failure keeps the 4
    // rows and shows the stale notice.
    runSync(host.controller().load(), 30s);
    EXPECT_EQ(view->model()->rowCount(), 4);
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("data-table-stale"))->isVisible());
}

TEST_F(ClientsViewTest, ArchivingReadsTheRecordFirstAndSendsItWholeWithItsOwnVersion) {
    open(QStringLiteral("clients"), individuals());
    // The back end's record holds more than the list row, and a newer version.
    host.repository.reply(QStringLiteral("/clients/c-1"),
                          Json{{"data",
                                {{"id", "c-1"},
                                 {"client_type", "individual"},
                                 {"name", "AMÉLIA MACUÁCUA"},
                                 {"document_issued_place", "Maputo"},
                                 {"monthly_income_cents", 1500000},
                                 {"archived", false},
                                 {"version", 9}}}});
    // Remove on an individual asks to archive the client rather than delete it.
    AppleAlertDialog* alert = pressRemove(0);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(ui::labelText(alert, QStringLiteral("alert-title")),
              QStringLiteral("Arquivar cliente?"));
    EXPECT_EQ(ui::labelText(alert, QStringLiteral("alert-message")),
              QStringLiteral("“Amélia Macuácua” deixará de aparecer entre os clientes activos. O "
                             "histórico financeiro será preservado."));
    EXPECT_EQ(alert->findChild<QPushButton*>(QStringLiteral("alert-action-1"))->text(),
              QStringLiteral("Arquivar"));
    // Confirming reads /clients/c-1 once and PUTs that record as it was read, with only archived
    // switched to true. The version is therefore 9 from the read, and the fields come from the
    // back end rather than the list row.
    ui::click(alert, QStringLiteral("alert-action-1"));
    ASSERT_TRUE(waitUntil([&] { return host.writes.size() == 1; }));
    // Waiting for idle lets the write finish before its body and the read count are checked.
    waitForIdle();
    EXPECT_EQ(host.writes[0].method, QStringLiteral("PUT"));
    EXPECT_EQ(host.writes[0].path, QStringLiteral("/clients/c-1"));
    // Comparing dump() text compares the whole body, so any extra, missing or changed field fails
    // the test.
    EXPECT_EQ(host.writes[0].body.dump(), Json({{"id", "c-1"},
                                                {"client_type", "individual"},
                                                {"name", "AMÉLIA MACUÁCUA"},
                                                {"document_issued_place", "Maputo"},
                                                {"monthly_income_cents", 1500000},
                                                {"archived", true},
                                                {"version", 9}})
                                              .dump());
    EXPECT_EQ(host.repository.getCount(QStringLiteral("/clients/c-1")), 1);
}

TEST_F(ClientsViewTest, AFailedReadOfTheRecordSendsNothingAndIsShown) {
    open(QStringLiteral("clients"), individuals());
    // The record read fails with status 404, so archiving stops before any write.
    host.repository.fail(QStringLiteral("/clients/c-4"), QStringLiteral("Registo não encontrado."),
                         404);
    AppleAlertDialog* alert = pressRemove(3);
    ASSERT_NE(alert, nullptr);
    ui::click(alert, QStringLiteral("alert-action-1"));
    // The failed read ends in one failure feedback that carries the repository's message.
    ASSERT_TRUE(waitUntil([&] { return host.feedbacks.size() == 1; }));
    EXPECT_TRUE(host.writes.isEmpty());
    EXPECT_FALSE(host.feedbacks[0].success);
    EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Cliente não arquivado"));
    EXPECT_EQ(host.feedbacks[0].message, QStringLiteral("Registo não encontrado."));

    // Cancelling the confirmation reads and sends nothing.
    alert = pressRemove(0);
    ASSERT_NE(alert, nullptr);
    // Action 0 is the cancel button of the confirmation.
    ui::click(alert, QStringLiteral("alert-action-0"));
    waitForIdle();
    EXPECT_EQ(host.repository.getCount(QStringLiteral("/clients/c-1")), 0);
    EXPECT_TRUE(host.writes.isEmpty());
}

TEST_F(ClientsViewTest, OtherRecordsAreDeletedUnderTheirRoute) {
    // Each related route's Remove sends DELETE to the route plus the id, with an empty body. The
    // id is percent-encoded in the path, so "s 1" becomes "s%201". A row with neither name nor
    // legal name is called “este registo” in the message.
    const struct {
        const char* route;
        Json row;
        const char* message;
        const char* path;
    } cases[] = {
        {"businesses", Json{{"id", "b-1"}, {"legal_name", "ACME LDA"}},
         "Esta acção irá remover “ACME LDA”. Deseja continuar?", "/businesses/b-1"},
        {"co-signers", Json{{"id", "s 1"}, {"name", "RUI"}},
         "Esta acção irá remover “RUI”. Deseja continuar?", "/co-signers/s%201"},
        {"client-guarantors", Json{{"id", "g-1"}},
         "Esta acção irá remover “este registo”. Deseja continuar?", "/client-guarantors/g-1"},
    };
    for (const auto& c : cases) {
        // Writes are cleared for each case, so index 0 is always this case's write.
        host.writes.clear();
        open(QString::fromUtf8(c.route), Json::array({c.row}));
        AppleAlertDialog* alert = pressRemove(0);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(ui::labelText(alert, QStringLiteral("alert-title")),
                  QStringLiteral("Remover registo?"));
        EXPECT_EQ(ui::labelText(alert, QStringLiteral("alert-message")),
                  QString::fromUtf8(c.message));
        ui::click(alert, QStringLiteral("alert-action-1"));
        ASSERT_TRUE(waitUntil([&] { return host.writes.size() == 1; }));
        waitForIdle();
        EXPECT_EQ(host.writes[0].method, QStringLiteral("DELETE"));
        EXPECT_EQ(host.writes[0].path, QString::fromUtf8(c.path));
        EXPECT_EQ(host.writes[0].body.dump(), "{}");
    }
    // A row without an identifier is asked about and then sends nothing.
    host.writes.clear();
    // The row has a name but no id. The confirmation still appears, and confirming sends no write.
    open(QStringLiteral("co-signers"), Json::array({{{"name", "SEM ID"}}}));
    AppleAlertDialog* alert = pressRemove(0);
    ASSERT_NE(alert, nullptr);
    ui::click(alert, QStringLiteral("alert-action-1"));
    waitForIdle();
    EXPECT_TRUE(host.writes.isEmpty());
}

// After a dialog of the list and the reload that follows it, the keyboard is back in the list on
// the record it acted on, wherever the reload put it, or on the first row once it has gone.
TEST_F(ClientsViewTest, AfterAWriteTheKeyboardIsBackOnTheSameRecord) {
    open(QStringLiteral("clients"), individuals());
    QTableView* list = view->table()->view();
    // Two Down presses from the focused list leave row 1, the c-2 record, current.
    ASSERT_TRUE(clickToFocus(list));
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    }
    ASSERT_EQ(list->currentIndex().row(), 1);

    host.repository.reply(QStringLiteral("/clients/c-2"),
                          Json{{"data", {{"id", "c-2"}, {"name", "CARLOS"}, {"version", 2}}}});
    // Inserting c-9 at the top and swapping gives the reloaded order c-9, c-4, c-2, c-3, c-1.
    Json reloaded = individuals();
    reloaded.insert(reloaded.begin(), Json{{"id", "c-9"}, {"name", "NOVO"}});
    std::swap(reloaded[1], reloaded[4]); // c-2 now stands at row 2
    scriptRows(QStringLiteral("clients"), reloaded);
    AppleAlertDialog* alert = pressRemove(1);
    ASSERT_NE(alert, nullptr);
    ui::click(alert, QStringLiteral("alert-action-1"));
    ASSERT_TRUE(waitUntil([&] { return host.writes.size() == 1; }));
    waitForIdle();
    runSync(host.controller().load(), 30s); // the shell reloads the route after a write
    ASSERT_EQ(view->model()->rowCount(), 5);
    // After the reload, focus returns to the list with row 2, where c-2 now stands, current.
    // Return then opens that record's details.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == list; }));
    EXPECT_EQ(list->currentIndex().row(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return host.detailsShown.size() == 1; }));
    EXPECT_EQ(host.detailsShown[0].first["id"], "c-2");

    // The record deleted: the first row.
    open(QStringLiteral("co-signers"),
         Json::array({{{"id", "s-1"}, {"name", "RUI"}}, {{"id", "s-2"}, {"name", "ZITA"}}}));
    // Row 1 is s-2. The reload after removing it holds only s-1, so the current row falls back to
    // 0.
    ASSERT_TRUE(clickToFocus(list));
    scriptRows(QStringLiteral("co-signers"), Json::array({{{"id", "s-1"}, {"name", "RUI"}}}));
    alert = pressRemove(1);
    ASSERT_NE(alert, nullptr);
    ui::click(alert, QStringLiteral("alert-action-1"));
    waitForIdle();
    runSync(host.controller().load(), 30s);
    ASSERT_EQ(view->model()->rowCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == list; }));
    EXPECT_EQ(list->currentIndex().row(), 0);
}

TEST_F(ClientsViewTest, ScreenshotsOfTheClientsScreen) {
    // The light theme is applied first so the first grab is the light screenshot.
    applyAppTheme(appTheme(Brightness::Light));
    open(QStringLiteral("clients"),
         Json::array({{{"id", "c-1"},
                       {"name", "Amélia Macuácua"},
                       {"phone", "841234567"},
                       {"document", "110100123456A"},
                       {"status", "Bom"},
                       {"registration_date", "2024-02-10"}},
                      {{"id", "c-2"},
                       {"name", "Bento Cossa"},
                       {"phone", "+258 842345678"},
                       {"document", "110200654321B"},
                       {"status", "Risco"},
                       {"registration_date", "2024-03-15"}},
                      {{"id", "c-3"},
                       {"name", "Carla Nhaca"},
                       {"phone", "843456789"},
                       {"document", "110300111222C"},
                       {"status", "Normal"},
                       {"created_at", "2024-04-01"}},
                      {{"id", "c-4"}, {"name", "Dinis Tembe"}, {"document", "110400333444D"}}}));
    // The window is resized to 1280×720 before grabbing, so the saved image is 1280 wide.
    host.window->resize(1280, 720);
    const QImage light = ui::grabTo(host.window.get(), QStringLiteral("clients_screen_light.png"));
    EXPECT_EQ(light.width(), 1280);
    // Events are pumped after switching to dark so the window repaints before the second grab. The
    // light theme is then restored for what follows.
    applyAppTheme(appTheme(Brightness::Dark));
    pumpEvents(50);
    const QImage dark = ui::grabTo(host.window.get(), QStringLiteral("clients_screen_dark.png"));
    applyAppTheme(appTheme(Brightness::Light));
    // Pixel (5, 5) differing between the two grabs shows the theme change reached the painted
    // window.
    EXPECT_NE(light.pixel(5, 5), dark.pixel(5, 5));
}

// The poll reads the notifications and the pending writes every few seconds; when one of them
// changes, the bell and the pending count hear of it, and the list on screen is neither reset nor
// painted again (its toolbar keeps the very icons it has).
TEST_F(ClientsViewTest, APollThatChangesNotificationsOrPendingWritesLeavesTheListAlone) {
    const QString poll = QStringLiteral("/notifications?limit=100&offset=0");
    host.repository.reply(poll, Json::array({{{"id", "n1"}, {"read_at", nullptr}}}));
    open(QStringLiteral("businesses"), Json::array({{{"id", "b-1"}, {"legal_name", "ACME LDA"}},
                                                    {{"id", "b-2"}, {"legal_name", "BETA SA"}}}));
    // After setForeground(true) the test waits for the controller to be idle with the one scripted
    // notification loaded, so the counters below start from a settled state.
    host.controller().setForeground(true);
    ASSERT_TRUE(waitUntil([&] {
        return !host.controller().refreshing() && !host.controller().loading() &&
               host.controller().notifications().size() == 1;
    }));
    auto* add = view->findChild<QPushButton*>(QStringLiteral("clients-add"));
    ASSERT_NE(add, nullptr);
    // The icon's cache key is recorded so the end of the test can tell whether the add button's
    // icon was replaced.
    const qint64 icon = add->icon().cacheKey();

    int resets = 0;
    QAbstractItemModel* model = view->model();
    // Any reset, data change or layout change on the model counts toward resets, which must stay
    // zero.
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, [&] { ++resets; });
    struct {
        int all = 0;
        int route = 0;
        int notifications = 0;
        int pending = 0;
    } told;
    WorkspaceController& controller = host.controller();
    QObject::connect(&controller, &Notifier::changed, [&] { ++told.all; });
    QObject::connect(&controller.routeChanges(), &Notifier::changed, [&] { ++told.route; });
    QObject::connect(&controller.notificationChanges(), &Notifier::changed,
                     [&] { ++told.notifications; });
    QObject::connect(&controller.pendingChanges(), &Notifier::changed, [&] { ++told.pending; });

    // The next poll sees n1 marked read and a new n2, and one pending write is queued alongside.
    host.repository.reply(poll, Json::array({{{"id", "n1"}, {"read_at", "2025-03-02T08:00:00Z"}},
                                             {{"id", "n2"}, {"read_at", nullptr}}}));
    PendingWrite write;
    write.key = QStringLiteral("k1");
    write.userId = QStringLiteral("u-1");
    write.method = QStringLiteral("POST");
    write.path = QStringLiteral("/payments");
    write.body = Json::object();
    write.createdAt = QStringLiteral("2025-03-01T10:00:00.000Z");
    host.repository.setPending({write});
    // One poll changes both lists. The controller's general notifier fires twice, the notification
    // and pending notifiers once each, and the route notifier not at all.
    runSync(controller.poll(), 30s);

    EXPECT_EQ(controller.notifications().size(), 2);
    EXPECT_EQ(controller.pending().size(), 1);
    EXPECT_EQ(told.all, 2);
    EXPECT_EQ(told.notifications, 1);
    EXPECT_EQ(told.pending, 1);
    EXPECT_EQ(told.route, 0);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(add->icon().cacheKey(), icon);
}
