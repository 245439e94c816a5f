/*
 * Drives the real AdminView inside a fake workspace host whose repository answers each
 * administration path with canned JSON. Per kind, it checks the header, columns, tiles, cells,
 * chips, filters, row commands, manager-only controls, failed loads, details dialog, route wiring
 * and screenshots. The fixture builds a fresh host per test and serves five lists. open() parents
 * a view in the host window, sizes and shows it, then waits until the controller has finished
 * loading. settle() repeats that wait after each kind change or refresh. Helpers find widgets by
 * object name, so renaming one breaks them.
 */
#include "theme/app_theme.h"
#include "kit/app_dropdown.h"
#include "kit/data_table.h"
#include "kit/elided_label.h"
#include "kit/failure_notice.h"
#include "kit/metric_tile.h"
#include "kit/premium_dialog.h"
#include "host/route_registry.h"
#include "features/administration/application/admin_records_controller.h"
#include "features/administration/presentation/admin_view.h"
#include "support/fake_workspace_host.h"
#include "support/markup_probe.h"
#include "support/painted_actions.h"
#include "support/screenshots.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

constexpr const char* kManagerId = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Three users: a manager with a full record, an operator with neither "active" nor email, and an
// active record with no role. The status, removal and search checks rely on these differences.
Json users() {
    return Json::array({{{"id", kManagerId},
                         {"organization_id", "org-1"},
                         {"name", "Ana Maria"},
                         {"email", "ana@exemplo.mz"},
                         {"role", "manager"},
                         {"active", true},
                         {"created_at", "2025-01-07T09:05:03"}},
                        {{"id", "u-2"}, {"name", "Hugo Sitoe"}, {"role", "operator"}},
                        {{"id", "u-3"}, {"name", "Sem Perfil"}, {"active", true}}});
}

// Four alerts cover each status path: missing (open), investigating, resolved and dismissed. Only
// the first has high severity, a code, a client and a reason with accents.
Json alerts() {
    return Json::array({{{"id", "a-1"},
                         {"code", "AML-1"},
                         {"client_name", "Zita Cossa"},
                         {"reason", "Depósito em numerário — Acção repetida"},
                         {"severity", "high"}},
                        {{"id", "a-2"}, {"status", "investigating"}, {"severity", "medium"}},
                        {{"id", "a-3"}, {"status", "resolved"}, {"severity", "low"}},
                        {{"id", "a-4"}, {"status", "dismissed"}}});
}

// One reference has 26 characters and is shortened, the other exactly 20 and is kept whole. The
// second record has no status and so reads as accepted.
Json syncOperations() {
    return Json::array({{{"id", "s-1"},
                         {"reference", "abcdefgh012345678901uvwxyz"},
                         {"operation", "loan.create"},
                         {"status", "applied"},
                         {"payload_hash", "f00d"}},
                        {{"id", "s-2"}, {"reference", "01234567890123456789"}}});
}

// The first backup leaves kind, status and verified_at to their defaults; the second has a
// scheduled kind, a restoring status and a verified date.
Json backups() {
    return Json::array({{{"id", "b-1"},
                         {"created_at", "2025-01-07T09:05:03Z"},
                         {"row_count", 10},
                         {"size_bytes", 2048}},
                        {{"id", "b-2"},
                         {"kind", "scheduled"},
                         {"status", "restoring"},
                         {"verified_at", "2025-01-08T10:00:00"}}});
}

// Amounts are in cents, so 150000 shows as 1.500,00 MT. The second entry's non-list "lines" gives
// zero totals.
Json journal() {
    return Json::array({{{"id", "j-1"},
                         {"reference", "J-1"},
                         {"source", "payment"},
                         {"lines", Json::array({{{"account", "1100"}, {"debit", 150000}},
                                                {{"account", "1200"}, {"credit", 150000}}})}},
                        {{"id", "j-2"}, {"reference", "J-2"}, {"lines", "none"}}});
}

// Every test starts from these five replies; tests that need another answer replace or fail one
// path afterwards.
void serve(FakeRepository& repository) {
    repository.reply(QStringLiteral("/users"), users());
    repository.reply(QStringLiteral("/aml-alerts"), alerts());
    repository.reply(QStringLiteral("/sync-operations"), syncOperations());
    repository.reply(QStringLiteral("/backup-archives"), backups());
    repository.reply(QStringLiteral("/journal"), journal());
}

// Searches all descendants by object name and returns null when none has that name.
template <typename W> W* child(QWidget* scope, const char* name) {
    return scope->findChild<W*>(QLatin1String(name));
}

