/*
 * Shows one administrative kind at a time in a single list screen: a header, up to four metric
 * tiles, search and status filters, a table and slots for kind-only cards. An
 * AdminRecordsController reads the kind's rows, and each change of its state runs applyState,
 * which pushes the rows into the kind's cached model and refreshes statuses, tiles, buttons and
 * table state. A FoldedFilterProxy sits between model and table and applies both the search query
 * and the chosen status. AdminActions does the writes and signals busyChanged. setKind resets the
 * filters and runs applyKind, which swaps models and kind widgets, before reloading.
 */
#include "features/administration/presentation/admin_view.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "core/async/detached.h"
#include "core/domain/ledger_labels.h"
#include "kit/app_dropdown.h"
#include "kit/data_table.h"
#include "kit/list_screen_frame.h"
#include "kit/elided_label.h"
#include "kit/folded_filter_proxy.h"
#include "kit/icon_view.h"
#include "kit/kit_button.h"
#include "kit/kit_text.h"
#include "kit/metric_tile.h"
#include "kit/record_table_model.h"
#include "kit/responsive_header.h"
#include "kit/thin_progress.h"
#include "kit/wrap_layout.h"
#include "features/administration/application/admin_records_controller.h"
#include "features/administration/domain/admin_rows.h"
#include "features/administration/presentation/admin_actions.h"
#include "features/administration/presentation/admin_details.h"
#include "features/administration/presentation/aml_guide.h"
#include "features/administration/presentation/role_scope_card.h"
#include "features/operations/presentation/system_reset_card.h"

#include <QAction>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace {

// kAll is the first drop-down entry's label and data, and the value of m_statusFilter that means
// no status filter.
const QString kAll = QStringLiteral("Todos");

// Used in the search placeholder and the table's loading, empty and failure texts.
QString lowerTitle(const AdminSpec& spec) {
    return spec.title.toLower();
}

// Whether a column of a kind shows its cells as chips.
bool isChip(AdminKind kind, const QString& key) {
    // A key is a chip only under the kind it is paired with: "status" is a chip for AML alerts,
    // but not for other kinds.
    static const QList<std::pair<AdminKind, QString>> chips{
        {AdminKind::users, QStringLiteral("active")},
        {AdminKind::accounting, QStringLiteral("source")},
        {AdminKind::aml, QStringLiteral("severity")},
        {AdminKind::aml, QStringLiteral("status")},
        {AdminKind::sync, QStringLiteral("description")},
        {AdminKind::sync, QStringLiteral("reference")},
    };
    return chips.contains(std::pair(kind, key));
}

// The colour of a chip cell.
std::optional<QColor> chipColor(AdminKind kind, const QString& key, const Json& row) {
    // Colours are read from the active theme on each call, not cached.
    const ThemeTokens& t = activeTokens();
    const QColor green = t.status.success;
    const QColor orange = t.status.warningStrong;
    if (kind == AdminKind::users && key == QLatin1String("active")) {
        return readBool(row, "active") ? t.status.successStrong : orange;
    }
    if (kind == AdminKind::accounting && key == QLatin1String("source")) {
        // Income is green, outflow orange, reversal the error colour, transfer primary and
        // adjustment secondary.
        switch (ledgerSourceKind(member(row, "source"))) {
        case LedgerKind::income:
            return green;
        case LedgerKind::outflow:
            return orange;
        case LedgerKind::reversal:
            return t.scheme.error;
        case LedgerKind::transfer:
            return t.scheme.primary;
        case LedgerKind::adjustment:
            return t.scheme.secondary;
        }
    }
    // Any severity other than high or medium, an empty one included, is shown green.
    if (kind == AdminKind::aml && key == QLatin1String("severity")) {
        const QString severity = readText(row, "severity");
        if (severity == QLatin1String("high")) {
            return t.scheme.error;
        }
        return severity == QLatin1String("medium") ? orange : green;
    }
    if (kind == AdminKind::aml && key == QLatin1String("status")) {
        // The status comes from adminStatus, not the raw field. Any value other than open,
        // investigating or resolved takes the outline colour.
        const QString status = adminStatus(kind, row);
        if (status == QLatin1String("open")) {
            return t.scheme.error;
        }
        if (status == QLatin1String("investigating")) {
            return orange;
        }
        return status == QLatin1String("resolved") ? green : t.scheme.outline;
    }
    if (kind == AdminKind::sync && key == QLatin1String("description")) {
        return t.scheme.primary;
    }
    if (kind == AdminKind::sync && key == QLatin1String("reference")) {
        return t.scheme.secondary;
    }
    return std::nullopt;
}

