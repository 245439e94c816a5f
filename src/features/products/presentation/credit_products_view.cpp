/*
 * Shows the credit products as a filtered, sortable table and runs each product's commands from
 * its row. The controller bound in the constructor owns the product list. Whenever the controller
 * notifies, applyState copies its products into the record model in the same order, rebuilds the
 * shared code-to-name map of credit types, and updates the progress bar and table state. Search
 * text goes through the folded filter proxy, the status dropdown sets m_statusFilter for the
 * proxy's row test, and the sort button flips the name order. Details, edit and toggle run as
 * detached coroutines that check the host and the view again after their awaits. While a status
 * write runs, toggle records the product in m_writing so its row shows a busy action.
 */
#include "features/products/presentation/credit_products_view.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "core/domain/failures.h"
#include "kit/app_dropdown.h"
#include "kit/apple_alert.h"
#include "kit/data_table.h"
#include "kit/folded_filter_proxy.h"
#include "kit/list_screen_frame.h"
#include "kit/operation_feedback.h"
#include "kit/premium_dialog.h"
#include "kit/record_table_model.h"
#include "kit/status_pill.h"
#include "kit/thin_progress.h"
#include "features/products/application/credit_product_commands.h"
#include "features/products/domain/product_texts.h"
#include "features/products/presentation/credit_product_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Shown labels, paired by index with kStatusValues: dropdown entry i carries value i, so the two
// lists must keep the same length and order.
const QStringList kStatusLabels{QStringLiteral("Todos"), QStringLiteral("Activos"),
                                QStringLiteral("Rascunhos"), QStringLiteral("Inactivos")};
const QStringList kStatusValues{QStringLiteral("Todos"), QStringLiteral("Activo"),
                                QStringLiteral("Rascunho"), QStringLiteral("Inactivo")};

// Builds an unparented push button with its object name and "kind" dynamic property; it has no
// parent until a layout or the frame takes it.
QPushButton* button(const QString& text, const QString& name, const QString& kind) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setProperty("kind", kind);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The names of the credit types by code (the first type with a code names it), shared by the
// screen and the cells that show them.
using TypeNames = QHash<QString, QString>;

// Falls back to the code itself, so a product whose type code matches no credit type, say "XYZ",
// shows "XYZ" in the cell, the search text and the details.
QString typeName(const TypeNames& names, const QString& code) {
    return names.value(code, code);
}

// Builds the seven table columns; each reader parses the row JSON into a CreditProduct on every
// call. The type column holds the shared map rather than a copy, which is why applyState replaces
// the map's contents in place instead of swapping the pointer.
QList<RecordColumn> productColumns(std::shared_ptr<const TypeNames> types) {
    const auto product = [](const Json& row) { return CreditProduct::reading(row); };
    QList<RecordColumn> columns;
    // Besides its key, header and text reader, the name column supplies a second reader that gives
    // the product's code.
    columns.append({QStringLiteral("name"),
                    QStringLiteral("PRODUTO"),
                    [product](const Json& r) { return product(r).name(); },
                    {},
                    false,
                    [product](const Json& r) { return product(r).code(); }});
    columns.append({QStringLiteral("product_type"),
                    QStringLiteral("TIPO"),
                    [types](const Json& r) {
                        return typeName(*types, CreditProduct::reading(r).typeCode());
                    },
                    {},
                    false,
                    {}});
    columns.append({QStringLiteral("status"),
                    QStringLiteral("ESTADO"),
                    [product](const Json& r) { return product(r).status(); },
                    [product](const Json& r) -> std::optional<QColor> {
                        // Only the status column colours its text, through productStatusColor;
                        // every other column passes an empty colour reader.
                        return productStatusColor(product(r).status());
                    },
                    false,
                    {}});
    columns.append({QStringLiteral("limits"),
                    QStringLiteral("LIMITES"),
                    [product](const Json& r) { return productLimits(product(r)); },
                    {},
                    false,
                    {}});
    columns.append({QStringLiteral("rate"),
                    QStringLiteral("JUROS"),
                    [product](const Json& r) { return product(r).rate(); },
                    {},
                    false,
                    {}});
    columns.append({QStringLiteral("term"),
                    QStringLiteral("PRAZO"),
                    [product](const Json& r) { return product(r).term(); },
                    {},
                    false,
                    {}});
    columns.append({QStringLiteral("payment_frequency"),
                    QStringLiteral("PAGAMENTO"),
                    [product](const Json& r) { return product(r).frequency(); },
                    {},
                    false,
                    {}});
    return columns;
}

