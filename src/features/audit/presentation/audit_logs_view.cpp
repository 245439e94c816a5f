/*
 * Builds the audit screen around an AuditLogsController: header buttons, four metric tiles, a
 * filter row, a table, and a footer with the range text, page size and pager. The controller's
 * rows feed an AuditLogIndex, and rowsChanged rebuilds that index only when the row list itself
 * changes. Every filter, paging or load event then ends in applyState, which filters the index,
 * clamps the page and pushes the visible slice into the model, the tiles and the footer.
 * m_filtered and m_visible hold indices into the controller's rows; applyState, the details action
 * and the CSV export all share them. Loading, exporting and details run as detached coroutines.
 */
#include "features/audit/presentation/audit_logs_view.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "core/domain/clock.h"
#include "core/domain/formatters.h"
#include "core/domain/ledger_labels.h"
#include "services/files/export_file.h"
#include "kit/app_dropdown.h"
#include "kit/data_table.h"
#include "kit/elided_label.h"
#include "kit/kit_text.h"
#include "kit/list_screen_frame.h"
#include "kit/metric_tile.h"
#include "kit/operation_feedback.h"
#include "kit/pager.h"
#include "kit/premium_dialog.h"
#include "kit/record_table_model.h"
#include "kit/wrap_layout.h"
#include "features/audit/application/audit_logs_controller.h"
#include "features/audit/domain/audit_entry.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Picks an action pill's colour by substring, and the first matching group wins. A code containing
// "cancel", "reject" or "reverse" gets the error colour, even if it also contains "update". Codes
// with "update", "correct" or "withdrawal" get the secondary colour, and anything else gets the
// primary. The tokens are read on each call, so the colour follows the active theme.
QColor actionColor(const QString& code) {
    const ThemeTokens& t = activeTokens();
    if (code.contains(QLatin1String("cancel")) || code.contains(QLatin1String("reject")) ||
        code.contains(QLatin1String("reverse"))) {
        return t.scheme.error;
    }
    if (code.contains(QLatin1String("update")) || code.contains(QLatin1String("correct")) ||
        code.contains(QLatin1String("withdrawal"))) {
        return t.scheme.secondary;
    }
    return t.primary;
}

// The seven keys are paired by position with the first seven of AuditEntry::columnNames(), so both
// lists must keep the same order. Only column 1 gets a pill, coloured from the row's "value"
// field, which applyState fills with the raw action read from the controller's row rather than
// from the shown cell.
QList<RecordColumn> auditColumns() {
    const QStringList& names = AuditEntry::columnNames();
    const char* keys[] = {"entity", "action", "date", "time", "actor", "code", "record"};
    QList<RecordColumn> columns;
    // The count 7 must match the keys array above and the seven widths given to addTable.
    for (int i = 0; i < 7; ++i) {
        RecordColumn column{QLatin1String(keys[i]), names.at(i), {}, {}};
        if (i == 1) {
            column.pill = [](const Json& row) -> std::optional<QColor> {
                return actionColor(readText(row, "value"));
            };
        }
        columns.append(column);
    }
    return columns;
}

// The icon is set inside followTheme so it is redrawn when the theme changes. A "filled" button
// draws it in onPrimary and any other kind in primary.
QPushButton* headerButton(const QString& text, const QString& name, const QString& icon,
                          const QString& kind) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setProperty("kind", kind);
    button->setCursor(Qt::PointingHandCursor);
    followTheme(button, [button, icon, kind] {
        const ThemeTokens& t = activeTokens();
        button->setIcon(iconOf(fluentIcon(icon),
                               kind == QLatin1String("filled") ? t.onPrimary : t.primary, 18));
    });
    return button;
}

// The label serves as both tooltip and accessible name.
AppDropdownBox* dropdown(const QString& name, const QString& label, int width) {
    auto* box = new AppDropdownBox();
    box->setObjectName(name);
    box->setToolTip(label);
    box->setAccessibleName(label);
    box->setFixedWidth(width);
    return box;
}

} // namespace