int columnWidth(AdminKind kind, const QString& key) {
    // An AML description gets 320 and any other kind's description gets 240. A sync reference is
    // widened from the table's 170 to 240.
    if (key == QLatin1String("description")) {
        return kind == AdminKind::aml ? 320 : 240;
    }
    if (kind == AdminKind::sync && key == QLatin1String("reference")) {
        return 240;
    }
    static const QHash<QString, int> widths{
        {QStringLiteral("reference"), 170}, {QStringLiteral("date"), 170},
        {QStringLiteral("source"), 220},    {QStringLiteral("debit"), 150},
        {QStringLiteral("credit"), 150},    {QStringLiteral("status"), 160},
        {QStringLiteral("client"), 220},    {QStringLiteral("severity"), 110},
        {QStringLiteral("role"), 140},      {QStringLiteral("active"), 130},
        {QStringLiteral("kind"), 190},      {QStringLiteral("rows"), 110},
        {QStringLiteral("size"), 120},      {QStringLiteral("verified"), 170},
    };
    // The hash and the user's name take what is left.
    return widths.value(key, 0);
}

} // namespace

// An unknown kindKey falls back to kFallbackAdminKind. The manager flag is read once here and
// decides the manager-only pieces for every kind this view shows.
AdminView::AdminView(ScreenHost& host, const QString& kindKey, QWidget* parent)
    : QWidget(parent), m_host(host), m_kind(adminKindOf(kindKey).value_or(kFallbackAdminKind)),
      m_manager(host.manager()) {
    setObjectName(QStringLiteral("administration"));
    auto* column = new QVBoxLayout(this);
    m_column = column;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_icon = new IconView(fluentIcon(spec().icon), 30);
    m_icon->setObjectName(QStringLiteral("admin-icon"));
    const HeaderTitles titles = headerTitles(QStringLiteral("admin"));
    m_title = titles.title;
    m_description = titles.description;
    m_refresh = kitButton(QStringLiteral("Actualizar"), QStringLiteral("admin-refresh"),
                          QStringLiteral("outlined"));
    m_import = kitButton(QStringLiteral("Importar ficheiro"), QStringLiteral("admin-import"),
                         QStringLiteral("outlined"));
    // The text is set per kind by applyKind.
    m_create = kitButton(QString(), QStringLiteral("admin-create"), QStringLiteral("filled"));
    m_header = new ResponsiveHeader(m_icon, titles.block, {m_refresh, m_import, m_create}, 560);
    column->addWidget(m_header);

    // The AML guide (below the header) and a manager's reset card (below the role scopes) are
    // built the first time their kind is shown.

    auto* tiles = new QWidget();
    tiles->setObjectName(QStringLiteral("admin-tiles"));
    auto* tileFlow = new WrapLayout(tiles, 12, 12);
    tileFlow->setContentsMargins(0, 0, 0, 0);
    // Four tiles are built once. applyState hides those beyond the figures the current kind
    // supplies.
    for (int i = 0; i < 4; ++i) {
        auto* tile =
            new MetricTile(QString(), QStringLiteral("0"), std::nullopt, std::nullopt, 220);
        tile->setObjectName(QStringLiteral("admin-tile-%1").arg(i));
        tileFlow->addWidget(tile);
        m_tiles.append(tile);
    }
    column->addWidget(tiles);

    auto* filters = new QWidget();
    filters->setObjectName(QStringLiteral("admin-filters"));
    auto* filterFlow = new WrapLayout(filters, 12, 10);
    filterFlow->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit();
    m_search->setObjectName(QStringLiteral("admin-search"));
    m_search->setFixedWidth(320);
    // Both actions start without an icon. The theme callback below gives them their icons in theme
    // colours.
    QAction* searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    QAction* clearSearch = m_search->addAction(QIcon(), QLineEdit::TrailingPosition);
    clearSearch->setObjectName(QStringLiteral("admin-search-clear"));
    clearSearch->setToolTip(QStringLiteral("Limpar pesquisa"));
    clearSearch->setVisible(false);
    m_status = new AppDropdownBox();
    m_status->setObjectName(QStringLiteral("admin-status"));
    m_status->setToolTip(QStringLiteral("Estado"));
    m_status->setAccessibleName(QStringLiteral("Estado"));
    m_status->setFixedWidth(210);
    auto* clear = kitButton(QStringLiteral("Limpar"), QStringLiteral("admin-clear"),
                            QStringLiteral("outlined"));
    filterFlow->addWidget(m_search);
    filterFlow->addWidget(m_status);
    filterFlow->addWidget(clear);
    column->addWidget(filters);

    m_progress = thinProgressBar(QStringLiteral("admin-progress"));
    column->addWidget(m_progress);

    m_filter = new FoldedFilterProxy(this);
    m_filter->setSearchRole(RecordTableModel::SearchRole);
    // This works together with the proxy's search query. A row passes when no status is chosen or
    // its status equals the chosen one. The bound check rejects source rows the model no longer
    // holds.
    m_filter->setRowTest([this](int sourceRow) {
        return m_statusFilter == kAll ||
               (sourceRow < m_model->rowCount() &&
                adminStatus(m_kind, m_model->recordAt(sourceRow)) == m_statusFilter);
    });
    m_table = new DataTable();
    m_table->setObjectName(QStringLiteral("admin-table"));
    m_table->setRowHeight(56);
    m_table->setVisibleRowLimit(12);
    m_table->setFramed(true);
    m_table->setCellInset(6);
    m_table->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(m_table);

    m_roleScopeSlot = new QWidget();
    m_roleScopeSlot->setObjectName(QStringLiteral("admin-role-scope-slot"));
    m_roleScopeLayout = new QVBoxLayout(m_roleScopeSlot);
    m_roleScopeLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_roleScopeSlot);

    column->addStretch(1);

    // The controller must exist before AdminActions, which takes a reference to it.
    m_binding = std::make_unique<ControllerBinding>(this, [this] { applyState(); });
    m_controller = m_binding->bindController(std::make_unique<AdminRecordsController>(host.api()));
    // The actions read the kind through a callback, so setKind never has to notify them.
    m_actions = new AdminActions(
        this, host, *m_controller, [this] { return m_kind; }, [this] { return load(); });

    connect(m_refresh, &QPushButton::clicked, this,
            [this] { detached(load(), QStringLiteral("admin load")); });
    connect(m_import, &QPushButton::clicked, this,
            [this] { detached(m_actions->importBackup(), QStringLiteral("admin import")); });
    connect(m_create, &QPushButton::clicked, this,
            [this] { detached(m_actions->create(), QStringLiteral("admin create")); });
    connect(m_table, &DataTable::retryRequested, this,
            [this] { detached(load(), QStringLiteral("admin load")); });
    // Row commands take their enabled state from busy() when they are built, so the viewport is
    // repainted along with the buttons.
    connect(m_actions, &AdminActions::busyChanged, this, [this] {
        applyState();
        m_table->view()->viewport()->update();
    });
    // A keystroke only filters: the rows, tiles and statuses are those of the load.
    connect(m_search, &QLineEdit::textChanged, this, [this, clearSearch](const QString& text) {
        clearSearch->setVisible(!text.isEmpty());
        m_filter->setQuery(text.trimmed());
    });
    connect(clearSearch, &QAction::triggered, m_search, &QLineEdit::clear);
    // Only a user's choice fires activated. An entry with empty data maps to kAll.
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        const QString status = m_status->itemData(index).toString();
        setStatusFilter(status.isEmpty() ? kAll : status);
    });
    connect(clear, &QPushButton::clicked, this, &AdminView::clearFilters);
    // Row actions are set again here because their colours are taken from the tokens when they are
    // built.
    followTheme(this, [this, searchIcon, clearSearch, clear] {
        const ThemeTokens& tokens = activeTokens();
        const IconGlyph refresh = fluentIcon(QStringLiteral("ArrowClockwise24Regular"));
        m_refresh->setIcon(iconOf(refresh, tokens.ink, 18));
        m_import->setIcon(
            iconOf(fluentIcon(QStringLiteral("ArrowUpload24Regular")), tokens.ink, 18));
        m_create->setIcon(iconOf(fluentIcon(QStringLiteral("Add24Regular")), tokens.onPrimary, 18));
        clear->setIcon(iconOf(refresh, tokens.ink, 18));
        searchIcon->setIcon(
            iconOf(fluentIcon(QStringLiteral("Search24Regular")), tokens.muted, 18));
        clearSearch->setIcon(
            iconOf(fluentIcon(QStringLiteral("Dismiss24Regular")), tokens.muted, 16));
        m_icon->setColor(tokens.primary);
        setRowActions();
    });

    // applyKind assigns m_model, which applyState reads, so applyKind must run first.
    applyKind();
    applyState();
    detached(load(), QStringLiteral("admin load"));
}

