/*
 * Shows a flat item model as a table card that switches between the rows, an empty message and a
 * failure box, with a stale notice above rows that remain after a failed refresh. DataTable hands
 * its model, or the filter proxy over it, to DataTableColumns. That proxy passes the source
 * columns through and appends one blank column for per-row action widgets. Every reset of the
 * proxy calls rowsChanged, which rebuilds the action widgets and then picks the visible page and
 * its fixed height. Row numbers from the view are mapped back through the filter before they reach
 * rowActivated or the action callback, so callers always see source rows.
 */
#include "core/widgets/data_table.h"

#include "app/theme/app_theme.h"
#include "app/theme/design_tokens.h"
#include "app/theme/focus_ring.h"
#include "app/theme/icon_fonts.h"
#include "core/widgets/kit_text.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Upper-cases only the first character; the rest of the header text is left as it is.
QString capitalised(QString text) {
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

// Paints cells marked with the badge role as a tinted pill, the rest as usual.
class BadgeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!index.data(DataTable::BadgeRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        // An empty badge cell draws nothing, not even the selection background, because the
        // default paint is skipped.
        if (text.isEmpty()) {
            return;
        }
        const ThemeTokens& tokens = activeTokens();
        QFont font = option.font;
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        const QFontMetrics metrics(font);
        // The pill is the text width plus 10 px on each side, capped 4 px short of the cell's
        // right edge. For example, a 40 px text in a 200 px cell gives min(192, 60) = 60 px.
        const int width = std::min(option.rect.width() - 8, metrics.horizontalAdvance(text) + 20);
        // The pill is 10 px taller than the text line and centred vertically on the cell.
        const QRectF pill(option.rect.left() + 4,
                          option.rect.center().y() - (metrics.height() + 10) / 2.0, width,
                          metrics.height() + 10);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(withOpacity(tokens.primary, 0.12));
        painter->drawRoundedRect(pill, 9, 9);
        painter->setPen(tokens.primary);
        painter->setFont(font);
        // The text is elided 6 px inside each side of the pill, so a capped pill ends with "…"
        // instead of overflowing.
        painter->drawText(pill, Qt::AlignCenter,
                          metrics.elidedText(text, Qt::ElideRight, int(pill.width()) - 12));
        painter->restore();
    }
};

// The table's view: with the keyboard focus it rings its current row, and Return or Enter on
// that row open it as a double-click does (the view lets those keys go by otherwise).
class DataTableView : public QTableView {
public:
    std::function<void(int row)> onOpen;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool open = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Only a bare Return or Enter opens the row. With a modifier, or with no current row, the
        // key falls through to QTableView.
        if (open && event->modifiers() == Qt::NoModifier && currentIndex().isValid()) {
            event->accept();
            if (onOpen) {
                onOpen(currentIndex().row());
            }
            return;
        }
        QTableView::keyPressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // The base handler runs first and keeps its own doubleClicked behaviour; the row opens
        // only for the left button over a valid cell.
        QTableView::mouseDoubleClickEvent(event);
        const QModelIndex index = indexAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && index.isValid() && onOpen) {
            onOpen(index.row());
        }
    }
    void focusInEvent(QFocusEvent* event) override {
        // The ring is painted only while the view has focus, so gaining or losing focus repaints
        // the viewport.
        QTableView::focusInEvent(event);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QTableView::focusOutEvent(event);
        viewport()->update();
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        viewport()->update(); // the ring moves with the row
    }
    void paintEvent(QPaintEvent* event) override {
        QTableView::paintEvent(event);
        const QModelIndex current = currentIndex();
        if (!hasFocus() || !current.isValid() || model() == nullptr) {
            return;
        }
        // The ring spans from the first to the last column of the current row, the actions column
        // included. It is inset 1 px and drawn over the cells with radius 8.
        const QRect first = visualRect(model()->index(current.row(), 0));
        const QRect last = visualRect(model()->index(current.row(), model()->columnCount() - 1));
        QPainter painter(viewport());
        paintFocusRing(painter, QRectF(first.united(last)).adjusted(1, 1, -1, -1), 8);
    }
};

} // namespace

// ---- columns ----

DataTableColumns::DataTableColumns(QObject* parent) : QAbstractProxyModel(parent) {}