// A widget the screen shows (its ancestors up to the screen shown).
bool shownIn(QWidget* view, const char* name) {
    auto* widget = child<QWidget>(view, name);
    return widget != nullptr && widget->isVisibleTo(view);
}

// Only slots admin-tile-0 to admin-tile-3 are probed; hidden ones are skipped, so kinds with three
// tiles give three texts.
QStringList tileTexts(QWidget* view) {
    QStringList texts;
    for (int i = 0; i < 4; ++i) {
        auto* tile = view->findChild<MetricTile*>(QStringLiteral("admin-tile-%1").arg(i));
        if (tile != nullptr && tile->isVisibleTo(view)) {
            texts.append(tile->labelView()->text() + QStringLiteral(": ") +
                         tile->valueView()->text());
        }
    }
    return texts;
}

QStringList headers(const AdminView* view) {
    // Header texts come from the model the table view shows, so they reflect the kind currently
    // set.
    QAbstractItemModel* model = view->table()->view()->model();
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c) {
        texts.append(model->headerData(c, Qt::Horizontal).toString());
    }
    return texts;
}

QModelIndex at(const AdminView* view, int row, int column) {
    return view->table()->view()->model()->index(row, column);
}

QString text(const AdminView* view, int row, int column) {
    return at(view, row, column).data().toString();
}

// The model row count reflects the search and status filters, not the controller's full list.
int shownRows(const AdminView* view) {
    return view->table()->view()->model()->rowCount();
}

// The row commands of a view row: name and whether enabled ("-" after a disabled one).
QStringList commands(const AdminView* view, int row) {
    QStringList names;
    for (const DataTableAction& action : view->table()->rowActions(row)) {
        names.append(action.name + (action.enabled ? QString() : QStringLiteral("-")));
    }
    return names;
}

QStringList statusItems(AdminView* view) {
    auto* box = child<AppDropdownBox>(view, "admin-status");
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items.append(box->itemText(i));
    }
    return items;
}

class AdminViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new host per test keeps repository replies, failures and recorded calls from leaking
        // between tests.
        host = std::make_unique<FakeWorkspaceHost>();
        serve(host->repository);
    }
    void TearDown() override { host.reset(); }

    AdminView* open(const QString& kind, FakeWorkspaceHost* shell = nullptr) {
        FakeWorkspaceHost& h = shell != nullptr ? *shell : *host;
        auto* view = new AdminView(h, kind, h.window.get());
        // Both the window and the view are 1400 wide, so every column and row command has room to
        // lay out before the checks.
        h.window->resize(1400, 1400);
        view->resize(1400, 1400);
        h.window->show();
        settle(view);
        return view;
    }
    // The ASSERT inside this helper only returns from the helper; after a timeout the calling test
    // carries on and fails later.
    static void settle(AdminView* view) {
        ASSERT_TRUE(waitUntil(
            [view] { return !view->controller().loading() && !view->controller().refreshing(); }));
    }

    std::unique_ptr<FakeWorkspaceHost> host;
};

} // namespace