AdminView::~AdminView() {
    // The binding is disposed while the children still exist. applyState returns early unless the
    // binding is mounted.
    m_binding->dispose();
}

bool AdminView::busy() const {
    // The screen is busy exactly while its actions hold their write flag.
    return m_actions->busy();
}

QCoro::Task<> AdminView::load() {
    // Nothing of the screen is touched after the read: it may have gone meanwhile.
    co_await m_controller->load(spec().path);
}

QCoro::Task<> AdminView::details(Json row) {
    co_await showAdminDetails(DialogContext(this), m_kind, std::move(row));
}

// Choosing the same kind again does nothing, so the rows and filters stay as they are.
void AdminView::setKind(const QString& kindKey) {
    const AdminKind kind = adminKindOf(kindKey).value_or(kFallbackAdminKind);
    if (kind == m_kind) {
        return;
    }
    m_kind = kind;
    // The previous kind's rows never show under the new kind's columns.
    m_controller->clearRows();
    // This is reset directly, without setStatusFilter; applyKind's refill then selects the kAll
    // entry.
    m_statusFilter = kAll;
    {
        // With signals blocked, textChanged does not run, so the proxy query is cleared directly
        // below.
        const QSignalBlocker blocker(m_search);
        m_search->clear();
    }
    m_filter->setQuery(QString());
    applyKind();
    applyState();
    detached(load(), QStringLiteral("admin load"));
}