// The binding calls rowsChanged whenever the bound controller notifies.
AuditLogsView::AuditLogsView(Repository& repository, QWidget* parent)
    : QWidget(parent), m_binding(this, [this] { rowsChanged(); }) {
    setObjectName(QStringLiteral("audit-log"));
    // All later reads of rows and flags go through this pointer, which bindController returns.
    m_controller = m_binding.bindController(std::make_unique<AuditLogsController>(repository));

    ListScreenFrame frame(this);
    QVBoxLayout* column = frame.column();

    m_refresh = headerButton(QStringLiteral("Actualizar"), QStringLiteral("audit-refresh"),
                             QStringLiteral("ArrowClockwise24Regular"), QStringLiteral("outlined"));
    m_export = headerButton(QStringLiteral("Exportar CSV"), QStringLiteral("audit-export"),
                            QStringLiteral("ArrowDownload24Regular"), QStringLiteral("filled"));
    frame.addHeader(
        fluentIcon(QStringLiteral("ClipboardTextLtr24Regular")), QStringLiteral("Auditoria"),
        QStringLiteral("Rastreie actividades, alterações e operações sensíveis do sistema."),
        std::nullopt, {m_refresh, m_export});
    m_tiles = frame.addTiles(QStringLiteral("audit-tiles"),
                             {{"audit-tile-loaded", QStringLiteral("Eventos carregados")},
                              {"audit-tile-today", QStringLiteral("Hoje")},
                              {"audit-tile-users", QStringLiteral("Utilizadores")},
                              {"audit-tile-actions", QStringLiteral("Acções distintas")}});

    auto* panel = new QFrame();
    panel->setObjectName(QStringLiteral("audit-panel"));
    panel->setProperty("card", true);
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(20, 20, 20, 20);
    panelColumn->setSpacing(12);

    m_action = dropdown(QStringLiteral("audit-action"), QStringLiteral("Acção"), 220);
    m_user = dropdown(QStringLiteral("audit-user"), QStringLiteral("Utilizador"), 200);
    m_period = dropdown(QStringLiteral("audit-period"), QStringLiteral("Período"), 200);
    // The item text is what the user sees, and the item data is what is stored in m_filter.period.
    // The first item's data equals the "none" value that choose falls back to.
    m_period->addItem(QStringLiteral("Todo o período"), QStringLiteral("Todos"));
    m_period->addItem(QStringLiteral("Hoje"), QStringLiteral("Hoje"));
    m_period->addItem(QStringLiteral("Últimos 7 dias"), QStringLiteral("7 dias"));
    m_period->addItem(QStringLiteral("Últimos 30 dias"), QStringLiteral("30 dias"));
    auto* clear = headerButton(QStringLiteral("Limpar"), QStringLiteral("audit-clear"),
                               QStringLiteral("Dismiss24Regular"), QStringLiteral("outlined"));
    m_search = frame.addSearchRow(
        {.name = QStringLiteral("audit-search"),
         .placeholder = QStringLiteral("Pesquisar evento, utilizador ou registo"),
         .width = 320,
         .rowName = QStringLiteral("audit-filters"),
         .filters = {m_action, m_user, m_period, clear},
         .alignment = Qt::AlignLeft},
        panelColumn);

    m_truncated = kitLabel(QString(), 13, 500, activeTokens().status.warning);
    m_truncated->setObjectName(QStringLiteral("audit-truncated"));
    m_truncated->setWordWrap(true);
    panelColumn->addWidget(m_truncated);

    m_progress = new QProgressBar();
    m_progress->setObjectName(QStringLiteral("audit-refreshing"));
    // A range of 0 to 0 makes QProgressBar show a busy indicator with no percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    panelColumn->addWidget(m_progress);

    m_model = new RecordTableModel(auditColumns(), this);
    m_table = frame.addTable(m_model,
                             {.name = QStringLiteral("audit-table"),
                              .widths = {130, 250, 110, 90, 170, 110, 0},
                              .rowHeight = 52,
                              .visibleRows = 10,
                              .framed = false},
                             nullptr, panelColumn);
    m_table->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* footer = new QWidget();
    auto* footerFlow = new WrapLayout(footer, 12, 8);
    footerFlow->setContentsMargins(0, 0, 0, 0);
    m_range = kitLabel(QString(), 13, 500, activeTokens().ink2);
    m_range->setObjectName(QStringLiteral("audit-range"));
    m_range->setWordWrap(false);
    m_range->setMinimumWidth(280);
    m_sizes =
        dropdown(QStringLiteral("audit-page-size"), QStringLiteral("Registos por página"), 190);
    // The item data carries the integer size, which the m_sizes handler reads back.
    for (const int size : {10, 25, 50}) {
        m_sizes->addItem(QStringLiteral("%1 por página").arg(size), size);
    }
    m_pager = new Pager(QStringLiteral("audit"));
    m_pager->previousButton()->setToolTip(QStringLiteral("Página anterior"));
    m_pager->nextButton()->setToolTip(QStringLiteral("Página seguinte"));
    footerFlow->addWidget(m_range);
    footerFlow->addWidget(m_sizes);
    footerFlow->addWidget(m_pager);
    panelColumn->addWidget(footer);
    column->addWidget(panel);
    column->addStretch(1);

    connect(m_refresh, &QPushButton::clicked, this,
            [this] { detached(load(), QStringLiteral("audit load")); });
    connect(m_export, &QPushButton::clicked, this,
            [this] { detached(exportCsv(), QStringLiteral("audit export")); });
    connect(m_table, &DataTable::retryRequested, this,
            [this] { detached(load(), QStringLiteral("audit load")); });
    // Any change of text returns to the first page, because page numbers from the previous result
    // would not apply to the new one.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter.query = text;
        m_page = 0;
        applyState();
    });
    // A pointer to a member lets one helper wire each dropdown to its own Filter field. Empty item
    // data falls back to that field's all-value; for example, the action box stores "Todas".
    const auto choose = [this](AppDropdownBox* box, QString AuditLogIndex::Filter::*field,
                               const QString& none) {
        connect(box, &QComboBox::activated, this, [this, box, field, none](int index) {
            const QString value = box->itemData(index).toString();
            m_filter.*field = value.isEmpty() ? none : value;
            m_page = 0;
            applyState();
        });
    };
    choose(m_action, &AuditLogIndex::Filter::action, QStringLiteral("Todas"));
    choose(m_user, &AuditLogIndex::Filter::user, QStringLiteral("Todos"));
    choose(m_period, &AuditLogIndex::Filter::period, QStringLiteral("Todos"));
    connect(m_sizes, &QComboBox::activated, this, [this](int index) {
        const int size = m_sizes->itemData(index).toInt();
        // Missing or non-positive data falls back to 10 per page, which keeps the division in
        // applyState away from zero.
        m_pageSize = size > 0 ? size : 10;
        m_page = 0;
        applyState();
    });
    connect(clear, &QPushButton::clicked, this, &AuditLogsView::clearFilters);
    // The page is moved without a bounds check here; applyState clamps it to the available pages
    // and writes it back. For example, -1 becomes 0.
    connect(m_pager, &Pager::previousRequested, this, [this] {
        --m_page;
        applyState();
    });
    connect(m_pager, &Pager::nextRequested, this, [this] {
        ++m_page;
        applyState();
    });

    // The predicate rejects rows outside the current page. The action maps the table row through
    // m_visible to the index of an event in the controller's rows.
    m_table->setDetailsAction(
        QStringLiteral("audit-row-details"), QStringLiteral("Ver detalhes do evento"),
        QStringLiteral("Acções"), [this](int row) { return row >= 0 && row < m_visible.size(); },
        [this](int row) { detached(details(m_visible.at(row)), QStringLiteral("audit details")); });

    // The screen is first drawn from whatever rows the controller already holds, and then the
    // first load starts.
    rowsChanged();
    detached(load(), QStringLiteral("audit load"));
}