TEST_F(AdminViewTest, EachKindShowsItsHeaderColumnsAndTiles) {
    struct Case {
        const char* kind;
        const char* title;
        const char* create;
        bool import;
        bool guide;
        QStringList headers;
        QStringList tiles;
    };
    // Tile counts follow from the fixture. Sync has one pending: the defaulted accepted record.
    // Aml's "Por analisar" and "Risco alto em aberto" are both 1, because only the first alert
    // lacks a status and only it is high. Backups have one restoring.
    const Case cases[] = {
        {"accounting",
         "Contabilidade",
         "Informação",
         false,
         false,
         {"REFERÊNCIA", "DATA", "ORIGEM", "DÉBITO", "CRÉDITO", "ACÇÕES"},
         {"Lançamentos: 2", "Total a débito: 1.500,00 MT", "Total a crédito: 1.500,00 MT"}},
        {"sync",
         "Sincronização",
         "Nova operação",
         false,
         false,
         {"DATA", "OPERAÇÃO", "IDENTIFICADOR", "ESTADO", "HASH", "ACÇÕES"},
         {"Registos: 2", "Pendentes: 1", "Estados: 2"}},
        {"aml",
         "Alertas AML",
         "Novo alerta",
         false,
         true,
         {"REFERÊNCIA", "DATA", "CLIENTE", "TIPO E MOTIVO", "RISCO", "ESTADO", "ACÇÕES"},
         {"Alertas: 4", "Por analisar: 1", "Em investigação: 1", "Risco alto em aberto: 1"}},
        {"users",
         "Utilizadores",
         "Convidar utilizador",
         false,
         false,
         {"UTILIZADOR", "PERFIL", "ESTADO", "CRIADO EM", "ACÇÕES"},
         {"Registos: 3", "Pendentes: 0", "Estados: 2"}},
        {"backup",
         "Cópias de segurança",
         "Fazer cópia agora",
         true,
         false,
         {"DATA", "TIPO", "REGISTOS", "TAMANHO", "VERIFICADA", "ESTADO", "ACÇÕES"},
         {"Registos: 2", "Pendentes: 1", "Estados: 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        AdminView* view = open(QString::fromUtf8(c.kind));
        EXPECT_FALSE(view->controller().error());
        EXPECT_EQ(child<QLabel>(view, "admin-title")->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(child<QLabel>(view, "admin-description")->text(), view->spec().description);
        auto* create = child<QPushButton>(view, "admin-create");
        EXPECT_EQ(create->text(), QString::fromUtf8(c.create));
        EXPECT_TRUE(create->isVisibleTo(view));
        EXPECT_TRUE(create->isEnabled());
        EXPECT_EQ(shownIn(view, "admin-import"), c.import);
        EXPECT_EQ(shownIn(view, "aml-guide"), c.guide);
        EXPECT_TRUE(child<QPushButton>(view, "admin-refresh")->isEnabled());
        EXPECT_EQ(headers(view), c.headers);
        EXPECT_EQ(tileTexts(view), c.tiles);
        EXPECT_EQ(shownRows(view), int(view->controller().rows().size()));
        // The view reads the first page of 100 records from the kind's path.
        EXPECT_EQ(host->repository.calls.last().path,
                  QLatin1Char('/') + view->spec().path + QStringLiteral("?limit=100&offset=0"));
        // Deleting the view before the next case keeps only one AdminView under the window.
        delete view;
    }
}

TEST_F(AdminViewTest, CellsAndChipsOfTheKinds) {
    const ThemeTokens& t = activeTokens();
    AdminView* view = open(QStringLiteral("aml"));
    // No "status": an open alert, in the error colour.
    EXPECT_EQ(text(view, 0, 0), QStringLiteral("AML-1"));
    EXPECT_EQ(text(view, 0, 2), QStringLiteral("Zita Cossa"));
    EXPECT_EQ(text(view, 0, 4), QStringLiteral("Alto"));
    // PillColorRole carries a cell's chip colour, checked here against the active theme tokens or
    // fixed colours.
    EXPECT_EQ(at(view, 0, 4).data(DataTable::PillColorRole).value<QColor>(), t.scheme.error);
    EXPECT_EQ(text(view, 0, 5), QStringLiteral("Aberto"));
    EXPECT_EQ(at(view, 0, 5).data(DataTable::PillColorRole).value<QColor>(), t.scheme.error);
    EXPECT_EQ(at(view, 1, 5).data(DataTable::PillColorRole).value<QColor>(),
              QColor::fromRgba(0xFFC25E00));
    EXPECT_EQ(at(view, 2, 5).data(DataTable::PillColorRole).value<QColor>(),
              QColor::fromRgba(0xFF34C759));
    EXPECT_EQ(at(view, 3, 5).data(DataTable::PillColorRole).value<QColor>(), t.scheme.outline);
    // The fourth alert has no severity, yet its risk cell still gets a chip, in the same colour as
    // the resolved status above.
    EXPECT_EQ(at(view, 3, 4).data(DataTable::PillColorRole).value<QColor>(),
              QColor::fromRgba(0xFF34C759));
    // The client column gets no chip at all, so the role holds no value there.
    EXPECT_FALSE(at(view, 0, 3).data(DataTable::PillColorRole).isValid());

    // setKind reuses the same view and reloads it, so settle must wait again.
    view->setKind(QStringLiteral("sync"));
    settle(view);
    EXPECT_EQ(text(view, 0, 2), QStringLiteral("abcdefgh…uvwxyz"));
    // The shortened reference keeps its full text in the tooltip.
    EXPECT_EQ(at(view, 0, 2).data(Qt::ToolTipRole).toString(),
              QStringLiteral("abcdefgh012345678901uvwxyz"));
    EXPECT_EQ(text(view, 1, 2), QStringLiteral("01234567890123456789"));
    EXPECT_EQ(at(view, 0, 2).data(DataTable::PillColorRole).value<QColor>(), t.scheme.secondary);
    EXPECT_EQ(at(view, 0, 1).data(DataTable::PillColorRole).value<QColor>(), t.scheme.primary);
    EXPECT_EQ(text(view, 0, 1), QStringLiteral("loan.create"));
    // "applied" and the defaulted "accepted" are both translated for the table.
    EXPECT_EQ(text(view, 0, 3), QStringLiteral("Aplicada"));
    EXPECT_EQ(text(view, 1, 3), QStringLiteral("Aceite"));
    EXPECT_EQ(text(view, 0, 4), QStringLiteral("f00d"));

    view->setKind(QStringLiteral("users"));
    settle(view);
    EXPECT_EQ(text(view, 0, 0), QStringLiteral("Ana Maria"));
    EXPECT_EQ(text(view, 0, 1), QStringLiteral("Gestor"));
    EXPECT_EQ(text(view, 0, 2), QStringLiteral("Activo"));
    EXPECT_EQ(at(view, 0, 2).data(DataTable::PillColorRole).value<QColor>(),
              QColor::fromRgba(0xFF248A3D));
    EXPECT_EQ(text(view, 1, 2), QStringLiteral("Pendente"));
    EXPECT_EQ(at(view, 1, 2).data(DataTable::PillColorRole).value<QColor>(),
              QColor::fromRgba(0xFFC25E00));
    EXPECT_EQ(text(view, 0, 3), QStringLiteral("07 jan 2025, 09:05"));

    view->setKind(QStringLiteral("backup"));
    settle(view);
    EXPECT_EQ(text(view, 0, 1), QStringLiteral("Manual"));
    EXPECT_EQ(text(view, 0, 2), QStringLiteral("10"));
    EXPECT_EQ(text(view, 0, 3), QStringLiteral("2.00 KB"));
    EXPECT_EQ(text(view, 0, 4), QStringLiteral("Ainda não"));
    EXPECT_EQ(text(view, 0, 5), QStringLiteral("Disponível"));
    // The scheduled kind reads "Automática (diária)", while the missing counts fall back to 0 and
    // 0 B.
    EXPECT_EQ(text(view, 1, 1), QStringLiteral("Automática (diária)"));
    EXPECT_EQ(text(view, 1, 2), QStringLiteral("0"));
    EXPECT_EQ(text(view, 1, 3), QStringLiteral("0 B"));
    EXPECT_EQ(text(view, 1, 5), QStringLiteral("A restaurar"));

    view->setKind(QStringLiteral("accounting"));
    settle(view);
    // The journal's origin column carries a chip, unlike the other text columns checked.
    EXPECT_TRUE(at(view, 0, 2).data(DataTable::PillColorRole).isValid());
    EXPECT_EQ(text(view, 0, 3), QStringLiteral("1.500,00 MT"));
    EXPECT_EQ(text(view, 1, 3), QStringLiteral("0,00 MT"));
}

TEST_F(AdminViewTest, SearchFoldsAccentsAndTheStatusFilterOffersTheStatuses) {
    AdminView* view = open(QStringLiteral("users"));
    auto* search = child<QLineEdit>(view, "admin-search");
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Pesquisar utilizadores"));
    EXPECT_EQ(search->toolTip(), QStringLiteral("Nome, email, perfil ou estado"));
    EXPECT_EQ(statusItems(view), (QStringList{"Todos", "Activo", "Pendente"}));
    auto* clearSearch = child<QAction>(view, "admin-search-clear");
    EXPECT_EQ(clearSearch->toolTip(), QStringLiteral("Limpar pesquisa"));
    EXPECT_FALSE(clearSearch->isVisible());

    // The status label finds the active users, whatever the case and the blanks around it.
    ASSERT_TRUE(clickToFocus(search));
    // The query is trimmed and folded. It matches the two active users through the "Activo" label
    // added to their search text, while the pending operator is left out.
    ASSERT_TRUE(typeText(search, QStringLiteral(" ACTIVO ")));
    EXPECT_EQ(shownRows(view), 2);
    EXPECT_TRUE(clearSearch->isVisible());
    // The tiles count every row, whatever the search.
    EXPECT_EQ(tileTexts(view).first(), QStringLiteral("Registos: 3"));
    clearSearch->trigger();
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(shownRows(view), 3);

    auto* status = child<AppDropdownBox>(view, "admin-status");
    // setCurrentIndex alone does not emit activated in Qt, so the test emits it to run the view's
    // filter handler.
    status->setCurrentIndex(2);
    emit status->activated(2);
    // The filter stores the status code "pending", not the label shown in the dropdown.
    EXPECT_EQ(view->statusFilter(), QStringLiteral("pending"));
    ASSERT_EQ(shownRows(view), 1);
    EXPECT_EQ(text(view, 0, 0), QStringLiteral("Hugo Sitoe"));
    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral("ana")));
    // Search and status combine, and no pending user matches "ana". The empty-table text then
    // names the kind in lowercase.
    EXPECT_EQ(shownRows(view), 0);
    EXPECT_EQ(view->table()->state().emptyText,
              QStringLiteral("Nenhum registo encontrado em utilizadores."));
    QTest::mouseClick(child<QPushButton>(view, "admin-clear"), Qt::LeftButton);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(view->statusFilter(), QStringLiteral("Todos"));
    EXPECT_EQ(status->currentText(), QStringLiteral("Todos"));
    EXPECT_EQ(shownRows(view), 3);

    // Accents are folded on both sides.
    view->setKind(QStringLiteral("aml"));
    settle(view);
    // The placeholder follows the kind's title.
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Pesquisar em alertas aml"));
    ASSERT_TRUE(clickToFocus(search));
    // The folded query "accao" matches the accented reason of the first alert only.
    ASSERT_TRUE(typeText(search, QStringLiteral("accao")));
    ASSERT_EQ(shownRows(view), 1);
    EXPECT_EQ(view->shown().first()["id"], "a-1");
}

TEST_F(AdminViewTest, RowCommandsOfEachKind) {
    AdminView* view = open(QStringLiteral("users"));
    const QString details = QStringLiteral("admin-row-details");
    const QString action = QStringLiteral("admin-row-action");
    // A manager's row has no removal; a row without a role has one.
    EXPECT_EQ(commands(view, 0), (QStringList{details, action}));
    EXPECT_EQ(commands(view, 1), (QStringList{details, action, "admin-remove-user"}));
    EXPECT_EQ(commands(view, 2), (QStringList{details, action, "admin-remove-user"}));
    EXPECT_EQ(view->table()->rowActions(0).at(1).toolTip, QStringLiteral("Editar utilizador"));
    EXPECT_EQ(view->table()->rowActions(1).at(2).toolTip, QStringLiteral("Remover utilizador"));
    // The first row has two commands, the others three: the column has room for all three.
    QTableView* table = view->table()->view();
    // The last column holds the commands. The removal button of a three-command row must end
    // inside it, so the column is sized for three even though row 0 shows two.
    const int actions = table->model()->columnCount() - 1;
    const QRect remove = view->table()->actionRect(1, QStringLiteral("admin-remove-user"));
    ASSERT_FALSE(remove.isEmpty());
    EXPECT_LE(remove.right(), table->columnViewportPosition(actions) + table->columnWidth(actions));

    view->setKind(QStringLiteral("accounting"));
    settle(view);
    EXPECT_EQ(commands(view, 0), (QStringList{details}));
    EXPECT_EQ(view->table()->rowActions(0).first().toolTip, QStringLiteral("Ver detalhes"));

    view->setKind(QStringLiteral("backup"));
    settle(view);
    // Backups show five commands: details, restore, download, verify and delete.
    EXPECT_EQ(commands(view, 0), (QStringList{details, action, "admin-backup-download",
                                              "admin-backup-verify", "admin-backup-delete"}));
    QStringList tips;
    for (const DataTableAction& command : view->table()->rowActions(0)) {
        tips.append(command.toolTip);
    }
    EXPECT_EQ(tips, (QStringList{"Ver detalhes", "Restaurar esta cópia",
                                 "Descarregar cópia para este computador",
                                 "Verificar se a cópia abre correctamente", "Apagar esta cópia"}));
    // All five stand in the row, none folded into a menu.
    EXPECT_FALSE(view->table()->actionRect(0, QStringLiteral("admin-backup-delete")).isEmpty());

    view->setKind(QStringLiteral("sync"));
    settle(view);
    // The second sync record, defaulted to accepted, offers the status update.
    EXPECT_EQ(commands(view, 1), (QStringList{details, action}));
    EXPECT_EQ(view->table()->rowActions(1).at(1).toolTip, QStringLiteral("Actualizar estado"));

    // Decided alerts are final: only open and investigated ones are offered the update.
    view->setKind(QStringLiteral("aml"));
    settle(view);
    EXPECT_EQ(commands(view, 0), (QStringList{details, action}));
    EXPECT_EQ(commands(view, 1), (QStringList{details, action}));
    EXPECT_EQ(commands(view, 2), (QStringList{details}));
    EXPECT_EQ(commands(view, 3), (QStringList{details}));
    EXPECT_EQ(view->table()->rowActions(0).at(1).toolTip, QStringLiteral("Actualizar alerta"));
    // Listing and offering commands runs none of them, so the view is not busy.
    EXPECT_FALSE(view->busy());
}

TEST_F(AdminViewTest, ManagerOnlyPieces) {
    AdminView* view = open(QStringLiteral("users"));
    EXPECT_TRUE(shownIn(view, "admin-create"));
    // The role scope slot shows only on the users kind and only for a manager.
    EXPECT_TRUE(shownIn(view, "admin-role-scope-slot"));
    EXPECT_FALSE(shownIn(view, "admin-reset"));
    view->setKind(QStringLiteral("backup"));
    settle(view);
    EXPECT_TRUE(shownIn(view, "admin-reset"));
    EXPECT_FALSE(shownIn(view, "admin-role-scope-slot"));
    delete view;

    // A second host signed in as an operator; the fixture host stays as it was for this test's
    // end.
    FakeWorkspaceHost operatorShell(Json{{"id", "u-2"}, {"role", "operator"}});
    serve(operatorShell.repository);
    view = open(QStringLiteral("users"), &operatorShell);
    EXPECT_FALSE(view->manager());
    EXPECT_FALSE(shownIn(view, "admin-create"));
    EXPECT_FALSE(shownIn(view, "admin-role-scope-slot"));
    // Row commands are the same for every user who reaches the screen.
    EXPECT_EQ(commands(view, 1).size(), 3);
    // The create button stays out whatever the width does to the header.
    view->resize(500, 1400);
    pumpEvents(20);
    view->resize(1400, 1400);
    pumpEvents(20);
    EXPECT_FALSE(shownIn(view, "admin-create"));
    // On backups the operator still sees create and import, while the reset widget is not even
    // built, so the lookup returns null.
    view->setKind(QStringLiteral("backup"));
    settle(view);
    EXPECT_TRUE(shownIn(view, "admin-create"));
    EXPECT_TRUE(shownIn(view, "admin-import"));
    EXPECT_EQ(child<QWidget>(view, "admin-reset"), nullptr);
    delete view;
}

TEST_F(AdminViewTest, AnotherKindEmptiesAndReloadsTheSameKindDoesNothing) {
    AdminView* view = open(QStringLiteral("users"));
    auto* search = child<QLineEdit>(view, "admin-search");
    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral("hugo")));
    auto* status = child<AppDropdownBox>(view, "admin-status");
    emit status->activated(2);
    ASSERT_EQ(view->statusFilter(), QStringLiteral("pending"));

    // Holding reads keeps the aml request pending, so the state between kinds can be checked
    // before any rows arrive.
    host->repository.holdReads(true);
    view->setKind(QStringLiteral("aml"));
    // Changing kind clears the rows, search text, status filter and status items at once, and
    // marks the table as loading.
    EXPECT_TRUE(view->controller().rows().isEmpty());
    EXPECT_EQ(shownRows(view), 0);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(view->statusFilter(), QStringLiteral("Todos"));
    EXPECT_EQ(statusItems(view), (QStringList{"Todos"}));
    EXPECT_TRUE(view->table()->state().loading);
    ASSERT_EQ(host->repository.heldCount(), 1);
    EXPECT_EQ(host->repository.heldPath(0), QStringLiteral("/aml-alerts?limit=100&offset=0"));
    // Reads are released before holding is turned off, then settle waits for the aml rows to land.
    host->repository.releaseAll();
    host->repository.holdReads(false);
    settle(view);
    EXPECT_EQ(shownRows(view), 4);
    // Ordered by their codes: dismissed, investigating, open, resolved.
    EXPECT_EQ(statusItems(view),
              (QStringList{"Todos", "Arquivado", "Em investigação", "Aberto", "Resolvido"}));

    // Setting the kind already shown sends no read and leaves the rows in place.
    const int reads = int(host->repository.calls.size());
    view->setKind(QStringLiteral("aml"));
    pumpEvents(20);
    EXPECT_EQ(int(host->repository.calls.size()), reads);
    EXPECT_EQ(shownRows(view), 4);
}