// Returns the records in the subset and order the table shows: each proxy row is mapped back to
// its row in the current model.
QList<Json> AdminView::shown() const {
    QList<Json> rows;
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        rows.append(m_model->recordAt(m_filter->mapToSource(m_filter->index(row, 0)).row()));
    }
    return rows;
}

// There is one model per kind, built on first use and owned by the view. Going back to a kind
// reuses its model and formatters.
RecordTableModel* AdminView::modelFor(AdminKind kind) {
    if (RecordTableModel* model = m_models.value(kind)) {
        return model;
    }
    QList<RecordColumn> columns;
    for (const auto& [label, key] : adminSpec(kind).columns) {
        // Cells are formatted through adminCell by default. The key is copied into cellKey so that
        // the lambda can capture it by value.
        RecordColumn column{key, label, {}, {}};
        const QString cellKey = key;
        column.format = [kind, cellKey](const Json& row) { return adminCell(kind, row, cellKey); };
        // The users' active column shows the label of adminStatus instead of the raw value.
        if (kind == AdminKind::users && key == QLatin1String("active")) {
            column.format = [kind](const Json& row) {
                return adminStatusLabel(adminStatus(kind, row));
            };
        }
        // Sync references are shortened by adminShortReference, and the full reference is given as
        // the tooltip.
        if (kind == AdminKind::sync && key == QLatin1String("reference")) {
            column.format = [kind](const Json& row) {
                return adminShortReference(adminCell(kind, row, QStringLiteral("reference")));
            };
            column.toolTip = [kind](const Json& row) {
                return adminCell(kind, row, QStringLiteral("reference"));
            };
        }
        if (isChip(kind, key)) {
            column.pill = [kind, cellKey](const Json& row) {
                return chipColor(kind, cellKey, row);
            };
        }
        columns.append(column);
    }
    auto* model = new RecordTableModel(columns, this);
    model->setSearchText([kind](const Json& row) { return adminSearchText(kind, row); });
    m_models.insert(kind, model);
    return model;
}

