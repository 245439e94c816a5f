#include "credit_stages_view_support.h"

#include "features/credit/domain/credit_stage.h"
#include "support/typing.h"

#include <QApplication>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

namespace {

struct StageExpectation {
    const char* key;
    QStringList rows;
    const char* active;
    const char* attention;
    const char* amount;
    const char* completion;
};

} // namespace

// One screen walks the seven modules: each lists its own cases with its tiles and filter words,
// and a filter chosen in one module is gone in the next.
TEST_F(CreditStagesViewTest, TheSevenStageRoutesListTheirCasesWithTilesAndFilters) {
    const StageExpectation stages[] = {
        {"financing", {"FIN-001", "FIN-002"}, "2", "0", "75.000,00 MT", "0%"},
        {"financial-analysis", {"ANL-010"}, "1", "0", "9.000,00 MT", "0%"},
        {"credit-approval", {"APR-020", "—", "—"}, "3", "0", "19.500,00 MT", "0%"},
        {"credit-authorization", {"AUT-030"}, "1", "0", "75.000,00 MT", "0%"},
        {"credit-disbursement", {"AUT-030"}, "1", "0", "75.000,00 MT", "0%"},
        {"credit-status",
         {"Solange Macuacua", "Hugo Sitoe", "Ana Cossa", "Rosa Nhaca", "Marta Sol"},
         "5",
         "1",
         "21.500,00 MT",
         "0%"},
        {"credit-restructuring", {"CT-100", "CT-101"}, "2", "1", "20.000,00 MT", "0%"},
    };
    open(QStringLiteral("credit-restructuring"));
    for (const StageExpectation& stage : stages) {
        const QString key = QLatin1String(stage.key);
        SCOPED_TRACE(stage.key);
        // Something filtered in the module before: the change clears it.
        if (status() != nullptr && status()->count() > 1) {
            status()->setCurrentIndex(1);
        }
        view->setStageKey(key);
        ASSERT_TRUE(settled());
        const StageMeta& meta = stageMeta(key);
        EXPECT_EQ(find<QLabel>(QStringLiteral("credit-title"))->text(), meta.title);
        EXPECT_EQ(find<QLabel>(QStringLiteral("credit-description"))->text(), meta.description);
        EXPECT_EQ(find<QPushButton>(QStringLiteral("credit-create"))->text(), meta.actionLabel);
        EXPECT_EQ(shown(), stage.rows);
        EXPECT_EQ(tile("credit-tile-active"), QLatin1String(stage.active));
        EXPECT_EQ(tile("credit-tile-attention"), QLatin1String(stage.attention));
        EXPECT_EQ(tile("credit-tile-amount"), QString::fromUtf8(stage.amount));
        EXPECT_EQ(tile("credit-tile-completion"), QLatin1String(stage.completion));
        EXPECT_EQ(view->controller().filter(), QStringLiteral("Todos"));
        ASSERT_NE(status(), nullptr);
        EXPECT_EQ(status()->currentText(), QStringLiteral("Todos"));
        EXPECT_EQ(status()->count(), loanModule() ? 6 : 5);
        EXPECT_TRUE(search()->text().isEmpty());
        EXPECT_EQ(find<QWidget>(QStringLiteral("credit-loans-card"))->isVisible(), loanModule());
        EXPECT_EQ(find<QWidget>(QStringLiteral("credit-requests-card"))->isVisible(),
                  !loanModule());
        if (!loanModule()) {
            EXPECT_EQ(find<QLabel>(QStringLiteral("credit-count"))->text(),
                      QStringLiteral("%1 registos").arg(stage.rows.size()));
        }
    }

    // Every financing case is "Documentação": any other word filters them all out.
    view->setStageKey(QStringLiteral("financing"));
    ASSERT_TRUE(settled());
    status()->setCurrentIndex(status()->findText(QStringLiteral("Novo")));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(find<QLabel>(QStringLiteral("credit-count"))->text(), QStringLiteral("0 registos"));
    EXPECT_EQ(inTable<QLabel>(QStringLiteral("data-table-empty"))->text(),
              QStringLiteral("Nenhum processo corresponde aos filtros."));
    find<QPushButton>(QStringLiteral("credit-clear"))->click();
    EXPECT_EQ(shown().size(), 2);
    EXPECT_EQ(status()->currentText(), QStringLiteral("Todos"));

    // Every approval case is "Em comité".
    view->setStageKey(QStringLiteral("credit-approval"));
    ASSERT_TRUE(settled());
    status()->setCurrentIndex(status()->findText(QStringLiteral("Em comité")));
    EXPECT_EQ(shown().size(), 3);

    // "Malparado" keeps the overdue loan, on an orange badge.
    view->setStageKey(QStringLiteral("credit-status"));
    ASSERT_TRUE(settled());
    status()->setCurrentIndex(status()->findText(QStringLiteral("Malparado")));
    ASSERT_EQ(shown(), QStringList{QStringLiteral("Hugo Sitoe")});
    EXPECT_EQ(model()->index(0, model()->statusColumn()).data().toString(),
              QStringLiteral("Malparado"));
    EXPECT_EQ(model()
                  ->index(0, model()->statusColumn())
                  .data(CreditCaseTableModel::ChipColorRole)
                  .value<QColor>(),
              QColor(0xFF9500));
}

