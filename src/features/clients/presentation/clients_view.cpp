/*
 * The clients screen: a toolbar of category and status drop-downs with import, create and add
 * buttons, a DataTable over ClientsTableModel, and a pager. applyState reads the
 * RoutePageController's route and rows and the ClientChoices, narrows individuals by status, feeds
 * the model, and sets which toolbar controls show and whether they are enabled. It runs whenever
 * the records, the shell's busy flag or the choices change. Buttons and row commands start
 * detached coroutines that run ClientActions or shell dialogs; thenBackToList then puts the
 * current row back on the record they started from. Each model reset reinstalls the name delegate
 * and column widths and restores the current row.
 */
#include "features/clients/presentation/clients_view.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "core/domain/formatters.h"
#include "kit/app_dropdown.h"
#include "kit/apple_alert.h"
#include "kit/data_table.h"
#include "kit/list_screen_frame.h"
#include "kit/equal_button_group.h"
#include "kit/kit_text.h"
#include "kit/pager.h"
#include "kit/wrap_layout.h"
#include "features/clients/application/client_commands.h"
#include "features/clients/presentation/client_actions.h"
#include "features/clients/presentation/generic_records_view.h"
#include "features/clients/presentation/new_client_records.h"
#include "shell_model/application/route_page_controller.h"
#include "shell_model/domain/workspace_sections.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

// The toolbar's drop-downs and buttons share one height, so that they stand level.
constexpr int kControlHeight = 48;

// applyState selects by text with findText, so a category it asks for that is missing here leaves
// the drop-down at index -1. The first label matches ClientsState's default category.
const QStringList& categoryLabels() {
    static const QStringList labels{QStringLiteral("Indivíduos"), QStringLiteral("Empresas"),
                                    QStringLiteral("Fiadores"), QStringLiteral("Co-assinantes")};
    return labels;
}

const QStringList& statusFilters() {
    static const QStringList filters{QStringLiteral("Todos"),   QStringLiteral("Regular"),
                                     QStringLiteral("Bom"),     QStringLiteral("Risco"),
                                     QStringLiteral("Péssimo"), QStringLiteral("Normal")};
    return filters;
}

// White mixed 11 % toward the brand colour: the avatar's disc.
QColor avatarFill(const QColor& primary) {
    // Each channel is 0.89 plus 0.11 times the brand's channel. A channel of 0.0 gives 0.89 and
    // one of 1.0 gives 1.0, so the disc is always a pale tint.
    const double k = 0.11;
    return QColor::fromRgbF(float(1.0 - k + k * primary.redF()),
                            float(1.0 - k + k * primary.greenF()),
                            float(1.0 - k + k * primary.blueF()));
}

// The name cell: a round avatar with the name's first letter, then the name in bold.
class NameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The cell is inset 8 px on the left and 6 px on the right. The 32 px disc sits at its left
    // edge, centred vertically, and the name starts 44 px in, 12 px past the disc, elided to the
    // width that remains.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        paintCellBackground(painter, option, index);
        const ThemeTokens& t = activeTokens();
        const QRect cell = option.rect.adjusted(8, 0, -6, 0);
        const QRectF disc(cell.left(), cell.center().y() - 16, 32, 32);
        // Saved and restored so the pen, brush, font and antialiasing set here do not carry over
        // to the next cell the table paints with the same painter.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(avatarFill(t.primary));
        painter->drawEllipse(disc);
        QFont letter = option.font;
        letter.setPixelSize(14);
        letter.setWeight(QFont::Bold);
        painter->setFont(letter);
        painter->setPen(t.primary);
        painter->drawText(disc, Qt::AlignCenter,
                          index.data(ClientsTableModel::InitialRole).toString());
        QFont bold = option.font;
        bold.setWeight(QFont::DemiBold);
        painter->setFont(bold);
        painter->setPen(t.ink);
        const QRect text = cell.adjusted(44, 0, 0, 0);
        painter->drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(bold).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->restore();
    }

    // The 58 px are the 8 px left inset, the 44 px name offset and the 6 px right inset. A name
    // 100 px wide asks for 158 × 40.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QFont bold = option.font;
        bold.setWeight(QFont::DemiBold);
        return {QFontMetrics(bold).horizontalAdvance(index.data().toString()) + 58, 40};
    }
};

