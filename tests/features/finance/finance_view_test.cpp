/*
 * Checks what the finance view reads and shows for each area. That covers row counts, tile texts,
 * formatted cells, search, moving between areas, failures with and without rows, paging and the
 * loading spinner, plus the controller's reads on their own. Each test opens a view on the
 * fixture's host window and waits until the controller is neither loading nor refreshing before it
 * reads the table model or the tiles. The helpers read the table through its model and the tiles
 * by object name, so the checks see the formatted text the user sees.
 */
#include "theme/app_theme.h"
#include "kit/data_table.h"
#include "kit/elided_label.h"
#include "kit/failure_notice.h"
#include "kit/metric_tile.h"
#include "features/finance/application/finance_controller.h"
#include "features/finance/domain/finance_areas.h"
#include "features/finance/presentation/finance_view.h"
#include "finance_test_support.h"
#include "support/screenshots.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Collects "label: value" for up to four tiles named finance-tile-0 to finance-tile-3, skipping
// hidden or missing ones. Areas with three tiles therefore give three strings.
QStringList tileTexts(QWidget* view) {
    QStringList texts;
    for (int i = 0; i < 4; ++i) {
        auto* tile = view->findChild<MetricTile*>(QStringLiteral("finance-tile-%1").arg(i));
        if (tile && !tile->isHidden()) {
            texts.append(tile->labelView()->text() + QStringLiteral(": ") +
                         tile->valueView()->text());
        }
    }
    return texts;
}

// Reads the display text of the spec's columns only, leaving out the trailing actions column.
QStringList row(const FinanceView* view, int r) {
    QAbstractItemModel* model = view->table()->view()->model();
    QStringList cells;
    for (int c = 0; c < int(view->spec().columns.size()); ++c) {
        cells.append(model->index(r, c).data().toString());
    }
    return cells;
}

// Counts the rows the model currently shows; the search tests rely on this count dropping when the
// filter narrows it.
int shownRows(const FinanceView* view) {
    return view->table()->view()->model()->rowCount();
}

class FinanceViewTest : public FinanceRoadTest {
protected:
    // The caller owns and deletes the returned view. It is parented to the host's window until
    // then.
    FinanceView* open(const QString& area) {
        auto* view = new FinanceView(*host, area, host->window.get());
        host->window->resize(1280, 900);
        view->resize(1280, 900);
        host->window->show();
        settle(view);
        return view;
    }
    static void settle(FinanceView* view) {
        ASSERT_TRUE(waitUntil(
            [view] { return !view->controller().loading() && !view->controller().refreshing(); }));
    }
};

} // namespace

// Each area reads its list and shows its own tiles over it.
TEST_F(FinanceViewTest, EachAreaLoadsAndShowsItsTiles) {
    // The area key, the number of rows it should show and its expected tile texts.
    struct Case {
        const char* area;
        int rows;
        QStringList tiles;
    };
    // Totals add magnitudes. Balances give 12.500 + 500 + 0 = 13.000, and payments 1.500 + 200 +
    // 10 = 1.710. Expenses split into 5.000 disbursed, 30 + 20 + 10 = 60 of the institution's own
    // expenses, and 200 reversed. Disbursements add principals of 12.000 + 5.000 and balances of
    // 8.000 + 4.500. The instalment areas add the unpaid amounts of the seeded plans.
    const Case cases[] = {
        {"finance-balances", 3, {"Total: 13.000,00 MT", "Registos: 3", "Contas activas: 1"}},
        {"finance-assets", 3, {"Total: 13.000,00 MT", "Registos: 3", "Contas activas: 1"}},
        {"finance-reversals", 3, {"Total pago: 1.710,00 MT", "Pagamentos: 3", "Já estornados: 1"}},
        {"finance-refunds", 3, {"Total pago: 1.710,00 MT", "Pagamentos: 3", "Já estornados: 1"}},
        {"finance-income",
         2,
         {"Total recebido: 1.550,00 MT", "Pagamentos de clientes: 1.500,00 MT",
          "Outras entradas: 50,00 MT", "Movimentos: 2"}},
        {"finance-expenses",
         5,
         {"Total saído: 5.260,00 MT", "Créditos entregues: 5.000,00 MT",
          "Despesas da instituição: 60,00 MT", "Estornos: 200,00 MT"}},
        {"finance-disbursements",
         3,
         {"Capital entregue: 17.000,00 MT", "Ainda em dívida: 12.500,00 MT", "Créditos: 3"}},
        {"finance-overdue",
         2,
         {"Valor em atraso: 1.550,00 MT", "Créditos: 2", "Prestações: 2", "Mais de 30 dias: 1"}},
        {"finance-upcoming",
         3,
         {"Valor a receber: 2.050,00 MT", "Créditos: 2", "Prestações: 3", "Vencem esta semana: 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        FinanceView* view = open(QString::fromUtf8(c.area));
        EXPECT_FALSE(view->controller().error());
        EXPECT_EQ(shownRows(view), c.rows);
        EXPECT_EQ(tileTexts(view), c.tiles);
        EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("finance-title"))->text(),
                  view->spec().title);
        delete view;
    }
    // The instalment areas read the loans once and each loan with an identifier once.
    EXPECT_EQ(road.backend.count(
                  "GET", QStringLiteral("/loans/%1/installments").arg(QLatin1String(kLoanA))),
              2);
}