// The old source's signals are disconnected before the switch, so a previous model can no longer
// reset this proxy; the whole swap runs inside one reset.
void DataTableColumns::setSourceModel(QAbstractItemModel* source) {
    beginResetModel();
    for (const QMetaObject::Connection& connection : m_connections) {
        disconnect(connection);
    }
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source != nullptr) {
        // Structural changes of a flat table are few and small: they reset this view of it.
        const auto reset = [this] {
            beginResetModel();
            endResetModel();
        };
        const auto startReset = [this] { beginResetModel(); };
        const auto endReset = [this] { endResetModel(); };
        m_connections << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, startReset)
                      << connect(source, &QAbstractItemModel::modelReset, this, endReset)
                      << connect(source, &QAbstractItemModel::rowsInserted, this, reset)
                      << connect(source, &QAbstractItemModel::rowsRemoved, this, reset)
                      << connect(source, &QAbstractItemModel::rowsMoved, this, reset)
                      << connect(source, &QAbstractItemModel::columnsInserted, this, reset)
                      << connect(source, &QAbstractItemModel::columnsRemoved, this, reset)
                      << connect(source, &QAbstractItemModel::layoutChanged, this, reset)
                      << connect(source, &QAbstractItemModel::dataChanged, this,
                                 [this](const QModelIndex& from, const QModelIndex& to,
                                        const QList<int>& roles) {
                                     // Source and proxy share row and column numbers, so
                                     // mapFromSource only checks bounds and the changed range
                                     // keeps its numbers.
                                     emit dataChanged(mapFromSource(from), mapFromSource(to),
                                                      roles);
                                 })
                      << connect(source, &QAbstractItemModel::headerDataChanged, this,
                                 &QAbstractItemModel::headerDataChanged);
    }
    endResetModel();
}

void DataTableColumns::setActionsColumn(bool shown, QString title) {
    // A call that changes nothing skips the reset, which would otherwise make DataTable rebuild
    // every row's action widgets through rowsChanged.
    if (shown == m_actions && title == m_actionsTitle) {
        return;
    }
    beginResetModel();
    m_actions = shown;
    m_actionsTitle = std::move(title);
    endResetModel();
}

int DataTableColumns::sourceColumns() const {
    return sourceModel() != nullptr ? sourceModel()->columnCount() : 0;
}

QModelIndex DataTableColumns::index(int row, int column, const QModelIndex& parent) const {
    // Only top-level indexes inside the current grid are valid, and columnCount counts the actions
    // column.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) {
        return {};
    }
    return createIndex(row, column);
}

QModelIndex DataTableColumns::parent(const QModelIndex&) const {
    return {};
}

int DataTableColumns::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || sourceModel() == nullptr) {
        return 0;
    }
    return sourceModel()->rowCount();
}

int DataTableColumns::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || sourceModel() == nullptr) {
        return 0;
    }
    return sourceColumns() + (m_actions ? 1 : 0);
}

QVariant DataTableColumns::data(const QModelIndex& index, int role) const {
    // The actions column has no data of its own; its cells show only the widget placed on them.
    if (!index.isValid() || index.column() >= sourceColumns()) {
        return {};
    }
    if (role == Qt::ToolTipRole) {
        // Only tool tips are rewritten, by plainToolTip; every other role is read straight from
        // the source cell.
        return plainToolTip(sourceModel()->data(mapToSource(index), role).toString());
    }
    return sourceModel()->data(mapToSource(index), role);
}

QVariant DataTableColumns::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section == sourceColumns() && m_actions) {
        return role == Qt::DisplayRole ? QVariant(m_actionsTitle) : QVariant();
    }
    if (sourceModel() == nullptr) {
        return {};
    }
    const QVariant value = sourceModel()->headerData(section, orientation, role);
    // Horizontal display headers get a capital first letter, so "nome" shows as "Nome".
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return capitalised(value.toString());
    }
    return value;
}

Qt::ItemFlags DataTableColumns::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (index.column() >= sourceColumns()) {
        return Qt::ItemIsEnabled;
    }
    return sourceModel()->flags(mapToSource(index));
}

QModelIndex DataTableColumns::mapToSource(const QModelIndex& proxy) const {
    if (!proxy.isValid() || sourceModel() == nullptr || proxy.column() >= sourceColumns()) {
        return {};
    }
    return sourceModel()->index(proxy.row(), proxy.column());
}

QModelIndex DataTableColumns::mapFromSource(const QModelIndex& source) const {
    if (!source.isValid()) {
        return {};
    }
    return index(source.row(), source.column());
}

// ---- table ----