// Stacks a caption over a control. The caption's height is fixed to its hint and a stretch closes
// the column, so extra height goes below the control. Callers pass names ending in "-box", so
// captions end in "-box-caption", which is the suffix restyle looks for.
QWidget* captioned(const QString& caption, QWidget* control, const QString& name) {
    auto* box = new QWidget();
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* label = kitLabel(caption, 12, 600, activeTokens().ink2);
    label->setObjectName(name + QStringLiteral("-caption"));
    label->setBuddy(control);
    label->setFixedHeight(label->sizeHint().height());
    column->addWidget(label);
    column->addWidget(control);
    column->addStretch(1);
    return box;
}

// Buttons beside the captioned drop-downs stand level with the drop-downs, not their captions.
QWidget* belowCaption(QWidget* content, const QString& name) {
    auto* box = new QWidget();
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    // A parentless probe with the captions' size and weight measures their height, and unique_ptr
    // deletes it. The top margin of that height plus 4, captioned's spacing, drops the content
    // level with the drop-downs.
    const std::unique_ptr<QLabel> probe(kitLabel(QStringLiteral("X"), 12, 600, Qt::black));
    const int caption = probe->sizeHint().height();
    column->setContentsMargins(0, caption + 4, 0, 0);
    column->setSpacing(0);
    column->addWidget(content);
    column->addStretch(1);
    return box;
}

QPushButton* toolbarButton(const QString& text, const QString& name, const QString& kind) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setProperty("kind", kind);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Standing other, and any value the switch does not list, fall through to the brand colour.
QColor clientStandingColor(ClientStanding standing) {
    switch (standing) {
    case ClientStanding::good:
        return activeTokens().status.success;
    case ClientStanding::attention:
        return activeTokens().status.warning;
    case ClientStanding::other:
        break;
    }
    return activeTokens().primary;
}

// ---- model ----

ClientsTableModel::ClientsTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// Identical route and rows cause no reset, so the table keeps its current index and delegates. Any
// difference resets the model, and the columns are chosen after m_route is set, because
// individuals() is asked only then.
void ClientsTableModel::setRows(QString route, QList<Json> rows) {
    if (route == m_route && rows == m_rows) {
        return;
    }
    beginResetModel();
    m_route = std::move(route);
    m_rows = std::move(rows);
    // cell() reads these five by position, so their order must match its switch.
    if (individuals()) {
        m_columns = {{QStringLiteral("name"), QStringLiteral("NOME")},
                     {QStringLiteral("phone"), QStringLiteral("TELEFONE")},
                     {QStringLiteral("document"), QStringLiteral("NUMERO DOC")},
                     {QStringLiteral("status"), QStringLiteral("SITUAÇÃO")},
                     {QStringLiteral("registration_date"), QStringLiteral("DATA CADASTRO")}};
    } else {
        m_columns = relatedClientColumns(m_route);
    }
    endResetModel();
}

int ClientsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ClientsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Individuals are read by column position, and other routes by the column's key. For column 4, a
// null registration_date falls back to created_at, and a dash shows only when both are null. The
// phone goes through formatPhone and never gets the dash.
QString ClientsTableModel::cell(int row, int column) const {
    const Json& record = m_rows.at(row);
    const QString& key = m_columns.at(column).first;
    if (!individuals()) {
        return relatedClientCell(record, key);
    }
    const auto orDash = [](const Json& value) {
        return value.is_null() ? QStringLiteral("—") : textForm(value);
    };
    switch (column) {
    case 0:
        return orDash(member(record, "name"));
    case 1:
        return formatPhone(member(record, "phone"));
    case 2:
        return orDash(member(record, "document"));
    case 3:
        return ClientRecord(record).status();
    default: {
        const Json& registered = member(record, "registration_date");
        return orDash(registered.is_null() ? member(record, "created_at") : registered);
    }
    }
}