void AdminView::setRowActions() {
    // The table asks for a row's commands when it needs them. The kind, busy state and row
    // contents are read at that moment.
    m_table->setRowActions(
        [this](int sourceRow) {
            QList<DataTableAction> actions;
            // A row outside the model gets no commands.
            if (sourceRow < 0 || sourceRow >= m_model->rowCount()) {
                return actions;
            }
            // The commands hold their row, not a copy of its record: the record is read when a
            // command runs, from the row it stands on then (nothing when it has gone).
            const Json& row = m_model->recordAt(sourceRow);
            const QPersistentModelIndex at(m_model->index(sourceRow, 0));
            const ThemeTokens& t = activeTokens();
            const bool idle = !busy();
            QPointer<AdminView> self(this);
            using RowCommand = void (*)(AdminView*, Json);
            // A command runs only while the view lives and the persistent index is valid in the
            // current model. After a kind switch replaces m_model, commands built for the old
            // kind's rows do nothing.
            const auto run = [self, at](RowCommand act) -> std::function<void()> {
                return [self, at, act] {
                    if (self && at.isValid() && at.model() == self->m_model) {
                        act(self.data(), self->m_model->recordAt(at.row()));
                    }
                };
            };
            // Details are always enabled, even while busy, because they write nothing.
            actions.append(iconAction(QStringLiteral("admin-row-details"),
                                      QStringLiteral("Ver detalhes"),
                                      QStringLiteral("Eye24Regular"), t.ink2, true,
                                      run([](AdminView* view, Json record) {
                                          detached(view->details(std::move(record)),
                                                   QStringLiteral("admin details"));
                                      })));
            // The journal is read-only, so its rows are offered details alone.
            const bool journal = m_kind == AdminKind::accounting;
            // A resolved or dismissed alert is final: it is offered no update.
            const bool decided = m_kind == AdminKind::aml && !adminAlertOpen(row);
            if (!journal && !decided) {
                actions.append(iconAction(QStringLiteral("admin-row-action"), spec().rowActionLabel,
                                          spec().rowActionIcon, t.primary, idle,
                                          run([](AdminView* view, Json record) {
                                              detached(view->m_actions->rowAction(std::move(record)),
                                                       QStringLiteral("admin row action"));
                                          })));
            }
            // Backups add three commands: download, verify and delete. Each is disabled while an
            // action is writing.
            if (m_kind == AdminKind::backup) {
                actions.append(iconAction(
                    QStringLiteral("admin-backup-download"),
                    QStringLiteral("Descarregar cópia para este computador"),
                    QStringLiteral("ArrowDownload24Regular"), t.ink2, idle,
                    run([](AdminView* view, Json record) {
                        detached(view->m_actions->downloadBackup(std::move(record)),
                                 QStringLiteral("admin-backup-download"));
                    })));
                actions.append(iconAction(
                    QStringLiteral("admin-backup-verify"),
                    QStringLiteral("Verificar se a cópia abre correctamente"),
                    QStringLiteral("ShieldCheckmark24Regular"), t.ink2, idle,
                    run([](AdminView* view, Json record) {
                        detached(view->m_actions->verifyBackup(std::move(record)),
                                 QStringLiteral("admin-backup-verify"));
                    })));
                actions.append(iconAction(
                    QStringLiteral("admin-backup-delete"), QStringLiteral("Apagar esta cópia"),
                    QStringLiteral("Delete24Regular"), t.scheme.error, idle,
                    run([](AdminView* view, Json record) {
                        detached(view->m_actions->deleteBackup(std::move(record)),
                                 QStringLiteral("admin-backup-delete"));
                    })));
            }
            // Managers are never offered for removal: a row whose role is manager gets no remove
            // command.
            if (m_kind == AdminKind::users &&
                readText(row, "role") != QLatin1String("manager")) {
                actions.append(iconAction(
                    QStringLiteral("admin-remove-user"), QStringLiteral("Remover utilizador"),
                    QStringLiteral("Delete24Regular"), t.scheme.error, idle,
                    run([](AdminView* view, Json record) {
                        detached(view->m_actions->removeUser(std::move(record)),
                                 QStringLiteral("admin-remove-user"));
                    })));
            }
            return actions;
        },
        QStringLiteral("ACÇÕES"), 5);
    // Repainted so that rows already on screen show the new commands.
    m_table->view()->viewport()->update();
}