TEST_F(FinanceViewTest, CellsReadTheRowsAsTheAreaShowsThem) {
    FinanceView* view = open(QStringLiteral("finance-reversals"));
    // The date is formatted, the method code is shown by its name, the negative amount shows as
    // its magnitude, and the status is "Confirmado".
    EXPECT_EQ(row(view, 0), (QStringList{"02 mar 2025", "PAG-0001", "CT-101", "Zita Cossa",
                                         "Caixa central", "M-Pesa", "1.500,00 MT", "Confirmado"}));
    // An account not among the accounts shows its identifier; none at all shows "—".
    EXPECT_EQ(row(view, 1).at(4), QStringLiteral("desconhecida"));
    EXPECT_EQ(row(view, 1).at(7), QStringLiteral("Estornado"));
    // The row with no client or account shows "—" in both cells.
    EXPECT_EQ(row(view, 2).mid(3, 2), (QStringList{"—", "—"}));

    view->setArea(QStringLiteral("finance-expenses"));
    settle(view);
    QStringList details;
    for (int r = 0; r < shownRows(view); ++r) {
        details.append(row(view, r).at(2));
    }
    // An expense reads "category · rest of the description". Without a category it reads "Outras
    // despesas". Disbursements and reversals get their own text, and rows keep their seeded order.
    EXPECT_EQ(details,
              (QStringList{"Água · Factura de Março", "Outras despesas · Gasolina",
                           "Outras despesas", "Entregue a Hugo Sitoe", "Pagamento anulado"}));

    view->setArea(QStringLiteral("finance-balances"));
    settle(view);
    // The first account is "Activo". The second has no currency and so shows "MZN".
    EXPECT_EQ(row(view, 0), (QStringList{"Caixa central", "MZN", "12.500,00 MT", "Activo"}));
    // No "status": "active" true reads "Activo", false "Confirmado".
    EXPECT_EQ(row(view, 1), (QStringList{"Conta BCI", "MZN", "-500,00 MT", "Confirmado"}));

    view->setArea(QStringLiteral("finance-overdue"));
    settle(view);
    // The most overdue first, across loans.
    EXPECT_EQ(row(view, 0), (QStringList{"Atraso grave · 40 dias", "Hugo Sitoe", "CT-102", "1",
                                         "03 fev 2025", "500,00 MT"}));
    EXPECT_EQ(row(view, 1).at(0), QStringLiteral("Vencido · 3 dias"));
}