QVariant ClientsTableModel::data(const QModelIndex& index, int role) const {
    // Bounds are checked because the view may ask with an index from before a reset.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return cell(index.row(), index.column());
    // The first letter of the trimmed name, in upper case: "  ana" gives "A". A name that trims to
    // empty gives "?".
    case InitialRole: {
        const QString name = textForm(member(m_rows.at(index.row()), "name")).trimmed();
        return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
    }
    case StandingRole:
        return int(ClientRecord(m_rows.at(index.row())).standing());
    case DataTable::PillColorRole:
        // The status of an individual stands on a pill of its standing's colour.
        if (individuals() && index.column() == statusColumn()) {
            return clientStandingColor(ClientRecord(m_rows.at(index.row())).standing());
        }
        return {};
    default:
        return {};
    }
}

// Only horizontal display headers exist, taken from the second part of each column pair.
QVariant ClientsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size()) {
        return {};
    }
    return m_columns.at(section).second;
}

// ---- screen ----

ClientsView::ClientsView(ScreenHost& host, ClientChoices& choices, ClientActions& actions,
                         RoutePageController& records, QWidget* parent)
    : QWidget(parent), m_host(host), m_records(&records), m_choices(&choices),
      m_actions(&actions) {
    setObjectName(QStringLiteral("clients-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* toolbar = new QWidget();
    toolbar->setObjectName(QStringLiteral("clients-toolbar"));
    auto* wrap = new WrapLayout(toolbar, 12, 12);
    wrap->setContentsMargins(0, 0, 0, 0);
    // Both drop-downs share the fixed 220 × kControlHeight size, so they line up with the buttons
    // below their captions.
    m_category = new AppDropdownBox();
    m_category->setObjectName(QStringLiteral("client-category"));
    m_category->setLeadingIcon(fluentIcon(QStringLiteral("People24Regular")));
    m_category->addItems(categoryLabels());
    m_category->setFixedSize(220, kControlHeight);
    wrap->addWidget(captioned(QStringLiteral("Tipo de cliente"), m_category,
                              QStringLiteral("client-category-box")));
    m_status = new AppDropdownBox();
    m_status->setObjectName(QStringLiteral("client-status-filter"));
    m_status->setLeadingIcon(fluentIcon(QStringLiteral("DataTrending24Regular")));
    m_status->addItems(statusFilters());
    m_status->setFixedSize(220, kControlHeight);
    // The status box is kept so applyState can hide it on routes other than individuals.
    m_statusBox = captioned(QStringLiteral("Filtrar por status"), m_status,
                            QStringLiteral("client-status-box"));
    wrap->addWidget(m_statusBox);

    auto* group = new EqualButtonGroup(WrapAlignment::start);
    m_import = toolbarButton(QStringLiteral("Importar CSV"), QStringLiteral("clients-import"),
                             QStringLiteral("outlined"));
    m_create = toolbarButton(QStringLiteral("Novo cliente"), QStringLiteral("clients-create"),
                             QStringLiteral("filled"));
    group->addButton(m_import);
    group->addButton(m_create);
    m_clientButtons = belowCaption(group, QStringLiteral("clients-buttons"));
    wrap->addWidget(m_clientButtons);
    // Left without text here; applyState gives it the text and icon of the current route.
    m_add = toolbarButton(QString(), QStringLiteral("clients-add"), QStringLiteral("filled"));
    m_add->setFixedHeight(kControlHeight);
    m_addBox = belowCaption(m_add, QStringLiteral("clients-add-box"));
    wrap->addWidget(m_addBox);
    column->addWidget(toolbar);

    m_model = new ClientsTableModel(this);
    m_table = new DataTable();
    m_table->setObjectName(QStringLiteral("clients-table"));
    m_table->setModel(m_model);
    m_table->setRowHeight(56);
    m_table->setVisibleRowLimit(10);
    m_table->setFramed(true);
    // The list is built anew for each row. Every command carries a value ("details", "edit",
    // "kyc", "remove") that performRowAction dispatches on. Individuals get four commands and
    // other routes three.
    m_table->setRowActions(
        [this](int row) {
            const bool individuals = m_model->individuals();
            const QString& route = m_model->route();
            const ThemeTokens& t = activeTokens();
            const auto action = [this, row](const char* name, const QString& tip, const char* icon,
                                            const QColor& color, const char* value) {
                return iconAction(QString::fromUtf8(name), tip, QString::fromUtf8(icon), color,
                                  true, [this, row, value = QString::fromUtf8(value)] {
                                      detached(runRowAction(value, row),
                                               QStringLiteral("clients row action"));
                                  });
            };
            QList<DataTableAction> entries;
            entries.append(action("client-details", QStringLiteral("Ver resumo"), "Eye24Regular",
                                  t.primary, "details"));
            if (individuals) {
                entries.append(action("client-edit", QStringLiteral("Editar cliente"),
                                      "Edit24Regular", t.primary, "edit"));
                entries.append(action("client-kyc", QStringLiteral("Rever identificação"),
                                      "ShieldCheckmark24Regular", t.primary, "kyc"));
                entries.append(action("client-remove", QStringLiteral("Remover cliente"),
                                      "Delete24Regular", t.scheme.error, "remove"));
            } else {
                // Businesses get their own wording; the other related routes share "registo".
                const bool business = route == QStringLiteral("businesses");
                entries.append(action("client-edit",
                                      business ? QStringLiteral("Editar empresa")
                                               : QStringLiteral("Editar registo"),
                                      "Edit24Regular", t.primary, "edit"));
                entries.append(action("client-remove",
                                      business ? QStringLiteral("Remover empresa")
                                               : QStringLiteral("Remover registo"),
                                      "Delete24Regular", t.scheme.error, "remove"));
            }
            return entries;
        },
        QStringLiteral("ACÇÕES"), 4);
    column->addWidget(m_table);
    // The routes read 50 rows at a time: the rest of a long list is a page away.
    column->addWidget(workspacePager(records, QStringLiteral("clients")));
    column->addStretch(1);

    // One delegate, parented to the view, so it lives as long as the view and is reused across
    // every reset.
    auto* nameDelegate = new NameDelegate(m_table->view());
    // A reset may change the route. Clearing the delegates of the first eight columns keeps the
    // name delegate off columns that belong to another route before it is placed again for
    // individuals.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this, nameDelegate] {
        QTableView* view = m_table->view();
        for (int c = 0; c < 8; ++c) {
            view->setItemDelegateForColumn(c, nullptr);
        }
        if (m_model->individuals()) {
            view->setItemDelegateForColumn(m_model->nameColumn(), nameDelegate);
            // With the four row commands they fit a 1280-pixel window beside the side bar.
            m_table->setColumnWidths({230, 160, 150, 120, 130});
        } else if (m_model->route() == QStringLiteral("businesses")) {
            m_table->setColumnWidths({240, 130, 130, 170, 150, 130, 110});
        } else {
            // Routes without a set of widths get 190 px for each column.
            m_table->setColumnWidths(QList<int>(m_model->columnCount(), 190));
        }
        // A reload keeps the row the person is on; in the focused list, the first row once that
        // record has gone.
        int row = rowOfRecord(m_currentRecord);
        // The first row is chosen only when the table has focus, so a reload does not move a
        // selection that nobody is using.
        if (row < 0 && view->hasFocus()) {
            row = 0;
        }
        if (row >= 0 && row < m_model->rowCount()) {
            view->setCurrentIndex(view->model()->index(row, 0));
        }
    });
    // The current record's id is tracked, not its row, so the modelReset handler and
    // thenBackToList can find it again after rows move. An invalid current index leaves the last
    // id in place.
    connect(m_table->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() < m_model->rowCount()) {
                    m_currentRecord = clientRecordId(m_model->record(current.row()));
                }
            });

    // applyState blocks this drop-down's signals, so only the user's choice reaches here. Index -1
    // means a cleared selection and is ignored.
    connect(m_category, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || !m_host.mounted()) {
            return;
        }
        detached(m_choices->selectClientCategory(m_category->itemText(index)),
                 QStringLiteral("client category"));
    });
    connect(m_status, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            setStatusFilter(m_status->itemText(index));
        }
    });
    // The lambda holds the actions pointer, not this screen, so it still works if the screen
    // closes during the import. The row to return to is the one current at the click.
    connect(m_import, &QPushButton::clicked, this, [this] {
        if (m_host.mounted()) {
            detached(thenBackToList(m_currentRecord,
                                    [actions = m_actions] { return actions->importClients(); }),
                     QStringLiteral("client import"));
        }
    });
    // Shared by "Novo cliente" and the add button, and skipped while the shell is busy.
    const auto create = [this] {
        if (m_host.mounted() && !m_host->busy()) {
            detached(thenBackToList(m_currentRecord,
                                    [host = m_host, actions = m_actions] {
                                        return createClientRecord(
                                            host, [actions] { return actions->clientFields(); });
                                    }),
                     QStringLiteral("client creation"));
        }
    };
    connect(m_create, &QPushButton::clicked, this, create);
    connect(m_add, &QPushButton::clicked, this, create);
    // A double-click or Return on a row opens its summary, as "Ver resumo" does.
    connect(m_table, &DataTable::rowActivated, this, [this](int row) {
        detached(runRowAction(QStringLiteral("details"), row), QStringLiteral("client summary"));
    });
    // A retry while a load is already running is ignored, so loads never overlap.
    connect(m_table, &DataTable::retryRequested, this, [this] {
        if (!m_records->loading()) {
            detached(m_records->load(), QStringLiteral("clients retry"));
        }
    });
    // Three sources trigger applyState: the records, the shell, and the choices when they offer a
    // notifier.
    connect(&records, &Notifier::changed, this, &ClientsView::applyState);
    // The shell's busy flag.
    connect(&host.changes(), &Notifier::changed, this, &ClientsView::applyState);
    if (Notifier* choices = m_choices->choiceChanges()) {
        connect(choices, &Notifier::changed, this, &ClientsView::applyState);
    }
    followTheme(this, [this] { restyle(); });
    // Runs once so the first paint already reflects the current route, rows and choices.
    applyState();
}