TEST_F(AdminViewTest, AFailedLoadKeepsTheRowsAndOffersARetry) {
    AdminView* view = open(QStringLiteral("users"));
    ASSERT_EQ(shownRows(view), 3);
    // The next /users read fails with status 403. The refresh keeps the three loaded rows, the
    // tiles and the status items, while the table carries a failure text.
    host->repository.fail(QStringLiteral("/users"), QStringLiteral("Sem acesso."), 403);
    QTest::mouseClick(child<QPushButton>(view, "admin-refresh"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->controller().error().has_value(); }));
    settle(view);
    EXPECT_EQ(view->table()->failure(), QStringLiteral("Não foi possível carregar utilizadores."));
    EXPECT_EQ(shownRows(view), 3);
    EXPECT_EQ(tileTexts(view).first(), QStringLiteral("Registos: 3"));
    EXPECT_EQ(statusItems(view).size(), 3);

    // Without rows the failure takes the table's place, with "Tentar novamente".
    host->repository.fail(QStringLiteral("/backup-archives"), QStringLiteral("Falhou."), 500);
    view->setKind(QStringLiteral("backup"));
    settle(view);
    EXPECT_EQ(view->table()->failure(),
              QStringLiteral("Não foi possível carregar cópias de segurança."));
    auto* notice = view->table()->findChild<FailureNotice*>();
    ASSERT_NE(notice, nullptr);
    // Several FailureNotice children may exist, so the wait looks for one that is visible and
    // shows the retry label.
    ASSERT_TRUE(waitUntil([&] {
        for (auto* found : view->table()->findChildren<FailureNotice*>()) {
            if (found->isVisible() &&
                found->retryButton()->text() == QStringLiteral("Tentar novamente")) {
                return true;
            }
        }
        return false;
    }));
    // The good reply is restored before the retry signal, so the reload succeeds and clears the
    // failure.
    host->repository.reply(QStringLiteral("/backup-archives"), backups());
    emit view->table()->retryRequested();
    settle(view);
    EXPECT_FALSE(view->table()->failure());
    EXPECT_EQ(shownRows(view), 2);
}