// The search reads the formatted cells too, and a new area starts with an empty search and never
// shows the previous area's rows under its columns.
TEST_F(FinanceViewTest, SearchAndMovingBetweenAreas) {
    FinanceView* view = open(QStringLiteral("finance-upcoming"));
    auto* search = view->findChild<QLineEdit*>(QStringLiteral("finance-search"));
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Pesquisar em créditos a vencer"));
    ASSERT_TRUE(clickToFocus(search));
    // The search matches the formatted "vence em 7" text of an instalment due seven days after the
    // pinned day, not the raw data.
    ASSERT_TRUE(typeText(search, QStringLiteral("vence em 7")));
    EXPECT_EQ(shownRows(view), 1);
    // The tiles count every row, whatever the search.
    EXPECT_EQ(tileTexts(view).at(2), QStringLiteral("Prestações: 3"));

    // The reply is queued with a 300 ms delay, so the checks below run while the reversals read is
    // still pending.
    road.backend.queue("GET", QStringLiteral("/payments"), data(Json::array()).after(300));
    view->setArea(QStringLiteral("finance-reversals"));
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(shownRows(view), 0);
    // The new area's columns are in place at once, with no rows from the previous area under them.
    EXPECT_EQ(view->table()->view()->model()->columnCount(), 9); // eight columns and the actions
    settle(view);
    // With no payments the empty text names the area.
    EXPECT_EQ(view->table()->state().emptyText,
              QStringLiteral("Nenhum registo disponível em estornos."));

    view->setArea(QStringLiteral("finance-balances"));
    settle(view);
    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral("cofre")));
    // The lowercase "cofre" finds "Cofre", so the search ignores case.
    EXPECT_EQ(shownRows(view), 1);
}

// The table holds the rows as read and names their accounts as it shows them: a reload that
// renames an account reaches the cells and the search though the rows themselves are the same.
TEST_F(FinanceViewTest, ARenamedAccountReachesTheCellsAndTheSearchOfUnchangedRows) {
    FinanceView* view = open(QStringLiteral("finance-refunds"));
    auto* search = view->findChild<QLineEdit*>(QStringLiteral("finance-search"));
    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral("central")));
    EXPECT_EQ(shownRows(view), 1);

    // After the refresh the accounts answer holds only the first account, renamed.
    road.backend.answer("GET", QStringLiteral("/accounts"),
                        data(Json::array({{{"id", kAccountA}, {"name", "Tesouraria"}}})));
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("finance-refresh")),
                      Qt::LeftButton);
    // The account count dropping from three to one shows that the new list has arrived.
    ASSERT_TRUE(waitUntil([&] { return view->controller().accounts().size() == 1; }));
    settle(view);
    // The rows are unchanged, but the old name no longer matches the search.
    EXPECT_EQ(shownRows(view), 0);
    search->clear();
    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral("tesouraria")));
    ASSERT_EQ(shownRows(view), 1);
    EXPECT_EQ(row(view, 0).at(4), QStringLiteral("Tesouraria"));
}

TEST_F(FinanceViewTest, AFailedLoadSaysWhatFailedAndKeepsTheRowsShown) {
    FinanceView* view = open(QStringLiteral("finance-income"));
    ASSERT_EQ(shownRows(view), 2);
    road.backend.answer("GET", QStringLiteral("/cash-entries"),
                        ScriptedReply::json(Json{{"message", "Sem acesso."}}, 403));
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("finance-refresh")),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->controller().error().has_value(); }));
    settle(view);
    EXPECT_EQ(view->table()->failure(), QStringLiteral("Não foi possível carregar receitas."));
    // A failed refresh keeps the rows and tiles from the last successful read.
    EXPECT_EQ(shownRows(view), 2);
    EXPECT_EQ(tileTexts(view).at(3), QStringLiteral("Movimentos: 2"));

    // Without rows the failure takes the table's place, with "Tentar novamente".
    road.backend.answer("GET", QStringLiteral("/cash-entries"), data(Json::array()));
    // Moving through expenses with an empty list leaves income with no rows to keep when its load
    // fails next.
    view->setArea(QStringLiteral("finance-expenses"));
    settle(view);
    road.backend.answer("GET", QStringLiteral("/cash-entries"),
                        ScriptedReply::json(Json{{"message", "Sem acesso."}}, 403));
    view->setArea(QStringLiteral("finance-income"));
    settle(view);
    auto* notice = view->table()->findChild<FailureNotice*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(view->table()->failure(), QStringLiteral("Não foi possível carregar receitas."));
    // Nothing was read, so no figure reads as a measured zero.
    EXPECT_EQ(tileTexts(view), (QStringList{"Total recebido: —", "Pagamentos de clientes: —",
                                            "Outras entradas: —", "Movimentos: —"}));
    road.backend.answer("GET", QStringLiteral("/cash-entries"),
                        data(Json::array({{{"id", "e-9"}, {"amount_cents", 700}}})));
    // Emitted directly, as the failure notice's retry button would.
    emit view->table()->retryRequested();
    settle(view);
    EXPECT_EQ(shownRows(view), 1);
    EXPECT_FALSE(view->table()->failure());
    EXPECT_EQ(tileTexts(view).at(3), QStringLiteral("Movimentos: 1"));
}