void AdminView::applyKind() {
    // Runs at construction and on every kind change. It sets the header texts and actions, builds
    // kind-only widgets on first need, swaps in the kind's model and column widths, and refills
    // the status list.
    const AdminSpec& s = spec();
    const bool backup = m_kind == AdminKind::backup;
    const bool users = m_kind == AdminKind::users;
    m_icon->setGlyph(fluentIcon(s.icon));
    m_title->setText(s.title);
    m_description->setText(s.description);
    m_create->setText(s.createLabel);
    // The backup kind adds the import button to the header, and its breakpoint rises from 560 to
    // 1000.
    m_header->setBreakpoint(backup ? 1000 : 560);
    m_header->setActionShown(m_import, backup);
    // Only managers invite users.
    m_header->setActionShown(m_create, !users || m_manager);
    const bool aml = m_kind == AdminKind::aml;
    // The guide is inserted right below the header once, then only shown or hidden.
    if (aml && m_guide == nullptr) {
        m_guide = new AmlGuide();
        m_column->insertWidget(m_column->indexOf(m_header) + 1, m_guide);
    }
    if (m_guide != nullptr) {
        m_guide->setVisible(aml);
    }

    if (users) {
        m_search->setPlaceholderText(QStringLiteral("Pesquisar utilizadores"));
        m_search->setToolTip(QStringLiteral("Nome, email, perfil ou estado"));
    } else {
        m_search->setPlaceholderText(QStringLiteral("Pesquisar em ") + lowerTitle(s));
        m_search->setToolTip(QString());
    }
    m_search->setAccessibleName(m_search->placeholderText());

    // The same proxy is pointed at the new model, so the search query and row test carry over.
    m_model = modelFor(m_kind);
    m_filter->setSourceModel(m_model);
    m_table->setModel(m_model, m_filter);
    QList<int> widths;
    for (const auto& [label, key] : s.columns) {
        widths.append(columnWidth(m_kind, key));
    }
    m_table->setColumnWidths(widths);
    // Emptied so that the next applyState finds the new kind's statuses different and refills the
    // drop-down.
    m_statuses.clear();
    refillStatuses();

    m_roleScopeSlot->setVisible(users && m_manager);
    // The empty-layout check builds the role-scope card only once.
    if (users && m_manager && m_roleScopeLayout->isEmpty()) {
        showRoleScopes();
    }
    // The reset card is built once, for a manager on the backup kind, and inserted below the
    // role-scope slot.
    if (backup && m_manager && m_reset == nullptr) {
        // The reset reloads the list even when it ends after the screen has gone: then nothing.
        QPointer<AdminView> self(this);
        auto* reset = new SystemResetCard(m_host->api(), [self] {
            if (self) {
                detached(self->load(), QStringLiteral("admin load"));
            }
        });
        reset->setObjectName(QStringLiteral("admin-reset"));
        m_reset = reset;
        m_column->insertWidget(m_column->indexOf(m_roleScopeSlot) + 1, m_reset);
    }
    if (m_reset != nullptr) {
        m_reset->setVisible(backup);
    }
}