// The product object inside a write's reply: its "data" member when that is an object, else the
// reply itself; none when the reply is no object.
std::optional<Json> responseProduct(const Json& reply) {
    // A reply {"data": {"id": 5, "version": 3}} yields the inner object, {"id": 5} yields itself,
    // and an array or null yields none, in which case toggle merges nothing.
    if (!reply.is_object()) {
        return std::nullopt;
    }
    const Json& data = member(reply, "data");
    return data.is_object() ? data : reply;
}

} // namespace

CreditProductsView::CreditProductsView(ScreenHost& host, QWidget* parent)
    : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("products-page"));
    // The frame lays the page out inside this widget; column() is the vertical layout that the
    // progress bar and the final stretch are added to below.
    ListScreenFrame frame(this, 16);
    QVBoxLayout* column = frame.column();

    m_new = button(QStringLiteral("Novo produto"), QStringLiteral("products-new"),
                   QStringLiteral("filled"));
    frame.addHeader(fluentIcon(QStringLiteral("Box24Regular")),
                    QStringLiteral("Produtos de crédito"),
                    QStringLiteral("Configure ofertas, limites, juros e regras de elegibilidade."),
                    std::nullopt, {m_new});

    m_status = new AppDropdownBox();
    m_status->setObjectName(QStringLiteral("products-status"));
    m_status->setToolTip(QStringLiteral("Estado"));
    for (int i = 0; i < kStatusLabels.size(); ++i) {
        m_status->addItem(kStatusLabels[i], kStatusValues[i]);
    }
    m_status->setFixedWidth(170);
    m_sort = button(QStringLiteral("Ordenar"), QStringLiteral("products-sort"),
                    QStringLiteral("outlined"));
    followTheme(m_sort, [this] {
        m_sort->setIcon(
            iconOf(fluentIcon(QStringLiteral("ArrowSort24Regular")), activeTokens().ink, 18));
    });
    m_search =
        frame.addSearchRow({.name = QStringLiteral("products-search"),
                            .placeholder = QStringLiteral("Pesquisar produto, código ou tipo"),
                            .width = 300,
                            .rowName = QStringLiteral("products-filters"),
                            .filters = {m_status, m_sort},
                            .alignment = Qt::AlignLeft});

    m_refreshing = thinProgressBar(QStringLiteral("products-refreshing"));
    column->addWidget(m_refreshing);

    // m_typeNames already exists from its member initializer, so the columns and the search text
    // below capture the same map that applyState fills later.
    m_model = new RecordTableModel(productColumns(m_typeNames), this);
    // The searchable text joins name, code, type name and description with spaces, so typing a
    // type's display name finds its products, not only typing its code.
    m_model->setSearchText([types = m_typeNames](const Json& row) {
        const CreditProduct product = CreditProduct::reading(row);
        return product.name() + QLatin1Char(' ') + product.code() + QLatin1Char(' ') +
               typeName(*types, product.typeCode()) + QLatin1Char(' ') + product.description();
    });
    m_filter = new FoldedFilterProxy(this);
    m_filter->setSourceModel(m_model);
    m_filter->setSearchRole(RecordTableModel::SearchRole);
    m_filter->setRowTest([this](int row) {
        return m_statusFilter == QLatin1String("Todos") ||
               CreditProduct::reading(m_model->recordAt(row)).status() == m_statusFilter;
    });
    // Seven widths, one per column from productColumns in order; passing the proxy makes the table
    // show the filtered, sorted rows.
    m_table = frame.addTable(m_model,
                             {.name = QStringLiteral("products-table"),
                              .widths = {220, 130, 120, 210, 200, 110, 110},
                              .rowHeight = 60,
                              .visibleRows = 10,
                              .cellInset = 6,
                              .framed = true},
                             m_filter);
    m_table->setRowActions(
        [this](int row) {
            QList<DataTableAction> actions;
            // A row index outside the controller's product list gets no actions rather than an
            // out-of-range access.
            if (row < 0 || row >= m_controller->products().size()) {
                return actions;
            }
            const CreditProduct product = m_controller->products().at(row);
            const ThemeTokens& t = activeTokens();
            // While this product's write is in flight, view is disabled and the toggle is replaced
            // by a disabled busy entry; edit and simulate also need an active product.
            const bool writing = beingWritten(product);
            const bool active = product.statusValue() == QLatin1String("active");
            const auto action = [](const char* name, const QString& tip, const char* icon,
                                   const QColor& color, bool enabled, std::function<void()> run) {
                return iconAction(QString::fromUtf8(name), tip, QString::fromUtf8(icon), color,
                                  enabled, std::move(run));
            };
            // Each action captures a QPointer and a copy of the product, so a click after the view
            // is gone does nothing, and the action keeps acting on the product it was built for.
            QPointer<CreditProductsView> self(this);
            actions.append(action("product-view", QStringLiteral("Ver produto"), "Eye24Regular",
                                  t.primary, !writing, [self, product] {
                                      if (self) {
                                          detached(self->showDetails(product),
                                                   QStringLiteral("product details"));
                                      }
                                  }));
            actions.append(action("product-edit", QStringLiteral("Editar"), "Edit24Regular",
                                  t.primary, active && !writing, [self, product] {
                                      if (self) {
                                          detached(self->edit(product),
                                                   QStringLiteral("product form"));
                                      }
                                  }));
            actions.append(action("product-simulate", QStringLiteral("Simular"),
                                  "Calculator24Regular", t.primary, active && !writing,
                                  [self, product] {
                                      if (self) {
                                          self->simulate(product);
                                      }
                                  }));
            if (writing) {
                actions.append(action("product-status-busy", QStringLiteral("A actualizar…"),
                                      "HourglassHalf24Regular", t.muted, false, {}));
            } else {
                // Red "Desactivar" for an active product, green "Activar" for any other status,
                // drafts included.
                actions.append(action("product-toggle",
                                      active ? QStringLiteral("Desactivar produto")
                                             : QStringLiteral("Activar produto"),
                                      "Power24Regular", active ? t.scheme.error : t.status.success,
                                      true, [self, product] {
                                          if (self) {
                                              detached(self->toggle(product),
                                                       QStringLiteral("product status"));
                                          }
                                      }));
            }
            return actions;
        },
        QStringLiteral("ACÇÕES"), 4);
    column->addStretch(1);

    frame.searchFilters(m_filter);
    connect(m_status, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_statusFilter = index < 0 ? QStringLiteral("Todos") : kStatusValues.value(index);
        m_filter->refilterRows();
    });
    connect(m_sort, &QPushButton::clicked, this, [this] {
        // Each click flips the direction, so the first click after construction sorts names
        // descending.
        m_ascending = !m_ascending;
        sortByName();
    });
    connect(m_new, &QPushButton::clicked, this,
            [this] { detached(edit(std::nullopt), QStringLiteral("product form")); });
    connect(m_table, &DataTable::retryRequested, this,
            [this] { detached(load(), QStringLiteral("products retry")); });
    connect(m_table, &DataTable::rowActivated, this, [this](int row) {
        if (row >= 0 && row < m_controller->products().size()) {
            detached(showDetails(m_controller->products().at(row)),
                     QStringLiteral("product details"));
        }
    });

    // The binding calls applyState on each controller notification; the controller is handed over
    // as a unique_ptr, and the view keeps only the raw pointer that comes back.
    m_binding = std::make_unique<ControllerBinding>(this, [this] { applyState(); });
    m_controller =
        m_binding->bindController(std::make_unique<CreditProductsController>(host.api()));
    // Sorting is set before any rows arrive, and applyState runs once so the table takes the
    // controller's initial state before load() starts.
    sortByName();
    applyState();
    detached(load(), QStringLiteral("products load"));
}