DataTable::DataTable(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("data-table"));
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const ThemeTokens& tokens = activeTokens();

    // The notice of a failed refresh over rows that stay shown.
    m_staleNotice = new QFrame();
    m_staleNotice->setObjectName(QStringLiteral("data-table-stale"));
    // The notice background is the theme's error colour at 10% opacity, fixed at construction.
    m_staleNotice->setStyleSheet(
        QStringLiteral("QFrame#data-table-stale { background: %1; border-radius: 10px; }")
            .arg(cssColor(withOpacity(tokens.scheme.error, 0.10))));
    auto* staleRow = new QHBoxLayout(m_staleNotice);
    staleRow->setContentsMargins(12, 8, 8, 8);
    m_staleText = new QLabel();
    m_staleText->setObjectName(QStringLiteral("data-table-stale-text"));
    m_staleText->setTextFormat(Qt::PlainText);
    m_staleText->setWordWrap(true);
    staleRow->addWidget(m_staleText, 1);
    auto* staleRetry = new QPushButton(QStringLiteral("Tentar novamente"));
    staleRetry->setObjectName(QStringLiteral("data-table-stale-retry"));
    staleRetry->setProperty("kind", QStringLiteral("subtle"));
    // Both retry buttons only re-emit retryRequested; the table does not refetch by itself.
    connect(staleRetry, &QPushButton::clicked, this, &DataTable::retryRequested);
    staleRow->addWidget(staleRetry);
    m_staleNotice->hide();
    column->addWidget(m_staleNotice);

    m_pages = new QStackedWidget();
    column->addWidget(m_pages);

    auto* view = new DataTableView();
    // Keyboard and double-click openings report the source row, mapped back through the filter.
    view->onOpen = [this](int row) { emit rowActivated(sourceRow(row)); };
    m_view = view;
    m_view->setObjectName(QStringLiteral("data-table-view"));
    // Tab leaves the table (arrows move within it); a row's commands are in its menu.
    m_view->setTabKeyNavigation(false);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(false);
    m_view->setWordWrap(true);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height, so fitHeight can compute the visible height as a row count times
    // m_rowHeight.
    m_view->verticalHeader()->setDefaultSectionSize(m_rowHeight);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->horizontalHeader()->setMinimumHeight(44);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setItemDelegate(new BadgeDelegate(m_view));
    // Right-clicks go to showRowMenu, which builds that row's actions into a popup menu.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &DataTable::showRowMenu);
    m_pages->addWidget(m_view);

    m_empty = new QLabel(QStringLiteral("Sem registos."));
    m_empty->setObjectName(QStringLiteral("data-table-empty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(12, 12, 12, 12);
    m_pages->addWidget(m_empty);

    m_failureBox = new QWidget();
    m_failureBox->setObjectName(QStringLiteral("data-table-failure"));
    auto* failureColumn = new QVBoxLayout(m_failureBox);
    failureColumn->setContentsMargins(12, 12, 12, 12);
    failureColumn->setSpacing(10);
    m_failureText = new QLabel();
    m_failureText->setObjectName(QStringLiteral("data-table-failure-text"));
    m_failureText->setTextFormat(Qt::PlainText);
    m_failureText->setWordWrap(true);
    failureColumn->addWidget(m_failureText);
    auto* retry = new QPushButton(QStringLiteral("Tentar novamente"));
    retry->setObjectName(QStringLiteral("data-table-retry"));
    connect(retry, &QPushButton::clicked, this, &DataTable::retryRequested);
    failureColumn->addWidget(retry, 0, Qt::AlignLeft);
    m_pages->addWidget(m_failureBox);

    m_columns = new DataTableColumns(this);
    m_view->setModel(m_columns);
    updateState();
}

DataTable::~DataTable() {
    // The model-reset connection is cut before the members are torn down, so it can no longer
    // reach rowsChanged.
    for (const QMetaObject::Connection& connection : m_modelConnections) {
        disconnect(connection);
    }
}

void DataTable::setModel(QAbstractItemModel* model, QSortFilterProxyModel* filter) {
    for (const QMetaObject::Connection& connection : m_modelConnections) {
        disconnect(connection);
    }
    m_modelConnections.clear();
    m_source = model;
    m_filter = filter;
    // With a filter, the table shows the filter; the plain model is only remembered in m_source.
    QAbstractItemModel* shown =
        filter != nullptr ? static_cast<QAbstractItemModel*>(filter) : model;
    m_columns->setSourceModel(shown);
    // The view keeps the same proxy across models; setModel is repeated only if something else
    // replaced it.
    if (m_view->model() != m_columns) {
        m_view->setModel(m_columns);
    }
    m_modelConnections << connect(m_columns, &QAbstractItemModel::modelReset, this,
                                  &DataTable::rowsChanged);
    // Widths are reapplied because the column count may have changed with the new model.
    setColumnWidths(m_widths);
    // Also called directly, because the reset connection is made after setSourceModel's own reset,
    // so that reset did not reach rowsChanged.
    rowsChanged();
}

void DataTable::setRowActions(RowActions actions, QString title, int inlineLimit) {
    m_actions = std::move(actions);
    m_inlineLimit = inlineLimit;
    // An empty callback hides the actions column; the new title applies to its header.
    m_columns->setActionsColumn(bool(m_actions), std::move(title));
    setColumnWidths(m_widths);
    rowsChanged();
}

void DataTable::setEmptyText(const QString& text) {
    m_empty->setText(text);
}

void DataTable::setColumnWidths(const QList<int>& widths) {
    m_widths = widths;
    QHeaderView* header = m_view->horizontalHeader();
    const int count = m_columns->columnCount();
    for (int c = 0; c < count; ++c) {
        const bool actions = m_columns->hasActionsColumn() && c == count - 1;
        // A missing or non-positive width leaves its column stretching, and the actions column
        // always stretches. For example, widths {120} over three data columns make column 0
        // resizable and at least 120 px, while the other columns share the remaining width.
        const int width = actions ? 0 : widths.value(c, 0);
        if (width > 0) {
            // A column is never narrower than its own title.
            header->setSectionResizeMode(c, QHeaderView::Interactive);
            header->resizeSection(c, std::max(width, header->sectionSizeHint(c)));
        } else if (actions) {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
        } else {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
        }
    }
}

void DataTable::setVisibleRowLimit(int rows) {
    // At least one row is always counted, so a zero or negative limit still leaves one row
    // visible.
    m_rowLimit = std::max(1, rows);
    fitHeight();
}

void DataTable::setRowHeight(int height) {
    m_rowHeight = height;
    m_view->verticalHeader()->setDefaultSectionSize(height);
    fitHeight();
}

void DataTable::setStriped(bool striped) {
    if (m_view->alternatingRowColors() == striped) {
        return;
    }
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::AlternateBase, activeTokens().scheme.surfaceContainerLow);
    m_view->setPalette(palette);
    m_view->setAlternatingRowColors(striped);
}