// The binding is disposed in the destructor body, while every member it might reach still exists.
AuditLogsView::~AuditLogsView() {
    m_binding.dispose();
}

// Callers pass 1-based bounds. With first 21, last 23 and count 23 the text reads "A mostrar 21–23
// de 23 registos"; a count of 0 ignores the bounds.
QString AuditLogsView::rangeText(int first, int last, int count) {
    if (count == 0) {
        return QStringLiteral("A mostrar 0 registos");
    }
    return QStringLiteral("A mostrar %1–%2 de %3 registos").arg(first).arg(last).arg(count);
}

// The QPointer is checked after the await because the view may be destroyed while the controller
// loads. Page and filters are reset only when the controller reports that the load was applied.
QCoro::Task<> AuditLogsView::load() {
    QPointer<AuditLogsView> self(this);
    const bool applied = co_await m_controller->load();
    if (applied && self) {
        m_page = 0;
        resetFiltersIfNeeded();
        applyState();
    }
}

// Nothing is done until the binding is mounted.
void AuditLogsView::rowsChanged() {
    if (!m_binding.mounted()) {
        return;
    }
    // The index is rebuilt only when the loaded rows changed, never per keystroke.
    const void* rows = m_controller->rows().constData();
    // Identity of the row buffer plus its size detects a new row list. When a rebuild happens, the
    // dropdown options are refilled from the new index. applyState runs on every notification, so
    // the loading and refreshing flags reach the screen even when the rows stay the same.
    if (rows != m_indexed || m_index.size() != m_controller->rows().size()) {
        m_index = AuditLogIndex(m_controller->rows(), m_controller->userNames());
        m_indexed = rows;
        refillOptions();
    }
    applyState();
}