void AdminView::showRoleScopes() {
    // The role-scope card, built the first time a manager opens the users kind and kept after.
    m_roleScopeLayout->addWidget(new RoleScopeCard(*m_host, m_roleScopeSlot));
}

void AdminView::refillStatuses() {
    // Signals are blocked while the items change. kAll comes first, then each status with its
    // label as text and its raw value as data. The current filter stays selected if it is still
    // listed; otherwise index 0 is selected.
    const QSignalBlocker blocker(m_status);
    m_status->clear();
    m_status->addItem(kAll, kAll);
    for (const QString& status : m_statuses) {
        m_status->addItem(adminStatusLabel(status), status);
    }
    const int chosen = m_status->findData(m_statusFilter);
    m_status->setCurrentIndex(chosen >= 0 ? chosen : 0);
}

void AdminView::setStatusFilter(const QString& status) {
    // Choosing the current status again does nothing. Otherwise the combo is moved without
    // signals, the rows are filtered again and the state is reapplied.
    if (status == m_statusFilter) {
        return;
    }
    m_statusFilter = status;
    const int chosen = m_status->findData(status);
    {
        const QSignalBlocker blocker(m_status);
        m_status->setCurrentIndex(chosen >= 0 ? chosen : 0);
    }
    m_filter->refilterRows();
    applyState();
}

void AdminView::clearFilters() {
    // Clearing the text fires textChanged, which clears the proxy query and hides the clear icon.
    m_search->clear();
    setStatusFilter(kAll);
}

void AdminView::applyState() {
    // Nothing is applied before the binding is mounted or after it has been disposed.
    if (!m_binding || !m_binding->mounted()) {
        return;
    }
    const AdminRecordsController& c = *m_controller;
    m_model->setRows(c.rows());

    const QStringList statuses = adminStatuses(m_kind, c.rows());
    if (statuses != m_statuses) {
        m_statuses = statuses;
        // A status no row has any longer cannot stay chosen: the list would stand empty under a
        // filter the drop-down no longer offers.
        if (m_statusFilter != kAll && !m_statuses.contains(m_statusFilter)) {
            m_statusFilter = kAll;
            m_filter->refilterRows();
        }
        refillStatuses();
    }

    const QList<QPair<QString, QString>> figures = adminTiles(m_kind, c.rows());
    // A kind that gives two figures shows tiles 0 and 1 and hides tiles 2 and 3.
    for (int i = 0; i < m_tiles.size(); ++i) {
        MetricTile* tile = m_tiles.at(i);
        tile->setVisible(i < figures.size());
        if (i < figures.size()) {
            tile->labelView()->setText(figures.at(i).first);
            tile->setValue(figures.at(i).second);
        }
    }

    const bool working = busy();
    // Refresh depends only on the controller's loading. Import and create depend only on whether
    // an action is writing.
    m_refresh->setEnabled(!c.loading() && !c.refreshing());
    m_import->setEnabled(!working);
    m_create->setEnabled(!working);
    // The thin bar shows a background refresh or a write in progress.
    m_progress->setVisible(c.refreshing() || working);

    const QString title = lowerTitle(spec());
    // The kind's lowered title fills the loading, empty and failure texts, for example "A carregar
    // <title>…".
    m_table->setState(
        tableStateOf(c, {.loading = QStringLiteral("A carregar %1…").arg(title),
                         .empty = QStringLiteral("Nenhum registo encontrado em %1.").arg(title),
                         .failure = QStringLiteral("Não foi possível carregar %1.").arg(title)}));
}