void DataTable::setFramed(bool framed) {
    setProperty("card", framed);
    // A framed table gets an 8 px margin around its contents; an unframed one gets none.
    setContentsMargins(framed ? QMargins(8, 8, 8, 8) : QMargins());
}

void DataTable::setFailure(const QString& message) {
    // One message feeds both the failure page and the stale notice; updateState decides which of
    // them shows.
    m_failure = message;
    m_failureText->setText(message);
    m_staleText->setText(message);
    updateState();
}

void DataTable::clearFailure() {
    // Clearing the failure hides the notice and, when there are no rows, falls back to the empty
    // text.
    m_failure.reset();
    updateState();
}

int DataTable::sourceRow(int viewRow) const {
    // Without a filter, view rows and source rows are the same; with one, column 0 of the view row
    // is mapped to its source row.
    if (m_filter) {
        return m_filter->mapToSource(m_filter->index(viewRow, 0)).row();
    }
    return viewRow;
}

void DataTable::rowsChanged() {
    placeActionButtons();
    updateState();
}

void DataTable::placeActionButtons() {
    if (!m_actions) {
        return;
    }
    // The actions column is the proxy's last column, and the callback is asked afresh for each
    // row's actions.
    const int column = m_columns->columnCount() - 1;
    const ThemeTokens& tokens = activeTokens();
    for (int row = 0; row < m_columns->rowCount(); ++row) {
        // The callback receives source rows, so its numbers stay valid under filtering.
        const QList<DataTableAction> actions = m_actions(sourceRow(row));
        auto* holder = new QWidget();
        holder->setObjectName(QStringLiteral("data-table-actions"));
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(4, 0, 4, 0);
        line->setSpacing(4);
        // More actions than m_inlineLimit collapse into one "more" button whose menu lists all of
        // them, untitled ones by their tool tip. With a limit of 2 and three actions, for example,
        // a single button opens a three-entry menu.
        if (actions.size() > m_inlineLimit) {
            auto* more = new QToolButton();
            more->setObjectName(QStringLiteral("data-table-more"));
            more->setAutoRaise(true);
            more->setToolTip(QStringLiteral("Mais acções"));
            more->setIcon(
                iconOf(fluentIcon(QStringLiteral("MoreHorizontal24Regular")), tokens.primary, 18));
            more->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(more);
            for (const DataTableAction& action : actions) {
                QAction* entry = menu->addAction(action.icon, action.text.isEmpty() ? action.toolTip
                                                                                    : action.text);
                entry->setObjectName(action.name);
                // The callback is copied into the lambda, so the entry runs the action as it was
                // when the row was built; an empty callback does nothing.
                connect(entry, &QAction::triggered, this, [run = action.run] {
                    if (run) {
                        run();
                    }
                });
            }
            more->setMenu(menu);
            line->addWidget(more);
        } else {
            for (const DataTableAction& action : actions) {
                QAbstractButton* button = nullptr;
                // An action without text gets an icon-only tool button; one with text gets a
                // subtle push button.
                if (action.text.isEmpty()) {
                    auto* tool = new QToolButton();
                    tool->setAutoRaise(true);
                    button = tool;
                } else {
                    auto* push = new QPushButton(action.text);
                    push->setProperty("kind", QStringLiteral("subtle"));
                    button = push;
                }
                button->setObjectName(action.name);
                button->setToolTip(action.toolTip);
                button->setIcon(action.icon);
                connect(button, &QAbstractButton::clicked, this, [run = action.run] {
                    if (run) {
                        run();
                    }
                });
                line->addWidget(button);
            }
        }
        line->addStretch(1);
        // Not stops of Tab, which would pass every row's buttons: the keys open the current row
        // (Return) or its menu (the menu key).
        for (QAbstractButton* button : holder->findChildren<QAbstractButton*>()) {
            button->setFocusPolicy(Qt::NoFocus);
        }
        // The view takes ownership of the holder, and rowsChanged builds a fresh set after every
        // reset.
        m_view->setIndexWidget(m_columns->index(row, column), holder);
    }
}

