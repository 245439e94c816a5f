/*
 * Shows one finance area at a time, chosen by key with a fallback, from a FinanceController: a
 * header with the area's icon, title, refresh and primary-action buttons, up to four metric tiles,
 * a search box, a thin progress bar and a record table. applyArea sets up what depends on the area
 * alone (header texts, the cached per-area model, column widths, row actions) and must run before
 * applyState, which reads that model. applyState runs on every controller change through the
 * binding and on setBusy, pushing rows into the model, re-measuring the tiles only when rows,
 * accounts or area changed, and setting the buttons and the table's state.
 */
#include "features/finance/presentation/finance_view.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "core/async/detached.h"
#include "core/domain/ledger_labels.h"
#include "kit/data_table.h"
#include "kit/list_screen_frame.h"
#include "kit/elided_label.h"
#include "kit/folded_filter_proxy.h"
#include "kit/icon_input.h"
#include "kit/icon_view.h"
#include "kit/kit_button.h"
#include "kit/kit_text.h"
#include "kit/metric_tile.h"
#include "kit/record_table_model.h"
#include "kit/responsive_header.h"
#include "kit/thin_progress.h"
#include "kit/wrap_layout.h"
#include "features/finance/application/finance_controller.h"
#include "features/finance/domain/finance_rows.h"
#include "features/finance/domain/overdue_installments.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Used in the search placeholder and in the table's empty and failure messages.
QString lowerTitle(const FinanceSpec& spec) {
    return spec.title.toLower();
}

// Picks the pill colour for the three pill columns: a movement's kind from its source, a payment's
// reversed flag, and an instalment's lateness from its days until due; any other key gets no pill.
std::optional<QColor> pillColor(const QString& key, const Json& row) {
    const ThemeTokens& t = activeTokens();
    if (key == QLatin1String("kind")) {
        switch (ledgerSourceKind(member(row, "source"))) {
        case LedgerKind::income:
            return t.status.success;
        case LedgerKind::outflow:
            return t.status.warningStrong;
        case LedgerKind::reversal:
            return t.scheme.error;
        case LedgerKind::transfer:
            return t.scheme.primary;
        case LedgerKind::adjustment:
            return t.scheme.secondary;
        }
    }
    if (key == QLatin1String("reversed")) {
        // Only an explicit true reads as reversed; a missing flag shows the success colour.
        return member(row, "reversed") == Json(true) ? t.scheme.error : t.status.success;
    }
    if (key == QLatin1String("due")) {
        // Late, severe and critical share the strong danger colour; due today or within the week
        // warn; anything further out is informational.
        switch (dueStatus(intOf(member(row, "days_until_due"))).level) {
        case DueLevel::critical:
        case DueLevel::severe:
        case DueLevel::late:
            return t.status.dangerStrong;
        case DueLevel::today:
        case DueLevel::week:
            return t.status.warning;
        case DueLevel::upcoming:
            return t.status.info;
        }
    }
    return std::nullopt;
}

// The description of a movement: at most two lines in at most this width.
constexpr int kDetailWidth = 300;
constexpr int kDetailLines = 2;

// Fixed widths by column key; client columns, the account column of an area whose first column is
// the account, and keys not in the table all get 0. E.g. "account" gets 0 where it leads the
// columns and 170 elsewhere.
int columnWidth(const QString& key, FinanceArea area) {
    static const QHash<QString, int> widths{
        {QStringLiteral("date"), 120},        {QStringLiteral("code"), 130},
        {QStringLiteral("loan"), 120},        {QStringLiteral("method"), 130},
        {QStringLiteral("amount"), 140},      {QStringLiteral("reversed"), 130},
        {QStringLiteral("kind"), 230},        {QStringLiteral("reference"), 130},
        {QStringLiteral("principal"), 150},   {QStringLiteral("balance"), 150},
        {QStringLiteral("status"), 140},      {QStringLiteral("due"), 210},
        {QStringLiteral("installment"), 100}, {QStringLiteral("dueDate"), 130},
        {QStringLiteral("remaining"), 150},   {QStringLiteral("currency"), 100},
        {QStringLiteral("account"), 170},     {QStringLiteral("detail"), kDetailWidth},
    };
    // The names (of clients, of accounts) take what is left.
    const bool accounts = financeSpec(area).columns.first().second == QLatin1String("account");
    if (key == QLatin1String("client") || (key == QLatin1String("account") && accounts)) {
        return 0;
    }
    return widths.value(key, 0);
}

} // namespace