// The signal blockers keep the clearing and refilling of the boxes from emitting their signals.
void AuditLogsView::refillOptions() {
    const QSignalBlocker actionBlocker(m_action);
    const QSignalBlocker userBlocker(m_user);
    m_action->clear();
    m_action->addItem(QStringLiteral("Todas"), QStringLiteral("Todas"));
    for (const QString& action : m_index.actions()) {
        m_action->addItem(auditActionLabel(action), action);
    }
    m_user->clear();
    m_user->addItem(QStringLiteral("Todos"), QStringLiteral("Todos"));
    for (const QString& user : m_index.users()) {
        m_user->addItem(user, user);
    }
    // The current filter value is selected again if the new index still has it; otherwise the box
    // shows its first item. m_filter is not changed here, and resetFiltersIfNeeded clears a value
    // that has vanished after a load.
    const int action = m_action->findData(m_filter.action);
    m_action->setCurrentIndex(action >= 0 ? action : 0);
    const int user = m_user->findData(m_filter.user);
    m_user->setCurrentIndex(user >= 0 ? user : 0);
}

// A chosen action or user that the rebuilt index lacks falls back to its all-value, and its box
// falls back to the first item.
void AuditLogsView::resetFiltersIfNeeded() {
    if (!m_index.hasAction(m_filter.action)) {
        m_filter.action = QStringLiteral("Todas");
        m_action->setCurrentIndex(0);
    }
    if (!m_index.hasUser(m_filter.user)) {
        m_filter.user = QStringLiteral("Todos");
        m_user->setCurrentIndex(0);
    }
    m_page = 0;
}

// The search field is cleared with its signals blocked, so its textChanged handler does not run
// applyState on its own. All filters are reset first, and applyState then runs once.
void AuditLogsView::clearFilters() {
    {
        const QSignalBlocker blocker(m_search);
        m_search->clear();
    }
    m_filter = AuditLogIndex::Filter{};
    m_action->setCurrentIndex(0);
    m_user->setCurrentIndex(0);
    m_period->setCurrentIndex(0);
    m_page = 0;
    applyState();
}

// This works by ceiling division and clamping. With 23 matches and 10 per page, pages is 3, and a
// stored page of 5 clamps to 2. That gives first 20, m_visible holds entries 20 to 22 of
// m_filtered, and the range reads 21–23 of 23. With 0 matches, pages and shown are both 0, and the
// pager reads "Página 0 de 0".
void AuditLogsView::applyState() {
    const AuditLogsController& c = *m_controller;
    // The current time is passed on each call, so the "Hoje" and the 7- and 30-day periods are
    // measured from now.
    m_filtered = m_index.filter(m_filter, Clock::now());
    const int count = int(m_filtered.size());
    const int pages = (count + m_pageSize - 1) / m_pageSize;
    const int shown = pages == 0 ? 0 : std::clamp(m_page, 0, pages - 1);
    const int first = shown * m_pageSize;
    m_visible = m_filtered.mid(first, m_pageSize);

    QList<Json> rows;
    rows.reserve(m_visible.size());
    for (const int index : m_visible) {
        const QStringList& cells = m_index.cells(index);
        // "id" is the event's index into the controller's rows, not its position on the page.
        rows.append(Json{{"id", index},
                         {"entity", ss(cells.at(0))},
                         {"action", ss(cells.at(1))},
                         {"date", ss(cells.at(2))},
                         {"time", ss(cells.at(3))},
                         {"actor", ss(cells.at(4))},
                         {"code", ss(cells.at(5))},
                         {"record", ss(cells.at(6))},
                         {"value", ss(readText(c.rows().at(index), "action"))}});
    }
    m_model->setRows(std::move(rows));

    m_table->setState(tableStateOf(
        c, {.loading = QStringLiteral("A carregar eventos de auditoria…"),
            .empty = QStringLiteral("Nenhum registo encontrado"),
            .failure = QStringLiteral("Não foi possível carregar os eventos de auditoria.")}));
    m_progress->setVisible(c.refreshing());
    m_refresh->setEnabled(!c.loading() && !c.refreshing());
    // Export is enabled only while the filter matches at least one event.
    m_export->setEnabled(count > 0);
    m_truncated->setVisible(c.more());
    m_truncated->setText(c.more() ? auditTruncationNote(c.limit()) : QString());

    // The first tile counts every loaded row. The other three come from the index, so none of the
    // tiles follows the filter.
    m_tiles.at(0)->setValue(QString::number(c.rows().size()));
    m_tiles.at(1)->setValue(QString::number(m_index.todayCount(Clock::today())));
    m_tiles.at(2)->setValue(QString::number(m_index.users().size()));
    m_tiles.at(3)->setValue(QString::number(m_index.actions().size()));

    m_range->setText(rangeText(first + 1, first + int(m_visible.size()), count));
    m_pager->setPageText(
        QStringLiteral("Página %1 de %2").arg(pages == 0 ? 0 : shown + 1).arg(pages));
    // "Previous" is enabled from the second page onwards, and "next" while another page follows.
    m_pager->setEnabledWays(shown >= 1, shown + 1 < pages);
    m_page = shown;
}