ClientsView::~ClientsView() = default;

// Only the captions made by captioned end in "-box-caption"; other labels keep their colour.
void ClientsView::restyle() {
    for (QLabel* caption : findChildren<QLabel*>()) {
        if (caption->objectName().endsWith(QStringLiteral("-box-caption"))) {
            setLabelColor(caption, activeTokens().ink2);
        }
    }
    // The row buttons carry icons drawn in the theme's colours: place them anew.
    if (m_model->rowCount() > 0) {
        const QString route = m_model->route();
        const QList<Json> rows = [this] {
            QList<Json> copy;
            for (int r = 0; r < m_model->rowCount(); ++r) {
                copy.append(m_model->record(r));
            }
            return copy;
        }();
        m_model->setRows(QString(), {});
        m_model->setRows(route, rows);
    }
}

// A change also reaches applyState through choiceChanges, but choices may offer no notifier, so
// applyState is called here as well.
void ClientsView::setStatusFilter(const QString& filter) {
    if (!m_host.mounted() || filter == m_choices->clientStatusFilter()) {
        return;
    }
    m_choices->setClientStatusFilter(filter);
    applyState();
}

void ClientsView::applyState() {
    if (!m_host.mounted()) {
        return;
    }
    const RoutePageController& c = *m_records;
    const QString& route = c.route();
    const bool individuals = route == QStringLiteral("clients");
    const QString filter = m_choices->clientStatusFilter();
    // Only individuals are narrowed by the status filter; other routes show every row they loaded.
    m_model->setRows(route, individuals ? ClientRecord::withStatus(c.rows(), filter) : c.rows());

    {
        // Signals are blocked so that setting the index here does not start selectClientCategory
        // or setStatusFilter again.
        const QSignalBlocker block(m_category);
        // For individuals the remembered label is shown, and for other routes the label comes from
        // the route itself.
        const QString category =
            individuals ? m_choices->clientCategory() : clientCategoryOfRoute(route);
        m_category->setCurrentIndex(m_category->findText(category));
    }
    {
        const QSignalBlocker block(m_status);
        m_status->setCurrentIndex(m_status->findText(filter));
    }
    // Individuals get the status filter, import and create; other routes get only the add button.
    m_statusBox->setVisible(individuals);
    m_clientButtons->setVisible(individuals);
    m_addBox->setVisible(!individuals);
    if (route == QStringLiteral("businesses")) {
        m_add->setText(QStringLiteral("Adicionar empresa"));
        m_add->setIcon(
            iconOf(fluentIcon(QStringLiteral("Box24Regular")), activeTokens().onPrimary, 18));
    } else {
        m_add->setText(route == QStringLiteral("co-signers")
                           ? QStringLiteral("Adicionar co-assinante")
                           : QStringLiteral("Adicionar fiador"));
        m_add->setIcon(
            iconOf(fluentIcon(QStringLiteral("PersonAdd24Regular")), activeTokens().onPrimary, 18));
    }
    // All three buttons are disabled while the shell is busy.
    const bool busy = m_host->busy();
    m_import->setEnabled(!busy);
    m_create->setEnabled(!busy);
    m_add->setEnabled(!busy);

    m_table->setState(tableStateOf(
        c, {.loading = loadingMessageForRoute(route),
            .empty = individuals ? QStringLiteral("Nenhum cliente encontrado.")
                                 : QStringLiteral("Nenhum registo de %1 encontrado.")
                                       .arg(clientCategoryWord(route))}));
}

