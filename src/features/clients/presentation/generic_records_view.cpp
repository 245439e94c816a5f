#include "features/clients/presentation/generic_records_view.h"

#include "theme/icon_fonts.h"
#include "core/async/detached.h"
#include "core/domain/record_display.h"
#include "kit/data_table.h"
#include "kit/list_screen_frame.h"
#include "kit/pager.h"
#include "kit/premium_dialog.h"
#include "features/clients/application/records_table_model.h"
#include "features/clients/domain/record_row_actions.h"
#include "shell_model/domain/route_dispatch.h"
#include "shell_model/domain/workspace_sections.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A long text (an address, a note) wraps onto its two lines rather than widening the page.
constexpr int kMaxColumnWidth = 320;

} // namespace

GenericRecordsView::GenericRecordsView(RoutePageController& controller, WorkspaceRole role,
                                       QWidget* parent)
    : QWidget(parent), m_controller(&controller), m_role(role) {
    setObjectName(QStringLiteral("records-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_model = new RecordsTableModel(this);
    m_columns = new RecordsWithoutActionsColumn(this);
    m_columns->setSourceModel(m_model);
    m_table = new DataTable();
    m_table->setObjectName(QStringLiteral("records-table"));
    m_table->setModel(m_model, m_columns);
    m_table->setRowHeight(56);
    m_table->setVisibleRowLimit(10);
    m_table->setFramed(true);
    // Every row gets a menu button ("Detalhes" is always there), never inline buttons.
    m_table->setRowActions(
        [this](int row) {
            QList<DataTableAction> entries;
            for (const RecordAction& action : m_model->actions(row)) {
                DataTableAction entry;
                entry.name = QStringLiteral("records-action-") + action.value;
                entry.text = action.label;
                entry.run = [this, value = action.value, row] {
                    detached(runRowAction(value, row), QStringLiteral("records row action"));
                };
                entries.append(entry);
            }
            return entries;
        },
        recordActionsHeader(), 0);
    // A double-click or Return on a row opens its details.
    connect(m_table, &DataTable::rowActivated, this, [this](int row) {
        detached(runRowAction(QStringLiteral("details"), row), QStringLiteral("record details"));
    });
    connect(m_table, &DataTable::retryRequested, this, [this] {
        if (m_controller && !m_controller->loading()) {
            detached(m_controller->load(), QStringLiteral("records retry"));
        }
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &GenericRecordsView::fitColumns);
    column->addWidget(m_table);

    column->addWidget(workspacePager(controller, QStringLiteral("records")));
    column->addStretch(1);

    connect(&controller, &Notifier::changed, this, &GenericRecordsView::applyState);
    applyState();
}

GenericRecordsView::~GenericRecordsView() = default;

void GenericRecordsView::setRole(WorkspaceRole role) {
    if (role == m_role) {
        return;
    }
    m_role = role;
    applyState();
}

void GenericRecordsView::fitColumns() {
    // Each column as wide as its widest text or header plus the spacing between columns; the
    // menu column takes what is left, and a wide page scrolls sideways inside the card.
    constexpr int kColumnSpacing = 28;
    QTableView* view = m_table->view();
    QHeaderView* header = view->horizontalHeader();
    const int count = view->model()->columnCount();
    for (int c = 0; c < count - 1; ++c) {
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        const int content = std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(c),
                                     header->sectionSizeHint(c));
        header->resizeSection(c, std::min(content, kMaxColumnWidth) + kColumnSpacing);
    }
    if (count > 0) {
        header->setSectionResizeMode(count - 1, QHeaderView::Stretch);
    }
}

void GenericRecordsView::applyState() {
    if (!m_controller) {
        return;
    }
    const RoutePageController& c = *m_controller;
    // Same route, role and rows leave the model alone (the model checks), so the selection,
    // scroll position and menu buttons stay.
    m_model->setRecords(c.route(), m_role, c.rows());

    // While the first rows are on their way the table says so instead of "no records".
    m_table->setState(tableStateOf(
        c, {.loading = loadingMessageForRoute(c.route()), .empty = emptyRecordsText()}));
}

QCoro::Task<> GenericRecordsView::runRowAction(QString action, int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        co_return;
    }
    // A copy: the rows may be replaced while a dialog is open.
    const Json record = m_model->record(row);
    if (action == QStringLiteral("details")) {
        co_await openRecordDetails(DialogContext(this), record);
        co_return;
    }
    if (action == QStringLiteral("copy")) {
        QGuiApplication::clipboard()->setText(recordReceiptText(record));
        co_return;
    }
    if (m_busy && m_busy()) {
        co_return;
    }
    if (m_handler) {
        m_handler(action, record);
    }
}

Pager* workspacePager(RoutePageController& controller, const QString& namePrefix,
                      QWidget* parent) {
    auto* pager = new Pager(namePrefix, parent);
    QPointer<RoutePageController> held(&controller);
    QObject::connect(pager, &Pager::previousRequested, pager, [held] {
        if (held) {
            detached(held->previousPage(), QStringLiteral("previous page"));
        }
    });
    QObject::connect(pager, &Pager::nextRequested, pager, [held] {
        if (held) {
            detached(held->nextPage(), QStringLiteral("next page"));
        }
    });
    const auto follow = [pager, held] {
        if (!held) {
            return;
        }
        pager->setPageText(recordsPageLabel(held->offset()));
        // A page change keeps the old rows shown while the next page is read.
        const bool reading = held->loading() || held->refreshing();
        pager->setEnabledWays(!reading && held->canGoBack(), !reading && held->canGoForward());
    };
    QObject::connect(&controller, &Notifier::changed, pager, follow);
    follow();
    return pager;
}

namespace {

RecordRowActionsHolder* rowActionsHolder(QObject* shell) {
    return shell->findChild<RecordRowActionsHolder*>(QStringLiteral("record-row-actions"),
                                                     Qt::FindDirectChildrenOnly);
}

} // namespace

void setRecordRowActions(QObject* shell, GenericRecordsView::RowActionHandler handler) {
    if (RecordRowActionsHolder* held = rowActionsHolder(shell)) {
        held->handler = std::move(handler);
    } else {
        auto* holder = new RecordRowActionsHolder(shell);
        holder->setObjectName(QStringLiteral("record-row-actions"));
        holder->handler = std::move(handler);
    }
}

GenericRecordsView::RowActionHandler recordRowActions(QObject* shell) {
    RecordRowActionsHolder* held = shell ? rowActionsHolder(shell) : nullptr;
    return held ? held->handler : GenericRecordsView::RowActionHandler{};
}

QCoro::Task<> openRecordDetails(DialogContext context, Json record, QString title) {
    if (!context.mounted()) {
        co_return;
    }
    const RecordDetails details = recordDetails(record, title);
    auto* body = new DetailFields(details.fields);
    auto* done = new QPushButton(QStringLiteral("Concluir"));
    done->setObjectName(QStringLiteral("details-done"));
    done->setProperty("kind", QStringLiteral("filled"));
    done->setCursor(Qt::PointingHandCursor);
    // Businesses get a building, everyone else people.
    const IconGlyph icon = details.business ? mdl2Icon(0xF4B2) : mdl2Icon(0xE716);
    auto* dialog =
        new PremiumDialog(context, details.title, body, {done}, details.subtitle, icon, 900);
    dialog->setObjectName(QStringLiteral("record-details"));
    // Nothing typed to lose: Escape closes the summary, and the keyboard goes back to the list.
    dialog->setEscapeCloses(true);
    QObject::connect(done, &QPushButton::clicked, dialog, [dialog] { dialog->closeWith(true); });
    co_await showPremiumDialog(dialog);
}