// The first change's replies arrive after the second's: they are dropped, and the screen shows
// the last module only.
TEST_F(CreditStagesViewTest, TwoQuickStageChangesApplyOnlyTheLast) {
    open(QStringLiteral("financing"));
    road.backend.answer("GET", QStringLiteral("/loans"), data(loans()).after(1500));
    view->setStageKey(QStringLiteral("credit-status"));
    view->setStageKey(QStringLiteral("credit-approval"));
    // The header names the new module at once; the old rows stay until the new ones arrive.
    EXPECT_EQ(find<QLabel>(QStringLiteral("credit-title"))->text(),
              QStringLiteral("Aprovar crédito"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown(), (QStringList{"APR-020", "—", "—"}));

    // The loans read was joined: this answers when the screen's own read has answered too.
    runSync(road.repository->get(QStringLiteral("/loans?limit=100&offset=0")));
    pumpEvents(20);
    EXPECT_EQ(view->controller().stageKey(), QStringLiteral("credit-approval"));
    EXPECT_EQ(shown(), (QStringList{"APR-020", "—", "—"}));
    EXPECT_FALSE(view->controller().error());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("credit-loans-card"))->isVisible());
    EXPECT_EQ(tile("credit-tile-active"), QStringLiteral("3"));
}

// A failed read never looks like an empty list: rows shown stay under a notice that says what
// failed; with nothing shown, the failure takes the list's place. Both offer "Tentar novamente".
TEST_F(CreditStagesViewTest, AFailedClientsReadKeepsTheCasesAndOffersARetry) {
    // Nothing shown yet: the list itself says what failed.
    road.backend.answer("GET", QStringLiteral("/requests"),
                        ScriptedReply::json(Json{{"message", "Sem permissão."}}, 403));
    open(QStringLiteral("credit-approval"));
    ASSERT_TRUE(view->controller().error());
    const QString failed = *view->controller().error();
    EXPECT_FALSE(failed.isEmpty());
    EXPECT_TRUE(shown().isEmpty());
    auto* failure = inTable<QWidget>(QStringLiteral("data-table-failure"));
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(inTable<QLabel>(QStringLiteral("data-table-failure-text"))->text(), failed);
    EXPECT_EQ(inTable<QPushButton>(QStringLiteral("data-table-retry"))->text(),
              QStringLiteral("Tentar novamente"));
    road.backend.answer("GET", QStringLiteral("/requests"), data(requests()));
    QTest::mouseClick(inTable<QPushButton>(QStringLiteral("data-table-retry")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return shown().size() == 3; }));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(failure->isVisible());

    // Rows shown: they stay, under a notice of what failed.
    road.backend.answer("GET", QStringLiteral("/clients"),
                        ScriptedReply::json(Json{{"message", "Acesso negado."}}, 403));
    view->reload();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(view->controller().error());
    EXPECT_EQ(shown(), (QStringList{"APR-020", "—", "—"}));
    EXPECT_EQ(tile("credit-tile-active"), QStringLiteral("3"));
    auto* notice = inTable<QWidget>(QStringLiteral("data-table-stale"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(failure->isVisible());
    EXPECT_EQ(inTable<QLabel>(QStringLiteral("data-table-stale-text"))->text(),
              *view->controller().error());
    auto* retry = inTable<QPushButton>(QStringLiteral("data-table-stale-retry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("Tentar novamente"));

    road.backend.answer("GET", QStringLiteral("/clients"), data(Json::array()));
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return !view->controller().error(); }));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(shown().size(), 3);
}