// The id is taken before the step runs. The QPointer stops the return when the screen was deleted
// while the step awaited.
QCoro::Task<> ClientsView::thenBackToList(std::optional<QString> id,
                                          std::function<QCoro::Task<>()> step) {
    QPointer<ClientsView> self(this);
    co_await step();
    if (self) {
        self->returnToRow(id);
    }
}

// A linear scan by record id; -1 when there is no id or no row has it.
int ClientsView::rowOfRecord(const std::optional<QString>& id) const {
    if (!id) {
        return -1;
    }
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (clientRecordId(m_model->record(row)) == id) {
            return row;
        }
    }
    return -1;
}

// Skipped when unmounted, hidden or empty. A record that is gone falls back to row 0, since
// std::max(0, -1) is 0.
void ClientsView::returnToRow(const std::optional<QString>& id) {
    QTableView* view = m_table->view();
    if (!m_host.mounted() || !isVisible() || m_model->rowCount() == 0) {
        return;
    }
    view->setCurrentIndex(view->model()->index(std::max(0, rowOfRecord(id)), 0));
    view->setFocus(Qt::OtherFocusReason);
    // The closed dialog held the activation, and its window's end may still be on its way to
    // take it from this one: without it back the keys would go nowhere.
    if (QApplication::activeModalWidget() == nullptr) {
        view->activateWindow();
    }
}