// The tiles count every record, so the list is read page after page; a back end that ignores
// the offset fails the load instead of being read for ever or counted twice.
TEST_F(FinanceViewTest, TheTilesCountEveryPageOfTheList) {
    // 121 rows split into a full page of 100 and a page of 21. The page shorter than the limit is
    // the last one read.
    Json first = Json::array();
    Json second = Json::array();
    for (int i = 0; i < 121; ++i) {
        (i < 100 ? first : second)
            .push_back(Json{{"id", ss(QStringLiteral("p-%1").arg(i))}, {"amount_cents", 100}});
    }
    road.backend.answer("GET", QStringLiteral("/payments?limit=100&offset=0"), data(first));
    road.backend.answer("GET", QStringLiteral("/payments?limit=100&offset=100"), data(second));
    FinanceView* view = open(QStringLiteral("finance-reversals"));
    EXPECT_EQ(shownRows(view), 121);
    // 121 rows of 100 cents each make 121,00.
    EXPECT_EQ(tileTexts(view), (QStringList{"Total pago: 121,00 MT", "Pagamentos: 121",
                                            "Já estornados: 0"}));
    delete view;

    road.backend.clearRequests();
    // Clearing the read cache makes the second open reach the back end again.
    road.repository->clearReadCache();
    // The second page answers with the first page's ids again, so the load fails after two
    // requests.
    road.backend.answer("GET", QStringLiteral("/payments?limit=100&offset=100"), data(first));
    view = open(QStringLiteral("finance-reversals"));
    EXPECT_EQ(view->table()->failure(), QStringLiteral("Não foi possível carregar estornos."));
    EXPECT_EQ(road.backend.count("GET", QStringLiteral("/payments")), 2);
    EXPECT_EQ(tileTexts(view).at(1), QStringLiteral("Pagamentos: —"));
    delete view;
}

// A key no area has (an area's label among them) shows "Saldos", opened with it or moved to it.
TEST_F(FinanceViewTest, AKeyNoAreaHasShowsTheBalances) {
    const QStringList balanceTiles{"Total: 13.000,00 MT", "Registos: 3", "Contas activas: 1"};
    // "Receitas" is a label, not a key, so the view falls back to the balances.
    FinanceView* view = open(QStringLiteral("Receitas"));
    EXPECT_EQ(view->financeArea(), FinanceArea::balances);
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("finance-title"))->text(),
              QStringLiteral("Saldos"));
    EXPECT_EQ(shownRows(view), 3);
    EXPECT_EQ(tileTexts(view), balanceTiles);

    view->setArea(QStringLiteral("finance-overdue"));
    settle(view);
    EXPECT_EQ(view->financeArea(), FinanceArea::overdue);
    // area() gives the current area's label, not its key.
    EXPECT_EQ(view->area(), QStringLiteral("Vencidos"));
    view->setArea(QStringLiteral("finance-unknown"));
    settle(view);
    EXPECT_EQ(view->financeArea(), FinanceArea::balances);
    EXPECT_EQ(view->area(), QStringLiteral("Saldos"));
    EXPECT_EQ(shownRows(view), 3);
    EXPECT_EQ(tileTexts(view), balanceTiles);
    delete view;
}