// The CSV bytes are built before any await, from the current m_filtered, so a filter changed
// during the save does not alter the file. The truncation note is included when the controller
// reports more events than it loaded.
QCoro::Task<> AuditLogsView::exportCsv() {
    QPointer<AuditLogsView> self(this);
    const AuditLogsController& c = *m_controller;
    const QByteArray bytes =
        auditCsv(m_index, m_filtered, c.more() ? auditTruncationNote(c.limit()) : QString());
    const QString name =
        QStringLiteral("auditoria_") + dateOnly(Clock::today()) + QStringLiteral(".csv");
    std::optional<ExportedFile> saved;
    std::optional<QString> failed;
    // An exception from exportFile is turned into text here, and the error dialog is shown later,
    // only if the view still exists.
    try {
        saved = co_await exportFile(bytes, name);
    } catch (const std::exception& failure) {
        failed = failureText(failure);
    }
    if (!self) {
        co_return;
    }
    if (failed) {
        // A file that could not be written is never passed over in silence.
        co_await showFeedbackDialog(DialogContext(this), *failed,
                                    {.kind = FeedbackKind::error,
                                     .success = false,
                                     .title = QStringLiteral("Exportação não concluída")});
        co_return;
    }
    // A save that returns no file and throws nothing ends without any dialog.
    if (!saved) {
        co_return;
    }
    co_await showFeedbackDialog(DialogContext(this),
                                QStringLiteral("O ficheiro foi guardado em ") + saved->path + '.',
                                {.kind = FeedbackKind::success,
                                 .success = true,
                                 .title = QStringLiteral("Auditoria exportada")});
}

// The event is an index into the controller's rows and is checked against them before its cells
// are read. Each cell is paired with its column name, and the subtitle is built from cells 5, 2
// and 3.
QCoro::Task<> AuditLogsView::details(int event) {
    const AuditLogsController& c = *m_controller;
    if (event < 0 || event >= c.rows().size()) {
        co_return;
    }
    const QStringList cells = m_index.cells(event);
    QList<QPair<QString, QString>> fields;
    for (int i = 0; i < cells.size(); ++i) {
        fields.append({AuditEntry::columnNames().at(i), cells.at(i)});
    }
    auto* done = new QPushButton(QStringLiteral("Concluir"));
    done->setObjectName(QStringLiteral("audit-details-done"));
    done->setProperty("kind", QStringLiteral("filled"));
    auto* dialog = new PremiumDialog(
        DialogContext(this), QStringLiteral("Detalhes do evento"), new DetailFields(fields), {done},
        QStringLiteral("Auditoria ") + cells.at(5) + QStringLiteral(" · ") + cells.at(2) +
            QStringLiteral(" às ") + cells.at(3),
        fluentIcon(QStringLiteral("ClipboardTextLtr24Regular")), 760);
    dialog->setObjectName(QStringLiteral("audit-details"));
    // "Concluir" closes the dialog with an empty result.
    connect(done, &QPushButton::clicked, dialog, [dialog] { dialog->closeWith(QVariant()); });
    co_await showPremiumDialog(dialog);
}