TEST_F(AdminViewTest, DetailsShowTheRecordWithoutIdentifiers) {
    AdminView* view = open(QStringLiteral("users"));
    // paintedAction returns a clickable handle for a command the table paints into the row.
    auto open = paintedAction(view->table(), 0, QStringLiteral("admin-row-details"));
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isEnabled());
    open->click();
    auto* dialog = waitForVisible<PremiumDialog>(host->window.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("admin-details"));
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    // The dialog title joins "Detalhes" with the kind's title.
    EXPECT_TRUE(texts.contains(QStringLiteral("Detalhes · Utilizadores")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Registo administrativo")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Nome")));
    EXPECT_TRUE(texts.contains(QStringLiteral("07 jan 2025, 09:05")));
    // Neither the record id nor organization_id appears among the dialog's labels.
    EXPECT_FALSE(texts.contains(QString::fromLatin1(kManagerId)));
    EXPECT_FALSE(texts.contains(QStringLiteral("org-1")));
    QTest::mouseClick(child<QPushButton>(dialog, "admin-details-done"), Qt::LeftButton);
    // The done button closes the dialog; the wait ends once no admin-details dialog is found under
    // the window.
    ASSERT_TRUE(waitUntil([&] {
        return host->window->findChild<PremiumDialog*>(QStringLiteral("admin-details")) == nullptr;
    }));
}