// The detail panel offers a role only what it may do; the loan module always adds its three
// loan buttons. Rows open the panel through their own button.
TEST_F(CreditStagesViewTest, TheDetailPanelShowsOnlyTheActionsTheRoleMayTake) {
    struct Row {
        const char* role;
        const char* stage;
        const char* row;
        bool advance;
        bool back;
        bool menu;
    };
    const Row rows[] = {
        {"operator", "financing", "FIN-001", false, false, false},
        {"guarantor", "financing", "FIN-001", true, false, true},
        {"guarantor", "financial-analysis", "ANL-010", false, false, false},
        {"analyst", "financial-analysis", "ANL-010", true, true, true},
        {"manager", "credit-approval", "APR-020", true, true, true},
        {"Manager", "credit-approval", "APR-020", false, false, false},
        {"analyst", "credit-authorization", "AUT-030", false, false, true},
        {"operator", "credit-status", "Solange Macuacua", false, false, true},
        {"manager", "credit-status", "Ana Cossa", false, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.role) + " " + r.stage + " " + r.row);
        open(QLatin1String(r.stage), QLatin1String(r.role));
        const int row = rowOf(QString::fromUtf8(r.row));
        ASSERT_GE(row, 0);
        EXPECT_EQ(rowButton(row, QStringLiteral("credit-row-menu")) != nullptr, r.menu);
        auto opener = rowButton(row, loanModule() ? QStringLiteral("credit-row-open")
                                                   : QStringLiteral("credit-row-detail"));
        ASSERT_NE(opener, nullptr);
        opener->click();
        auto* panel = find<CreditDetailPanel>(QStringLiteral("credit-detail"));
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(model()->selectedRow(), row);
        const auto visible = [this](const char* name) {
            auto* button = find<QPushButton>(QLatin1String(name));
            return button != nullptr && button->isVisible();
        };
        EXPECT_EQ(visible("credit-detail-advance"), r.advance);
        EXPECT_EQ(visible("credit-detail-back"), r.back);
        for (const char* loanButton :
             {"credit-detail-debt-confession", "credit-detail-malparado", "credit-detail-revert"}) {
            EXPECT_EQ(visible(loanButton), loanModule()) << loanButton;
        }
    }

    // What the panel shows of a committee case, and what its buttons report.
    open(QStringLiteral("credit-approval"), QStringLiteral("manager"));
    rowButton(0, QStringLiteral("credit-row-detail"))->click();
    EXPECT_EQ(find<QLabel>(QStringLiteral("credit-detail-title"))->text(),
              QStringLiteral("Detalhe do processo APR-020"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("credit-detail-client"))->text(),
              QStringLiteral("João Tembe"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("credit-detail-amount"))->text(),
              QStringLiteral("12.000,00 MT"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("credit-detail-term"))->text(),
              QStringLiteral("18 meses"));
    const QStringList states = {"done", "done", "current", "pending", "pending"};
    for (int step = 0; step < 5; ++step) {
        EXPECT_EQ(find<QWidget>(QStringLiteral("credit-step-%1").arg(step))
                      ->property("stepState")
                      .toString(),
                  states.at(step));
    }
    QSignalSpy actions(view.get(), &CreditStagesView::actionRequested);
    find<QPushButton>(QStringLiteral("credit-detail-back"))->click();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.at(0).at(0).toString(), QStringLiteral("back"));
    EXPECT_EQ(actions.at(0).at(1).value<CreditCase>().code, QStringLiteral("APR-020"));

    // The row menu lists the role's entries and reports the chosen one.
    rowButton(0, QStringLiteral("credit-row-menu"))->click();
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil([&menu, this] {
        menu = find<QMenu>(QStringLiteral("credit-row-actions"));
        return menu != nullptr && menu->isVisible();
    }));
    QAction* archive = menu->findChild<QAction*>(QStringLiteral("credit-menu-archive"));
    ASSERT_NE(archive, nullptr);
    archive->trigger();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(1).at(0).toString(), QStringLiteral("archive"));
    menu->close();

    // Closing the panel clears the selection.
    find<QAbstractButton>(QStringLiteral("credit-detail-close"))->click();
    EXPECT_FALSE(view->controller().selected());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("credit-detail"))->isVisible());
    EXPECT_EQ(model()->selectedRow(), -1);
}