// The row is checked again because the model may have changed since the click. The id is read now,
// so an edit returns to the same record, and a removal returns to row 0.
QCoro::Task<> ClientsView::runRowAction(QString action, int row) {
    if (row < 0 || row >= m_model->rowCount() || !m_host.mounted()) {
        co_return;
    }
    co_await thenBackToList(clientRecordId(m_model->record(row)),
                            [this, action, row] { return performRowAction(action, row); });
}

QCoro::Task<> ClientsView::performRowAction(QString action, int row) {
    // Copies: the rows may be replaced, and this screen closed, while a dialog is open.
    const Json record = m_model->record(row);
    const QString route = m_model->route();
    ScreenHostRef host = m_host;
    ClientActions* actions = m_actions;
    const bool individuals = route == QStringLiteral("clients");
    // The details title names the category word on routes other than individuals.
    if (action == QStringLiteral("details")) {
        co_await host->details(record, individuals ? QStringLiteral("Resumo do cliente")
                                                   : QStringLiteral("Resumo de ") +
                                                         clientCategoryWord(route));
    } else if (action == QStringLiteral("edit")) {
        if (individuals) {
            co_await actions->editClient(record);
        } else if (route == QStringLiteral("businesses")) {
            co_await actions->editBusiness(record);
        } else {
            co_await actions->editCoSigner(record);
        }
    } else if (action == QStringLiteral("kyc") && individuals) {
        co_await actions->kyc(record);
    } else if (action == QStringLiteral("remove")) {
        // Individuals are removed as the "clients" resource, and other records under their own
        // route.
        co_await removeClientRecord(record, individuals ? QStringLiteral("clients") : route);
    }
}