// A row's commands hold the row, not a copy of its record: one run after a reload (from a menu
// opened before it) works on the record as it stands then, and on nothing once it has gone.
TEST_F(AdminViewTest, ARowCommandReadsItsRecordWhenItRunsNotWhenItWasOffered) {
    AdminView* view = open(QStringLiteral("users"));
    ASSERT_EQ(shownRows(view), 3);
    // The commands are captured before the reload and run after it.
    const QList<DataTableAction> offered = view->table()->rowActions(1);
    ASSERT_FALSE(offered.isEmpty());
    ASSERT_EQ(offered.first().name, QStringLiteral("admin-row-details"));

    Json renamed = users();
    renamed[1]["name"] = "Hugo Sitoe Júnior";
    host->repository.reply(QStringLiteral("/users"), renamed);
    QTest::mouseClick(child<QPushButton>(view, "admin-refresh"), Qt::LeftButton);
    // The refresh completes asynchronously, so the test waits on the table text before using the
    // old command.
    ASSERT_TRUE(waitUntil([&] { return text(view, 1, 0) == QStringLiteral("Hugo Sitoe Júnior"); }));
    settle(view);
    // The stale command opens details showing the new name, so it resolves its record when run.
    offered.first().run();
    auto* dialog = waitForVisible<PremiumDialog>(host->window.get());
    ASSERT_NE(dialog, nullptr);
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Hugo Sitoe Júnior"))) << texts.join(u'|').toStdString();
    QTest::mouseClick(child<QPushButton>(dialog, "admin-details-done"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        return host->window->findChild<PremiumDialog*>(QStringLiteral("admin-details")) == nullptr;
    }));

    // The record leaves the list: the command offered for it does nothing.
    Json gone = users();
    // Dropping index 1 removes the record the command was offered for. A record still sits at row
    // index 1 afterwards, yet the stale command opens no dialog.
    gone.erase(1);
    host->repository.reply(QStringLiteral("/users"), gone);
    QTest::mouseClick(child<QPushButton>(view, "admin-refresh"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shownRows(view) == 2; }));
    settle(view);
    offered.first().run();
    pumpEvents(20);
    EXPECT_EQ(host->window->findChild<PremiumDialog*>(QStringLiteral("admin-details")), nullptr);
}