void DataTable::showRowMenu(const QPoint& at) {
    // The point is in viewport coordinates. A click outside any row, or with no actions callback,
    // opens nothing.
    const QModelIndex index = m_view->indexAt(at);
    if (!index.isValid() || !m_actions) {
        return;
    }
    const QList<DataTableAction> actions = m_actions(sourceRow(index.row()));
    if (actions.isEmpty()) {
        return;
    }
    // The menu is deleted when it closes, so each right-click creates and disposes of one menu.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("data-table-row-menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const DataTableAction& action : actions) {
        QAction* entry =
            menu->addAction(action.icon, action.text.isEmpty() ? action.toolTip : action.text);
        entry->setObjectName(action.name);
        connect(entry, &QAction::triggered, this, [run = action.run] {
            if (run) {
                run();
            }
        });
    }
    // popup() returns at once; the entries run the same callbacks as the row's buttons.
    menu->popup(m_view->viewport()->mapToGlobal(at));
}

void DataTable::updateState() {
    // Rows take precedence over a failure: a failed refresh over shown rows keeps the rows and
    // shows the stale notice instead of the failure page.
    const bool rows = m_columns->rowCount() > 0;
    if (rows) {
        m_pages->setCurrentWidget(m_view);
    } else if (m_failure) {
        m_pages->setCurrentWidget(m_failureBox);
    } else {
        m_pages->setCurrentWidget(m_empty);
    }
    m_staleNotice->setVisible(rows && m_failure.has_value());
    fitHeight();
}

void DataTable::fitHeight() {
    if (m_pages->currentWidget() != m_view) {
        m_pages->setFixedHeight(m_pages->currentWidget()->sizeHint().height());
        return;
    }
    const int rows = std::min(m_columns->rowCount(), m_rowLimit);
    const int header = std::max(44, m_view->horizontalHeader()->sizeHint().height());
    const int scrollBar = m_view->horizontalScrollBar()->sizeHint().height();
    // For example, 30 rows with a limit of 10, a row height of 40, a 44 px header and a 12 px
    // scroll bar give 44 + 400 + 12 + 2 = 458 px; further rows scroll inside that height.
    m_pages->setFixedHeight(header + rows * m_rowHeight + scrollBar + 2);
}