FinanceView::FinanceView(ScreenHost& host, const QString& areaKey, QWidget* parent)
    : QWidget(parent), m_host(host),
      m_area(financeAreaOf(areaKey).value_or(kFallbackFinanceArea)) {
    setObjectName(QStringLiteral("finance"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_icon = new IconView(fluentIcon(spec().icon), 30);
    m_icon->setObjectName(QStringLiteral("finance-icon"));
    const HeaderTitles titles = headerTitles(QStringLiteral("finance"));
    m_title = titles.title;
    m_description = titles.description;
    m_refresh = kitButton(QStringLiteral("Actualizar"), QStringLiteral("finance-refresh"),
                          QStringLiteral("outlined"));
    m_primary = kitButton(QString(), QStringLiteral("finance-primary"), QStringLiteral("filled"));
    column->addWidget(new ResponsiveHeader(m_icon, titles.block, {m_refresh, m_primary}, 560));

    auto* tiles = new QWidget();
    tiles->setObjectName(QStringLiteral("finance-tiles"));
    auto* flow = new WrapLayout(tiles, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    // Four tiles are made once; applyState shows only as many as the area has metrics and hides
    // the rest.
    for (int i = 0; i < 4; ++i) {
        auto* tile =
            new MetricTile(QString(), QStringLiteral("0"), std::nullopt, std::nullopt, 220);
        tile->setObjectName(QStringLiteral("finance-tile-%1").arg(i));
        flow->addWidget(tile);
        m_tiles.append(tile);
    }
    column->addWidget(tiles);

    m_search = new IconInput(fluentIcon(QStringLiteral("Search24Regular")));
    m_search->setObjectName(QStringLiteral("finance-search"));
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(420);
    column->addWidget(m_search);

    m_progress = thinProgressBar(QStringLiteral("finance-progress"));
    column->addWidget(m_progress);

    m_filter = new FoldedFilterProxy(this);
    m_filter->setSearchRole(RecordTableModel::SearchRole);
    m_table = new DataTable();
    m_table->setObjectName(QStringLiteral("finance-table"));
    m_table->setRowHeight(54);
    m_table->setVisibleRowLimit(12);
    m_table->setFramed(true);
    m_table->setCellInset(6);
    column->addWidget(m_table);
    column->addStretch(1);

    // Refresh, retry and the initial load each start a detached load of the current area; nothing
    // waits on it, and its state changes reach the screen through the binding.
    connect(m_refresh, &QPushButton::clicked, this,
            [this] { detached(load(), QStringLiteral("finance load")); });
    connect(m_primary, &QPushButton::clicked, this,
            [this] { detached(primaryAction(), QStringLiteral("finance action")); });
    connect(m_table, &DataTable::retryRequested, this,
            [this] { detached(load(), QStringLiteral("finance load")); });
    // Trimmed so surrounding spaces never narrow the rows.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_filter->setQuery(text.trimmed()); });
    // Runs on every theme change; the viewport repaint makes cells and pills, which read the
    // active tokens when drawn, pick up the new colours.
    followTheme(this, [this] {
        const ThemeTokens& tokens = activeTokens();
        m_refresh->setIcon(
            iconOf(fluentIcon(QStringLiteral("ArrowClockwise24Regular")), tokens.ink, 18));
        m_primary->setIcon(
            iconOf(fluentIcon(QStringLiteral("Add24Regular")), tokens.onPrimary, 18));
        m_icon->setColor(tokens.primary);
        m_table->view()->viewport()->update();
    });

    // The binding is made before the controller so each controller state change calls applyState;
    // applyArea runs before the first applyState because applyState reads the model applyArea
    // picks.
    m_binding = std::make_unique<ControllerBinding>(this, [this] { applyState(); });
    m_controller = m_binding->bindController(std::make_unique<FinanceController>(host.api()));
    applyArea();
    applyState();
    detached(load(), QStringLiteral("finance load"));
}

FinanceView::~FinanceView() {
    // The binding is disposed before the widgets applyState touches are destroyed.
    m_binding->dispose();
}

QCoro::Task<bool> FinanceView::load() {
    return m_controller->load(m_area);
}

void FinanceView::setArea(const QString& areaKey) {
    const FinanceArea area = financeAreaOf(areaKey).value_or(kFallbackFinanceArea);
    // Choosing the area already shown does nothing: no clearing, no reload.
    if (area == m_area) {
        return;
    }
    m_area = area;
    // The previous area's rows never show under the new area's columns.
    m_controller->setRows({});
    applyArea();
    applyState();
    detached(load(), QStringLiteral("finance load"));
}

void FinanceView::setBusy(bool busy) {
    // The repaint redraws the row actions at once, since their enabled state is read from m_busy.
    m_busy = busy;
    applyState();
    m_table->view()->viewport()->update();
}

RecordTableModel* FinanceView::modelFor(FinanceArea area) {
    // One model per area, made on first use and kept as the view's child, so switching back to an
    // area reuses its columns.
    if (RecordTableModel* model = m_models.value(area)) {
        return model;
    }
    QList<RecordColumn> columns;
    const auto& specColumns = financeSpec(area).columns;
    for (int i = 0; i < specColumns.size(); ++i) {
        const QString key = specColumns.at(i).second;
        RecordColumn column{key, specColumns.at(i).first, {}, {}};
        // Made as the table asks for it: the rows are the records as read, and only the cells
        // in sight are ever shown.
        column.format = [this, area, key](const Json& row) {
            // m_accountNames is read when a cell is asked for, not when the column is made, so new
            // names reach the cells through refreshCells.
            return financeCell(area, row, key, m_accountNames);
        };
        // Only these three columns carry a pill, the same keys pillColor answers.
        if (key == QLatin1String("kind") || key == QLatin1String("reversed") ||
            key == QLatin1String("due")) {
            column.pill = [key](const Json& row) { return pillColor(key, row); };
        }
        columns.append(column);
    }
    auto* model = new RecordTableModel(columns, this);
    // Asked once per row, on the first search (the filter keeps it until the row changes).
    model->setSearchText([this, area](const Json& row) {
        return financeSearchText(row, financeCells(area, row, m_accountNames));
    });
    m_models.insert(area, model);
    return model;
}

void FinanceView::applyArea() {
    const FinanceSpec& s = spec();
    m_icon->setGlyph(fluentIcon(s.icon));
    m_title->setText(s.title);
    m_description->setText(s.description);
    m_primary->setVisible(s.actionLabel.has_value());
    m_primary->setText(s.actionLabel.value_or(QString()));
    {
        // Signals are blocked so clearing the box does not run the textChanged handler; the query
        // is reset explicitly right after.
        const QSignalBlocker blocker(m_search);
        m_search->clear();
    }
    m_filter->setQuery(QString());
    m_search->setPlaceholderText(QStringLiteral("Pesquisar em ") + lowerTitle(s));
    m_search->setAccessibleName(m_search->placeholderText());

    m_model = modelFor(m_area);
    m_filter->setSourceModel(m_model);
    m_table->setModel(m_model, m_filter);
    QList<int> widths;
    // Widths come from columnWidth, and only the detail column is held to kDetailLines lines.
    for (int c = 0; c < s.columns.size(); ++c) {
        const QString& key = s.columns.at(c).second;
        widths.append(columnWidth(key, m_area));
        m_table->setColumnLineLimit(c, key == QLatin1String("detail") ? kDetailLines : 0);
    }
    m_table->setColumnWidths(widths);

    // Row actions exist only for accounts (edit, delete) and reversals (reverse); every other area
    // clears actions left by the previous one.
    const bool accounts = m_area == FinanceArea::balances;
    const bool reversals = m_area == FinanceArea::reversals;
    if (!accounts && !reversals) {
        m_table->setRowActions({});
        return;
    }
    m_table->setRowActions(
        [this, accounts](int row) {
            QList<DataTableAction> actions;
            // A row index outside the model yields no actions instead of reading a record that is
            // not there.
            if (row < 0 || row >= m_model->rowCount()) {
                return actions;
            }
            const Json record = m_model->recordAt(row);
            const ThemeTokens& t = activeTokens();
            // Each action holds a QPointer and the record copied now, so an action run after the
            // view is gone does nothing, and the form opens on the row as it was here.
            QPointer<FinanceView> self(this);
            const auto action = [](const char* name, const QString& tip, const char* icon,
                                   const QColor& color, bool enabled, std::function<void()> run) {
                return iconAction(QString::fromUtf8(name), tip, QString::fromUtf8(icon), color,
                                  enabled, std::move(run));
            };
            if (accounts) {
                actions.append(action("finance-edit-account", QStringLiteral("Editar conta"),
                                      "Edit24Regular", t.primary, !m_busy, [self, record] {
                                          if (self) {
                                              detached(self->editAccount(record),
                                                       QStringLiteral("finance edit account"));
                                          }
                                      }));
                actions.append(action("finance-delete-account", QStringLiteral("Apagar conta"),
                                      "Delete24Regular", t.scheme.error, !m_busy, [self, record] {
                                          if (self) {
                                              detached(self->deleteAccount(record),
                                                       QStringLiteral("finance delete account"));
                                          }
                                      }));
                return actions;
            }
            // An already reversed payment keeps its button, muted and disabled, with a tooltip
            // saying so; otherwise it is enabled only while no write runs.
            const bool reversed = member(record, "reversed") == Json(true);
            actions.append(action("finance-reverse",
                                  reversed ? QStringLiteral("Pagamento já estornado")
                                           : QStringLiteral("Estornar pagamento"),
                                  "ArrowSync24Regular", reversed ? t.muted : t.scheme.error,
                                  !m_busy && !reversed, [self, record] {
                                      if (self) {
                                          detached(self->reverse(record),
                                                   QStringLiteral("finance reverse"));
                                      }
                                  }));
            return actions;
        },
        QStringLiteral("ACÇÕES"), 2);
}

void FinanceView::applyState() {
    // State changes before the binding is mounted or after it is disposed are ignored, so widgets
    // and model are read only while live.
    if (!m_binding || !m_binding->mounted()) {
        return;
    }
    const FinanceController& c = *m_controller;
    const QList<Json>& rows = c.rows();
    // The table holds the controller's rows themselves (shared, never copied); its cells read
    // the accounts' names, so other names tell it that every cell may read differently.
    const bool renamed = c.accounts() != m_namedAccounts;
    if (renamed) {
        m_namedAccounts = c.accounts();
        m_accountNames = FinanceAccountNames(m_namedAccounts);
    }
    // Rows put in now are read with the new names anyway.
    const bool shown = m_model->rowCount() > 0;
    m_model->setRows(rows);
    if (renamed && shown) {
        m_model->refreshCells();
    }

    // The tiles are measured again only over other rows, accounts or area: the state changes
    // of a load (its start, its end) measure nothing.
    if (renamed || m_measuredArea != m_area || rows.constData() != m_measuredRows.constData() ||
        rows.size() != m_measuredRows.size()) {
        // QList shares its data, so the same buffer and size mean the list was not replaced: a
        // load that ends on the rows it started with measures nothing.
        m_measuredArea = m_area;
        m_measuredRows = rows;
        m_metrics = financeMetrics(m_area, rows, c.accounts());
    }
    const QList<FinanceMetric>& metrics = m_metrics;
    // A failed first load measured nothing: its figures say so rather than read as zero.
    const bool unmeasured = c.error().has_value() && rows.isEmpty();
    // E.g. an area with three metrics shows tiles 0 to 2 and hides tile 3; after a failed first
    // load those three read "—".
    for (int i = 0; i < m_tiles.size(); ++i) {
        MetricTile* tile = m_tiles.at(i);
        tile->setVisible(i < metrics.size());
        if (i < metrics.size()) {
            tile->labelView()->setText(metrics.at(i).label);
            tile->setValue(unmeasured ? QStringLiteral("—") : metrics.at(i).value);
        }
    }
    // Refresh is off during a first load or a refresh, the primary action while a write runs; the
    // thin bar shows for a refresh or a write, while a first load leaves it hidden and the table's
    // state covers it.
    m_refresh->setEnabled(!c.loading() && !c.refreshing());
    m_primary->setEnabled(!m_busy);
    m_progress->setVisible(c.refreshing() || m_busy);

    const QString title = lowerTitle(spec());
    // The loading text is left empty with a spinner; the empty and failure texts name the area in
    // lower case.
    m_table->setState(
        tableStateOf(c, {.loading = QString(),
                         .empty = QStringLiteral("Nenhum registo disponível em %1.").arg(title),
                         .failure = QStringLiteral("Não foi possível carregar %1.").arg(title),
                         .spinner = true}));
}