// Two cases without a display code share "—": selecting one marks its row alone.
TEST_F(CreditStagesViewTest, OnlyTheRowOfTheSelectedCaseShowsAsSelected) {
    open(QStringLiteral("credit-approval"));
    ASSERT_EQ(shown(), (QStringList{"APR-020", "—", "—"}));
    QTableView* tableView = table()->view();
    QTest::mouseClick(tableView->viewport(), Qt::LeftButton, {},
                      tableView->visualRect(tableView->model()->index(2, 1)).center());
    ASSERT_TRUE(view->controller().selected());
    EXPECT_EQ(view->controller().selected()->client, QStringLiteral("Zeca Mondlane"));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(model()->index(row, 0).data(CreditCaseTableModel::SelectedRole).toBool(),
                  row == 2)
            << row;
    }
    // A reload keeps the selection by its identifier; one that no longer has it closes the panel.
    view->reload();
    ASSERT_TRUE(settled());
    EXPECT_EQ(model()->selectedRow(), 2);
    Json fewer = requests();
    fewer.erase(5);
    road.backend.answer("GET", QStringLiteral("/requests"), data(fewer));
    view->reload();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(view->controller().selected());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("credit-detail"))->isVisible());
}

// "LINHA" shows each loan's own frequency and rate; a loan whose row states neither shows "—".
TEST_F(CreditStagesViewTest, TheLoanLineComesFromEachLoan) {
    open(QStringLiteral("credit-status"));
    const int line = 3;
    ASSERT_EQ(model()->headerData(line, Qt::Horizontal).toString(), QStringLiteral("LINHA"));
    EXPECT_EQ(model()->index(rowOf(QStringLiteral("Solange Macuacua")), line).data().toString(),
              QStringLiteral("Mensal · 30%"));
    EXPECT_EQ(model()->index(rowOf(QStringLiteral("Hugo Sitoe")), line).data().toString(),
              QStringLiteral("Semanal · 2,5%"));
    EXPECT_EQ(model()->index(rowOf(QStringLiteral("Ana Cossa")), line).data().toString(),
              QStringLiteral("—"));
    EXPECT_EQ(model()->index(rowOf(QStringLiteral("Ana Cossa")), 2).data().toString(),
              QStringLiteral("3 / 12"));
}

// The last change of a loan reads as a date, in the table and in the case's details; a text
// that is not a time stays as the back end wrote it.
TEST_F(CreditStagesViewTest, TheLoanDateReadsAsADate) {
    road.backend.answer("GET", QStringLiteral("/loans"),
                        data(Json::array({loan(1, "active", "CT-100", "Solange Macuacua", 1200000,
                                               Json{{"updated_at", "2026-12-17T05:12:53"}}),
                                          loan(2, "overdue", "CT-101", "Hugo Sitoe", 800000),
                                          loan(3, "active", "CT-102", "Ana Cossa", 100,
                                               Json{{"updated_at", "ontem"}})})));
    open(QStringLiteral("credit-status"));
    const int date = 4;
    ASSERT_EQ(model()->headerData(date, Qt::Horizontal).toString(), QStringLiteral("DATA"));
    const auto cell = [&](const char* client) {
        return model()->index(rowOf(QString::fromUtf8(client)), date).data().toString();
    };
    EXPECT_EQ(cell("Solange Macuacua"), QStringLiteral("17 dez 2026, 05:12"));
    EXPECT_EQ(cell("Hugo Sitoe"), QStringLiteral("14 fev 2025"));
    EXPECT_EQ(cell("Ana Cossa"), QStringLiteral("ontem"));
    rowButton(rowOf(QStringLiteral("Solange Macuacua")), QStringLiteral("credit-row-open"))
        ->click();
    ASSERT_TRUE(
        waitUntil([&] { return find<QWidget>(QStringLiteral("credit-detail"))->isVisible(); }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("credit-detail-updated"))->text(),
              QStringLiteral("17 dez 2026, 05:12"));
}