CreditProductsView::~CreditProductsView() {
    // Disposed in the destructor body, while the model, table and other children that the
    // applyState callback touches still exist.
    m_binding->dispose();
}

QCoro::Task<> CreditProductsView::load() {
    co_await m_controller->load();
}

void CreditProductsView::sortByName() {
    m_filter->sort(0, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool CreditProductsView::beingWritten(const CreditProduct& product) const {
    // Compares id text forms, so a product matches m_writing by id alone; with no write in flight,
    // no product matches.
    return m_writing && *m_writing == textForm(member(product.json(), "id"));
}

QString CreditProductsView::typeLabel(const QString& code) const {
    return typeName(*m_typeNames, code);
}

void CreditProductsView::applyState() {
    const CreditProductsController& c = *m_controller;
    // The type names the cells read: when they change, the rows already shown are told, so that
    // their cells and search texts read the new names.
    TypeNames names;
    // Only the first type with a given code names it; later types repeating that code are skipped.
    for (const CreditType& type : c.creditTypes()) {
        if (!names.contains(type.code)) {
            names.insert(type.code, type.name);
        }
    }
    // Both tests come before the map is replaced: renamed compares against the old names, and
    // shown counts rows that were built while those names held.
    const bool renamed = names != *m_typeNames;
    const bool shown = m_model->rowCount() > 0;
    *m_typeNames = std::move(names);
    QList<Json> rows;
    rows.reserve(c.products().size());
    for (const CreditProduct& product : c.products()) {
        rows.append(product.json());
    }
    // Rows are copied in the controller's order, which productAt relies on when it indexes
    // products() with a model row.
    m_model->setRows(std::move(rows));
    // refreshCells runs only when names changed and the model held rows before this call; a first
    // fill or unchanged names skip it.
    if (renamed && shown) {
        m_model->refreshCells();
    }
    m_refreshing->setVisible(c.refreshing());
    m_table->setState(
        tableStateOf(c, {.loading = QStringLiteral("A carregar produtos de crédito…"),
                         .empty = QStringLiteral("Nenhum produto de crédito encontrado.")}));
    // The viewport is repainted explicitly, so action icons that depend on m_writing rather than
    // on row data are redrawn too.
    m_table->view()->viewport()->update();
}

QStringList CreditProductsView::visibleNames() const {
    QStringList names;
    // Reads the proxy, so the names come out filtered and sorted exactly as the table shows them.
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        names.append(m_filter->index(row, 0).data().toString());
    }
    return names;
}

CreditProduct CreditProductsView::productAt(int viewRow) const {
    // sourceRow maps a visible row through the filter and sort to the model row, which equals the
    // index in products() because applyState copies them in order.
    return m_controller->products().at(m_table->sourceRow(viewRow));
}

void CreditProductsView::simulate(const CreditProduct& product) {
    // Without a callback from setSimulate, the command does nothing.
    if (m_simulate) {
        m_simulate(textForm(member(product.json(), "id")));
    }
}

QCoro::Task<> CreditProductsView::showDetails(CreditProduct product) {
    // Nothing is shown once the host is no longer mounted.
    if (!m_host.mounted()) {
        co_return;
    }
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* pillRow = new QHBoxLayout();
    pillRow->addWidget(new StatusPill(product.status(), productStatusColor(product.status())));
    pillRow->addStretch(1);
    column->addLayout(pillRow);
    column->addWidget(new DetailFields({
        {QStringLiteral("Tipo de crédito"), typeLabel(product.typeCode())},
        {QStringLiteral("Moeda"), product.currency()},
        {QStringLiteral("Limites"), productLimitsInUnits(product)},
        {QStringLiteral("Taxa"), product.rate()},
        {QStringLiteral("Prazo"), product.term()},
        {QStringLiteral("Frequência"), product.frequency()},
        {QStringLiteral("Mora"), product.lateInterest()},
    }));
    auto* simulate = button(QStringLiteral("Simular"), QStringLiteral("product-details-simulate"),
                            QStringLiteral("outlined"));
    auto* close = button(QStringLiteral("Fechar"), QStringLiteral("product-details-close"),
                         QStringLiteral("filled"));
    auto* dialog = new PremiumDialog(m_host->context(), product.name(), body, {simulate, close},
                                     QStringLiteral("Produto de crédito · ") + product.code(),
                                     fluentIcon(QStringLiteral("Box24Regular")), 760);
    dialog->setObjectName(QStringLiteral("product-details"));
    // "Fechar" closes with an empty value and "Simular" with "simulate"; any other result from
    // showPremiumDialog is ignored below.
    connect(close, &QPushButton::clicked, dialog, [dialog] { dialog->closeWith(QVariant()); });
    connect(simulate, &QPushButton::clicked, dialog,
            [dialog] { dialog->closeWith(QStringLiteral("simulate")); });
    QPointer<CreditProductsView> self(this);
    // The view may be destroyed while the dialog is open, so the QPointer is checked before
    // simulate runs.
    const QVariant choice = co_await showPremiumDialog(dialog);
    if (self && choice.toString() == QLatin1String("simulate")) {
        self->simulate(product);
    }
}

QCoro::Task<> CreditProductsView::toggle(CreditProduct product) {
    if (!m_host.mounted()) {
        co_return;
    }
    QPointer<CreditProductsView> self(this);
    const DialogContext context(m_host->context());
    // Any status other than "active", drafts included, is activated; only an active product is
    // deactivated, and only that confirm is marked destructive.
    const bool activate = product.statusValue() != QLatin1String("active");
    const QString verb = activate ? QStringLiteral("Activar") : QStringLiteral("Desactivar");
    const QString message =
        QStringLiteral("O produto “") + product.name() +
        (activate ? QStringLiteral("” voltará a estar disponível.")
                  : QStringLiteral("” deixará de estar disponível para novas operações."));
    ConfirmOptions options;
    options.destructive = !activate;
    const bool confirmed = co_await showAppleConfirm(
        context, verb + QStringLiteral(" produto de crédito?"), message, verb, options);
    // The confirm was awaited, so the view and host are checked again before any write.
    if (!confirmed || !self || !m_host.mounted()) {
        co_return;
    }
    const QString id = textForm(member(product.json(), "id"));
    // Marking the id and applying state disables this row's view, edit and simulate and shows the
    // busy entry for as long as the write runs.
    m_writing = id;
    applyState();

    std::optional<QString> failure;
    Json reply;
    try {
        bool conflict = false;
        try {
            reply = co_await CreditProductCommands(m_host->api()).setActive(product, activate);
        } catch (const ApiFailure& refused) {
            // Only a 409 is handled here; any other ApiFailure is rethrown to the outer catch and
            // becomes the failure message.
            if (refused.status() != 409) {
                throw;
            }
            conflict = true;
        }
        // The product changed elsewhere: once more at the version the back end holds now.
        if (conflict && self && m_host.mounted()) {
            // The product is re-read before the single retry. A second 409 is not caught inside,
            // so it ends as a failure. If the view or host goes away between steps, reply stays
            // empty and the mounted check below ends the task.
            co_await CreditProductCommands(m_host->api()).refresh(product);
            if (self && m_host.mounted()) {
                reply = co_await CreditProductCommands(m_host->api()).setActive(product, activate);
            }
        }
    } catch (...) {
        // Every exception, the retry's included, becomes a readable message through
        // feedbackMessage.
        failure = feedbackMessage(std::current_exception());
    }
    if (!self || !m_host.mounted()) {
        co_return;
    }
    FeedbackOptions feedback;
    QString text;
    if (!failure) {
        // row refers into this coroutine's own copy of the product, so the merge below edits that
        // copy's JSON.
        Json& row = product.json();
        bool versioned = false;
        // Every top-level field of the reply's product overwrites the row's. Status and active are
        // then forced to the requested value, whatever the reply held.
        if (const std::optional<Json> merged = responseProduct(reply)) {
            for (const auto& [key, value] : merged->items()) {
                row[key] = value;
            }
            versioned = !member(*merged, "version").is_null();
        }
        // Read after the merge, so a reply without a version still shows the old one here: version
        // 7 becomes 8. A reply with a non-null version keeps that value untouched.
        const qint64 before = product.version();
        row["status"] = activate ? "active" : "inactive";
        row["active"] = activate;
        if (!versioned) {
            row["version"] = before + 1;
        }
        // Another product's toggle may have set m_writing meanwhile, so only this write's own mark
        // is cleared.
        if (m_writing == id) {
            m_writing.reset();
        }
        applyState();
        feedback.success = true;
        feedback.title =
            activate ? QStringLiteral("Produto activado") : QStringLiteral("Produto desactivado");
        text = activate ? QStringLiteral("O produto de crédito foi activado com sucesso.")
                        : QStringLiteral("O produto de crédito foi desactivado com sucesso.");
    } else {
        if (m_writing == id) {
            m_writing.reset();
        }
        applyState();
        feedback.success = false;
        feedback.title = QStringLiteral("Estado não actualizado");
        text = *failure;
    }
    // Feedback goes through the dialog context captured before the write, not through m_host
    // again.
    co_await showFeedbackDialog(context, text, feedback);
}

namespace {

// Takes a QPointer so the form's reload callback does nothing once the view is gone.
QCoro::Task<> reloadView(QPointer<CreditProductsView> view) {
    if (view) {
        co_await view->load();
    }
}

} // namespace

QCoro::Task<> CreditProductsView::edit(std::optional<CreditProduct> product) {
    if (!m_host.mounted()) {
        co_return;
    }
    const QPointer<CreditProductsView> self(this);
    // An empty optional opens the form for a new product; the controller goes as a QPointer, and
    // the reload callback reloads the list through the guarded view.
    co_await openCreditProductForm(DialogContext(m_host->context()),
                                   QPointer<CreditProductsController>(m_controller), &m_host->api(),
                                   std::move(product), [self] { return reloadView(self); });
}