TEST_F(FinanceViewTest, ControllerReadsInOrderAndToleratesTheAccountsFailing) {
    // A controller built directly on the repository, without a view.
    FinanceController controller(*road.repository);
    // "Ganhos" without dates: from the first of the month to today.
    road.backend.answer("GET", QStringLiteral("/finance/earnings"),
                        ScriptedReply::json(Json{{"netCents", 5}}));
    ASSERT_TRUE(runSync(controller.load(FinanceArea::earnings)));
    EXPECT_EQ(road.backend.requestsTo("GET", QStringLiteral("/finance/earnings")).last().target,
              QStringLiteral("/finance/earnings?from=2025-03-01&to=2025-03-15"));
    EXPECT_EQ(controller.earnings(), (Json{{"netCents", 5}}));
    EXPECT_TRUE(controller.rows().isEmpty());

    // An area of accounts reads them twice, once for the names and once as its rows; the
    // earnings of the previous load go.
    road.backend.clearRequests();
    ASSERT_TRUE(runSync(controller.load(FinanceArea::assets)));
    // Both requests ask for the first page of accounts.
    EXPECT_EQ(road.backend.requests().size(), 2);
    for (const auto& request : road.backend.requests()) {
        EXPECT_EQ(request.target, QStringLiteral("/accounts?limit=100&offset=0"));
    }
    EXPECT_EQ(controller.rows().size(), 3);
    // Loading another area empties the earnings of the previous load.
    EXPECT_EQ(controller.earnings(), Json::object());

    // The accounts failing leave them empty; the payments still load.
    road.backend.answer("GET", QStringLiteral("/accounts"),
                        ScriptedReply::json(Json{{"message", "Sem acesso."}}, 403));
    ASSERT_TRUE(runSync(controller.load(FinanceArea::refunds)));
    EXPECT_EQ(controller.rows().size(), 3);
    EXPECT_TRUE(controller.accounts().isEmpty());

    // A failed plan fails the load and keeps what was there.
    road.backend.answer("GET", QStringLiteral("/loans/%1/installments").arg(QLatin1String(kLoanB)),
                        ScriptedReply::json(Json{{"message", "Sem acesso."}}, 403));
    // The failed plan for kLoanB makes the load return false, and the rows of the refunds load
    // stay.
    EXPECT_FALSE(runSync(controller.load(FinanceArea::overdue)));
    EXPECT_TRUE(controller.error().has_value());
    EXPECT_EQ(controller.rows().size(), 3);
}

TEST_F(FinanceViewTest, ScreenshotsOfThreeAreas) {
    FinanceView* view = open(QStringLiteral("finance-overdue"));
    for (const char* area : {"finance-overdue", "finance-expenses", "finance-balances"}) {
        view->setArea(QString::fromUtf8(area));
        settle(view);
        for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
            // Events are pumped so the restyled view repaints before it is grabbed.
            applyAppTheme(appTheme(brightness));
            pumpEvents(30);
            EXPECT_TRUE(view->grab().save(screenshotPath(
                QStringLiteral("finance_%1_%2.png")
                    .arg(view->area().toLower(), brightness == Brightness::Dark
                                                                ? QStringLiteral("dark")
                                                                : QStringLiteral("light")))));
        }
        // Back to light, so the next area and the tests that follow start from the light theme.
        applyAppTheme(appTheme(Brightness::Light));
    }
}

// While the first rows are on their way the table shows the kit's spinner; the descriptions of
// the cash movements wrap onto at most two lines in at most 300 pixels.
TEST_F(FinanceViewTest, TheTableSpinsWhileLoadingAndDescriptionsKeepToTwoLines) {
    // Built without open so the loading state can be seen before settle.
    auto* view = new FinanceView(*host, QStringLiteral("finance-expenses"), host->window.get());
    host->window->resize(1280, 900);
    view->resize(1280, 900);
    host->window->show();
    auto* spinner = view->table()->findChild<QWidget*>(QStringLiteral("data-table-spinner"));
    ASSERT_NE(spinner, nullptr);
    ASSERT_TRUE(view->controller().loading());
    EXPECT_TRUE(spinner->isVisible());
    settle(view);
    EXPECT_FALSE(spinner->isVisible());
    const auto& columns = view->spec().columns;
    int detail = -1;
    for (int c = 0; c < int(columns.size()); ++c) {
        // Each column pairs a header with a field key, and the cash entries' descriptions sit
        // under "detail".
        if (columns.at(c).second == QLatin1String("detail")) {
            detail = c;
        }
    }
    ASSERT_GE(detail, 0);
    EXPECT_EQ(view->table()->columnLineLimit(detail), 2);
    EXPECT_LE(view->table()->view()->horizontalHeader()->sectionSize(detail), 300);
}