// Typing filters through the model: focus and text stay, nothing is rebuilt.
TEST_F(CreditStagesViewTest, TypingInTheSearchFiltersWithoutRebuilding) {
    open(QStringLiteral("credit-approval"));
    DataTable* before = table();
    auto* title = find<QLabel>(QStringLiteral("credit-title"));
    QLineEdit* field = search();
    ASSERT_TRUE(clickToFocus(field));
    ASSERT_TRUE(typeText(field, QStringLiteral("SOL")));
    EXPECT_EQ(field->text(), QStringLiteral("SOL"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("—")});
    EXPECT_EQ(model()->index(0, 1).data().toString(), QStringLiteral("Marta Sol"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("credit-count"))->text(), QStringLiteral("1 registos"));
    EXPECT_EQ(table(), before);
    EXPECT_EQ(find<QLabel>(QStringLiteral("credit-title")), title);
    EXPECT_EQ(QApplication::focusWidget(), field);
    // The code is searched too.
    ASSERT_TRUE(replaceText(field, QStringLiteral("apr-0")));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("APR-020")});
    find<QPushButton>(QStringLiteral("credit-clear"))->click();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(shown().size(), 3);

    // The loan table: "Gerar relatório" only while a loan is listed; it reports the visible ones.
    view->setStageKey(QStringLiteral("credit-status"));
    ASSERT_TRUE(settled());
    auto* report = find<QPushButton>(QStringLiteral("credit-report"));
    EXPECT_TRUE(report->isEnabled());
    QLineEdit* loanField = search();
    ASSERT_TRUE(clickToFocus(loanField));
    ASSERT_TRUE(typeText(loanField, QStringLiteral("zzz")));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(report->isEnabled());
    EXPECT_EQ(inTable<QLabel>(QStringLiteral("data-table-empty"))->text(),
              QStringLiteral("Nenhum crédito corresponde aos filtros."));
    ASSERT_TRUE(replaceText(loanField, QStringLiteral("ct-10")));
    EXPECT_EQ(shown().size(), 5);
    QSignalSpy reports(view.get(), &CreditStagesView::reportRequested);
    report->click();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.at(0).at(0).value<QList<CreditCase>>().size(), 5);
}

// The detail panel stands above the list from 900 wide and below it under that.
TEST_F(CreditStagesViewTest, TheDetailPanelMovesBelowTheListUnder900) {
    open(QStringLiteral("financing"), QStringLiteral("manager"), {900, 900});
    rowButton(0, QStringLiteral("credit-row-detail"))->click();
    auto* panel = find<QWidget>(QStringLiteral("credit-detail"));
    auto* card = find<QWidget>(QStringLiteral("credit-requests-card"));
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible() && panel->y() < card->y(); }));
    EXPECT_TRUE(view->detailAboveList());
    view->resize(899, 900);
    ASSERT_TRUE(waitUntil([&] { return panel->y() > card->y(); }));
    EXPECT_FALSE(view->detailAboveList());
    view->resize(900, 900);
    ASSERT_TRUE(waitUntil([&] { return panel->y() < card->y(); }));
}

// The first load says that it loads; a later one keeps the rows under a progress bar.
TEST_F(CreditStagesViewTest, LoadingSaysSoAndARefreshKeepsTheRows) {
    view = std::make_unique<CreditStagesView>(QStringLiteral("credit-status"), *road.repository,
                                              QStringLiteral("operator"));
    ASSERT_TRUE(view->controller().loading());
    EXPECT_EQ(inTable<QLabel>(QStringLiteral("data-table-empty"))->text(),
              QStringLiteral("A carregar o estado dos créditos…"));
    ASSERT_TRUE(showExposed(view.get(), {1280, 900}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown().size(), 5);
    auto* progress = find<QProgressBar>(QStringLiteral("credit-progress"));
    EXPECT_TRUE(progress == nullptr || !progress->isVisible());

    view->setStageKey(QStringLiteral("credit-approval"));
    // The loans stay listed, with the progress bar, until the requests arrive.
    EXPECT_EQ(shown().size(), 5);
    progress = find<QWidget>(QStringLiteral("credit-requests-card"))
                   ->findChild<QProgressBar*>(QStringLiteral("credit-progress"));
    EXPECT_TRUE(progress->isVisible());
    ASSERT_TRUE(settled());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(shown().size(), 3);
}