TEST_F(AdminViewTest, OutsideTextIsShownLiterallyInTheTableAndTheDetails) {
    MarkupProbe probe;
    ASSERT_TRUE(probe.ready());
    const std::string hostile = ss(probe.text());
    // Every text member of the single sync record carries the probe's text, so both the table
    // cells and the details see it.
    host->repository.reply(QStringLiteral("/sync-operations"),
                           Json::array({{{"id", "s-1"},
                                         {"reference", hostile},
                                         {"operation", hostile},
                                         {"status", hostile},
                                         {"payload_hash", hostile},
                                         {"error", hostile}}}));
    AdminView* view = open(QStringLiteral("sync"));
    ASSERT_EQ(shownRows(view), 1);
    auto details = paintedAction(view->table(), 0, QStringLiteral("admin-row-details"));
    ASSERT_NE(details, nullptr);
    details->click();
    ASSERT_NE(waitForVisible<PremiumDialog>(host->window.get()), nullptr);
    // The wait ends when the probe's bold marker is seen as literal text. The checks then require
    // that no markup was rendered and no image was loaded.
    ASSERT_TRUE(waitUntil([] { return MarkupProbe::shownLiterally(MarkupProbe::bold()); }));
    pumpEvents(20);
    EXPECT_EQ(MarkupProbe::markupShown(), QStringList());
    EXPECT_FALSE(probe.imageOpened());
    // Open kit dialogs are closed so they do not remain when the fixture tears down.
    MarkupProbe::closeKitDialogs();
}