// Individuals are archived; any other resource is deleted. For "businesses" the dialog reads
// "Remover registo?" with a "Remover" button, and for "clients" it reads "Arquivar cliente?" with
// "Arquivar".
QCoro::Task<> ClientsView::removeClientRecord(Json row, QString resource) {
    if (!m_host.mounted()) {
        co_return;
    }
    QPointer<ClientsView> self(this);
    ScreenHostRef host = m_host;
    const QString name = clientRecordName(row);
    const bool archive = resource == QStringLiteral("clients");
    ConfirmOptions options;
    options.destructive = true;
    QString title = QStringLiteral("Remover registo?");
    QString message = QStringLiteral("Esta acção irá remover “%1”. Deseja continuar?").arg(name);
    QString confirm = QStringLiteral("Remover");
    if (archive) {
        title = QStringLiteral("Arquivar cliente?");
        message = QStringLiteral("“%1” deixará de aparecer entre os clientes activos. O histórico "
                                 "financeiro será preservado.")
                      .arg(name);
        confirm = QStringLiteral("Arquivar");
    }
    const bool confirmed =
        co_await showAppleConfirm(DialogContext(this), title, message, confirm, options);
    // Everything is checked after the dialog: a refusal, a row without id, a deleted screen or an
    // unmounted shell ends here, and nothing is sent.
    const std::optional<QString> id = clientRecordId(row);
    if (!confirmed || !id || !self || !host.mounted()) {
        co_return;
    }
    if (!archive) {
        WriteRequest removal = ClientCommands::recordRemoval(resource, *id);
        co_await host->mutate(std::move(removal.method), std::move(removal.path),
                              std::move(removal.body));
        co_return;
    }
    // The list row may be stale or partial; an archive replaces the whole record, so it starts
    // from the record as the back end keeps it now. Nothing is sent while another write runs.
    if (host->busy()) {
        co_return;
    }
    std::optional<Json> record;
    std::optional<QString> failure;
    // A failed fetch becomes a message shown under "Cliente não arquivado", and no archive is
    // sent.
    try {
        ClientCommands commands(host->api());
        record = co_await commands.client(*id);
    } catch (const std::exception& error) {
        failure = feedbackMessage(error);
    }
    // Checked again because the screen or the shell may have gone while the fetch was awaited.
    if (!host.mounted() || !self) {
        co_return;
    }
    if (failure) {
        co_await host->feedback(*failure, false, QStringLiteral("Cliente não arquivado"));
        co_return;
    }
    // The archive is built from the freshly fetched record, not from the list row.
    WriteRequest archiving = ClientCommands::clientArchive(*id, *record);
    co_await host->mutate(std::move(archiving.method), std::move(archiving.path),
                          std::move(archiving.body));
}