TEST_F(AdminViewTest, RoutesBuildTheScreenAndMoveItBetweenKinds) {
    const RouteRegistry& registry = routeRegistry();
    struct Case {
        const char* key;
        const char* title;
        const char* argument;
    };
    for (const Case& c :
         {Case{"admin-accounting", "Contabilidade", "accounting"},
          Case{"admin-sync", "Sincronização", "sync"}, Case{"admin-aml", "Alertas AML", "aml"},
          Case{"admin-users", "Gerir utilizadores", "users"},
          Case{"admin-backup", "Cópias de segurança", "backup"},
          Case{"admin-archive", "", "archive"}}) {
        SCOPED_TRACE(c.key);
        const RouteSpec spec = registry.resolve(QString::fromUtf8(c.key));
        EXPECT_EQ(spec.title, QString::fromUtf8(c.title));
        EXPECT_EQ(spec.screen, QStringLiteral("administration"));
        EXPECT_EQ(spec.argument, QString::fromUtf8(c.argument));
        EXPECT_EQ(spec.data, RouteData::own);
        EXPECT_FALSE(spec.searchField);
    }
    // The users route is limited to the manager role.
    EXPECT_EQ(registry.resolve(QStringLiteral("admin-users")).roles, QStringList{"manager"});

    const RouteSpec users = registry.resolve(QStringLiteral("admin-users"));
    // The screen is built through the route's own factory, as navigation would build it.
    const ScreenInstance built =
        users.create(ScreenBuild{*host, users.key, users.argument, host->window.get()});
    auto* view = qobject_cast<AdminView*>(built.widget);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->kind(), AdminKind::users);
    settle(view);
    // An argument naming no kind is still accepted, and the view falls back to the accounting
    // journal.
    EXPECT_TRUE(built.setArgument(QStringLiteral("archive")));
    settle(view);
    // A kind outside the five reads the journal.
    EXPECT_EQ(view->spec().title, QStringLiteral("Contabilidade"));
    EXPECT_EQ(host->repository.calls.last().path, QStringLiteral("/journal?limit=100&offset=0"));
    delete view;
}

TEST_F(AdminViewTest, ScreenshotsOfTheFiveKinds) {
    AdminView* view = open(QStringLiteral("accounting"));
    for (const char* kind : {"accounting", "sync", "aml", "users", "backup"}) {
        view->setKind(QString::fromUtf8(kind));
        settle(view);
        if (QString::fromUtf8(kind) == QLatin1String("aml")) {
            // The guide opened, to look at its steps and questions too.
            QTest::mouseClick(child<QWidget>(view, "aml-guide-header"), Qt::LeftButton);
        }
        for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
            // Each kind is captured in both light and dark themes, with events pumped so the new
            // palette is painted first.
            applyAppTheme(appTheme(brightness));
            pumpEvents(30);
            EXPECT_TRUE(view->grab().save(
                screenshotPath(QStringLiteral("admin_%1_%2.png")
                                   .arg(QString::fromUtf8(kind), brightness == Brightness::Dark
                                                                     ? QStringLiteral("dark")
                                                                     : QStringLiteral("light")))));
        }
        // The light theme is restored after each kind, so the next kind and later tests start from
        // it.
        applyAppTheme(appTheme(Brightness::Light));
    }
}
