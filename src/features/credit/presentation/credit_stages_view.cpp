/*
 * The credit stage screen holds a header, four metric tiles, a detail panel and two list cards,
 * requests and loans; only the card for the current stage key is visible. CreditStagesController
 * holds the data. The view pushes query, filter, selection and stage changes into it and redraws
 * everything in sync each time the controller signals changed. Create requests, row actions and
 * reports leave as signals for the route code to carry out. resizeEvent reflows the tiles, the
 * card controls and the detail panel's position at fixed widths, and the destructor disposes the
 * controller before deleting the cards.
 */
#include "features/credit/presentation/credit_stages_view.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "core/async/detached.h"
#include "core/domain/figures.h"
#include "kit/app_dropdown.h"
#include "kit/data_table.h"
#include "kit/elided_label.h"
#include "kit/icon_view.h"
#include "kit/kit_text.h"
#include "kit/list_screen_frame.h"
#include "kit/metric_tile.h"
#include "kit/responsive_header.h"
#include "features/credit/domain/credit_stage.h"
#include "features/credit/domain/stage_actions_rules.h"
#include "features/credit/presentation/credit_case_table_model.h"
#include "features/credit/presentation/credit_detail_panel.h"
#include "features/credit/presentation/credit_stage_texts.h"

#include <QAction>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace {

// A stage with this key shows the loan card and lets the detail panel offer the loan buttons.
// Every other key shows the request card.
const QString kLoanModule = QStringLiteral("credit-status");
// Under this width the four tiles stand two by two.
constexpr int kTilesInOneRow = 1000;
// Under this width the search field takes a line of its own above the other controls.
constexpr int kControlsInOneRow = 1000;

// The module icon on a rounded tile tinted with the module colour.
class ModuleIconTile : public QWidget {
public:
    // The tile has a fixed 52 by 52 size; its icon is a child IconView placed by buildHeader.
    explicit ModuleIconTile(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("credit-module-icon"));
        setFixedSize(52, 52);
    }
    // Changing the colour calls update so the tinted background is repainted.
    void setColor(const QColor& color) {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Only the tinted rounded background is painted here; the glyph is drawn by the child
        // IconView.
        painter.setBrush(withOpacity(m_color, activeTokens().dark ? 0.24 : 0.14));
        painter.drawPath(FluentTokens::shape(QRectF(rect()), 14));
    }

private:
    QColor m_color;
};

// The value carries alpha in its top byte, as the stage metadata colours are given.
QColor argb(quint32 value) {
    return QColor::fromRgba(value);
}

// The "kind" property set here is read by styling, just as for the detail panel's buttons.
QPushButton* button(const QString& text, const QString& name, const QString& kind) {
    auto* push = new QPushButton(text);
    push->setObjectName(name);
    push->setProperty("kind", kind);
    push->setCursor(Qt::PointingHandCursor);
    return push;
}

} // namespace

// One list card: the request list or the loan table, with its controls.
struct CreditStagesView::ListCard {
    // A true value makes this the loan card. Its count stays nullptr and its report is set; the
    // request card is the other way round, and both facts are checked before use.
    bool loans = false;
    QFrame* card = nullptr;
    QLineEdit* search = nullptr;
    AppDropdownBox* status = nullptr;
    QPushButton* clear = nullptr;
    QLabel* count = nullptr;       // requests
    QPushButton* report = nullptr; // loans
    QProgressBar* progress = nullptr;
    DataTable* table = nullptr;
    // The controls in their order; on a narrow screen the search takes a line of its own.
    QList<QWidget*> order;
    QHBoxLayout* searchRow = nullptr;
    QHBoxLayout* controlRow = nullptr;
    // The value is empty until the first arrangement. Because arrangeControls compares against it,
    // the first call always lays out the controls, whether or not the screen is narrow.
    std::optional<bool> narrow;
    // The model is parented to the card, so it is deleted with the card in the destructor.
    CreditCaseTableModel* model = nullptr;
};

CreditStagesView::CreditStagesView(const QString& stageKey, Repository& repository,
                                   const QString& role, QWidget* parent)
    : QWidget(parent), m_stageKey(stageKey), m_role(role) {
    setObjectName(QStringLiteral("credit-stages"));
    // The controller is parented to this view. The code below checks m_controller before use, as
    // in the signal lambdas.
    m_controller = new CreditStagesController(repository, stageKey, this);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(18);
    buildHeader(m_column);
    buildTiles(m_column);
    // The panel is added before the cards here, and placeDetail then moves it above or below them
    // according to the width.
    m_detail = new CreditDetailPanel();
    m_detail->hide();
    m_requests = buildCard(false);
    m_loans = buildCard(true);
    m_column->addWidget(m_detail);
    m_column->addWidget(m_requests->card);
    m_column->addWidget(m_loans->card);
    m_column->addStretch(1);

    connect(m_detail, &CreditDetailPanel::closeRequested, this, [this] {
        if (m_controller) {
            m_controller->select(std::nullopt);
        }
    });
    connect(m_detail, &CreditDetailPanel::actionRequested, this,
            [this](const QString& action) { emit actionRequested(action, m_detail->shownCase()); });

    // showStage needs both cards to exist, because it refills the active card's drop-down.
    // arrangeTiles and placeDetail set the first layout before any resize event arrives.
    showStage();
    arrangeTiles();
    placeDetail();
    // The changed connection is made before the first sync and the load. Results from the load
    // therefore reach sync, while the first sync shows the empty state right away.
    connect(m_controller, &Notifier::changed, this, &CreditStagesView::sync);
    sync();
    reload();
}

CreditStagesView::~CreditStagesView() {
    // A load still on its way applies nothing and tells nobody once the screen is gone.
    if (m_controller) {
        m_controller->dispose();
    }
    // The cards' connections refer to their ListCard: the widgets go first.
    for (ListCard* list : {m_requests, m_loans}) {
        // Each card is deleted before its ListCard, because lambdas connected to the card's
        // widgets hold the ListCard pointer.
        delete list->card;
        delete list;
    }
}

void CreditStagesView::buildHeader(QVBoxLayout* column) {
    const ThemeTokens& t = activeTokens();
    m_iconTile = new ModuleIconTile();
    auto* iconLine = new QVBoxLayout(m_iconTile);
    iconLine->setContentsMargins(0, 0, 0, 0);
    m_icon = new IconView(IconGlyph(), 26, std::nullopt);
    iconLine->addWidget(m_icon, 0, Qt::AlignCenter);

    auto* titleBlock = new QWidget();
    auto* titles = new QVBoxLayout(titleBlock);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(4);
    m_title = kitLabel(QString(), 24, QFont::DemiBold, t.ink);
    m_title->setObjectName(QStringLiteral("credit-title"));
    m_description = kitLabel(QString(), 14, QFont::Normal, t.muted);
    m_description->setObjectName(QStringLiteral("credit-description"));
    titles->addWidget(m_title);
    titles->addWidget(m_description);

    m_create = button(QString(), QStringLiteral("credit-create"), QStringLiteral("filled"));
    connect(m_create, &QPushButton::clicked, this, &CreditStagesView::createRequested);

    auto* header = new ResponsiveHeader(m_iconTile, titleBlock, {m_create}, 560);
    header->setObjectName(QStringLiteral("credit-header"));
    column->addWidget(header);
    followTheme(this, [this] {
        const ThemeTokens& tokens = activeTokens();
        setLabelColor(m_title, tokens.ink);
        setLabelColor(m_description, tokens.muted);
        m_create->setIcon(iconOf(fluentIcon(QStringLiteral("Add24Regular")), tokens.onPrimary, 18));
    });
}

// The tiles are stored in this order, and sync and the theme callback address them by index: 0
// active, 1 attention, 2 amount, 3 completion.
void CreditStagesView::buildTiles(QVBoxLayout* column) {
    struct TileSpec {
        const char* name;
        const char* label;
        const char* icon;
        std::optional<QColor> color;
    };
    // Colourless tiles take the theme's primary colour (and follow it).
    const TileSpec specs[] = {
        {"credit-tile-active", "Processos activos", "TaskListLtr24Regular", std::nullopt},
        {"credit-tile-attention", "Requer atenção", "Warning24Regular",
         activeTokens().status.warning},
        {"credit-tile-amount", "Montante em fluxo", "Money24Regular", std::nullopt},
        {"credit-tile-completion", "Conclusão", "CheckmarkCircle24Regular",
         activeTokens().status.success}};
    auto* host = new QWidget();
    host->setObjectName(QStringLiteral("credit-tiles"));
    m_tileGrid = new QGridLayout(host);
    m_tileGrid->setContentsMargins(0, 0, 0, 0);
    m_tileGrid->setSpacing(14);
    for (const TileSpec& spec : specs) {
        auto* tile = new MetricTile(QString::fromUtf8(spec.label), QStringLiteral("0"),
                                    fluentIcon(QLatin1String(spec.icon)), spec.color);
        tile->setObjectName(QLatin1String(spec.name));
        // The tiles share the width instead of keeping the kit's fixed one.
        tile->setMinimumWidth(150);
        tile->setMaximumWidth(QWIDGETSIZE_MAX);
        m_tiles.append(tile);
    }
    // "Montante em fluxo" wears the theme's secondary colour.
    followTheme(this, [this] {
        // The first IconView child is the tile's icon. This runs on each theme change, so the
        // colour follows the secondary colour of the current theme.
        if (auto* icon = m_tiles.at(2)->findChild<IconView*>()) {
            icon->setColor(activeTokens().scheme.secondary);
        }
    });
    column->addWidget(host);
}

// The ListCard is allocated here and owned by the view; the destructor deletes it after its card.
CreditStagesView::ListCard* CreditStagesView::buildCard(bool loans) {
    auto* list = new ListCard;
    list->loans = loans;
    list->card = new QFrame();
    list->card->setObjectName(loans ? QStringLiteral("credit-loans-card")
                                    : QStringLiteral("credit-requests-card"));
    list->card->setProperty("card", true);
    auto* column = new QVBoxLayout(list->card);
    column->setContentsMargins(18, 18, 18, 14);
    column->setSpacing(12);

    list->search = listSearchField(
        loans ? QStringLiteral("credit-loan-search") : QStringLiteral("credit-search"),
        loans ? QStringLiteral("Pesquisar cliente ou contrato")
              : QStringLiteral("Pesquisar cliente ou referência"),
        0);
    list->search->setMinimumWidth(200);
    auto* statusCaption =
        new QLabel(loans ? QStringLiteral("Estado do crédito") : QStringLiteral("Estado"));
    statusCaption->setObjectName(QStringLiteral("credit-status-caption"));
    list->status = new AppDropdownBox();
    list->status->setMinimumWidth(150);
    statusCaption->setBuddy(list->status);
    list->clear =
        button(loans ? QStringLiteral("Limpar") : QStringLiteral("Limpar filtros"),
               loans ? QStringLiteral("credit-loan-clear") : QStringLiteral("credit-clear"),
               QStringLiteral("outlined"));
    list->searchRow = new QHBoxLayout();
    list->searchRow->setSpacing(10);
    list->controlRow = new QHBoxLayout();
    list->controlRow->setSpacing(10);
    if (loans) {
        list->report = button(QStringLiteral("Gerar relatório"), QStringLiteral("credit-report"),
                              QStringLiteral("filled"));
        connect(list->report, &QPushButton::clicked, this, [this] {
            // Nothing is emitted for an empty visible list, so this button never asks for a report
            // over zero cases.
            if (m_controller && !m_controller->visible().isEmpty()) {
                emit reportRequested(m_controller->visible());
            }
        });
        // The loan table puts the status first, as its users filter by it most.
        list->order = {statusCaption, list->status, list->search, list->clear, list->report};
    } else {
        list->count = new QLabel();
        list->count->setObjectName(QStringLiteral("credit-count"));
        list->order = {list->search, statusCaption, list->status, list->clear, list->count};
    }
    column->addLayout(list->searchRow);
    column->addLayout(list->controlRow);
    // list->narrow is still empty, so this call always builds the wide arrangement.
    arrangeControls(list, false);

    list->progress = new QProgressBar();
    list->progress->setObjectName(QStringLiteral("credit-progress"));
    // A range of 0 to 0 makes an indeterminate busy bar; sync shows it only while the controller
    // is refreshing.
    list->progress->setRange(0, 0);
    list->progress->setTextVisible(false);
    list->progress->hide();
    column->addWidget(list->progress);

    list->model = new CreditCaseTableModel(loans ? CreditCaseTableModel::Kind::loans
                                                 : CreditCaseTableModel::Kind::requests,
                                           list->card);
    // Each table has six column widths, matching the model's six columns for its kind.
    list->table =
        listTable(list->model,
                  {.name = loans ? QStringLiteral("credit-loan-table")
                                 : QStringLiteral("credit-request-table"),
                   .widths = loans ? QList<int>{220, 150, 170, 170, 200, 150}
                                   : QList<int>{130, 220, 150, 110, 180, 180},
                   .visibleRows = 8,
                   .framed = false});
    // Columns narrower than the header's minimum section size are clamped to 60.
    QTableView* view = list->table->view();
    // The selected case is marked by the model, by its identifier: the view's own selection
    // would mark whatever row was clicked last.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->horizontalHeader()->setMinimumSectionSize(60);
    column->addWidget(list->table);

    connect(list->table, &DataTable::retryRequested, this, &CreditStagesView::reload);
    if (!loans) {
        // Loan rows are opened by their button only.
        connect(view, &QAbstractItemView::clicked, this, [this, list](const QModelIndex& index) {
            // The row's buttons do their own work.
            if (index.column() >= list->model->columnCount()) {
                return;
            }
            // The view row is mapped back to a model row. A result out of range, such as -1,
            // selects nothing.
            const int row = list->table->sourceRow(index.row());
            if (m_controller && row >= 0 && row < list->model->rowCount()) {
                m_controller->select(list->model->caseAt(row));
            }
        });
    }
    connect(list->search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_controller) {
            m_controller->setQuery(text);
        }
    });
    // Index -1 occurs when the box is cleared and is ignored. fillStatusChoices and sync also
    // block signals while they change the box.
    connect(list->status, &QComboBox::currentIndexChanged, this, [this, list](int index) {
        if (m_controller && index >= 0) {
            m_controller->setFilter(list->status->itemText(index));
        }
    });
    connect(list->clear, &QPushButton::clicked, this, &CreditStagesView::clearFilters);

    // This runs on each theme change. The row actions are rebuilt here because their icons are
    // drawn in the current ink colour.
    followTheme(list->card, [this, list, statusCaption] {
        const ThemeTokens& tokens = activeTokens();
        setLabelColor(statusCaption, tokens.muted);
        if (list->count != nullptr) {
            setLabelColor(list->count, tokens.muted);
        }
        // The row buttons carry icons in the theme's colours: place them again.
        const bool loans = list->loans;
        const QColor ink = tokens.ink2;
        const QIcon detail = iconOf(
            fluentIcon(loans ? QStringLiteral("Open24Regular") : QStringLiteral("Eye24Regular")),
            ink, 18);
        const QIcon second = iconOf(fluentIcon(loans ? QStringLiteral("DocumentPdf24Regular")
                                                     : QStringLiteral("Edit24Regular")),
                                    ink, 18);
        const QIcon more = iconOf(fluentIcon(QStringLiteral("MoreHorizontal24Regular")), ink, 18);
        // The factory is called per row and rebuilds the buttons from the model's case. A row
        // outside the model gets no buttons.
        list->table->setRowActions(
            [this, list, detail, second, more](int row) {
                QList<DataTableAction> actions;
                if (row < 0 || row >= list->model->rowCount()) {
                    return actions;
                }
                const CreditCase creditCase = list->model->caseAt(row);
                const auto select = [this, creditCase] {
                    if (m_controller) {
                        m_controller->select(creditCase);
                    }
                };
                if (list->loans) {
                    actions.append({QStringLiteral("credit-row-open"), QString(),
                                    QStringLiteral("Abrir estado do crédito"), detail, select});
                    actions.append({QStringLiteral("credit-row-report"), QString(),
                                    QStringLiteral("Gerar relatório de crédito"), second,
                                    [this, creditCase] { emit reportRequested({creditCase}); }});
                } else {
                    actions.append({QStringLiteral("credit-row-detail"), QString(),
                                    QStringLiteral("Ver detalhe"), detail, select});
                    actions.append({QStringLiteral("credit-row-edit"), QString(),
                                    QStringLiteral("Editar processo"), second, [this, creditCase] {
                                        emit actionRequested(QStringLiteral("edit"), creditCase);
                                    }});
                }
                // The "more" button appears only when the role's permissions leave at least one
                // process action for this case. openRowMenu checks the same list again before
                // showing the menu.
                if (!stageProcessActions(permissions(), creditCase).isEmpty()) {
                    const QString tip = list->loans ? QStringLiteral("Acções do crédito")
                                                    : QStringLiteral("Acções do processo");
                    actions.append({QStringLiteral("credit-row-menu"), QString(), tip, more,
                                    [this, creditCase] {
                                        openRowMenu(creditCase,
                                                    QStringLiteral("credit-row-actions"));
                                    }});
                }
                return actions;
            },
            QStringLiteral("ACÇÕES"), 3);
        // Repainting the viewport makes the rebuilt icons appear right away.
        list->table->view()->viewport()->update();
    });
    return list;
}

// Each entry becomes a menu action that emits its value together with the case, and dividers
// become separators. The menu is not modal, opens at the cursor and deletes itself when closed.
void CreditStagesView::openRowMenu(const CreditCase& creditCase, const QString& name) {
    const QList<StageActionEntry> entries = stageProcessActions(permissions(), creditCase);
    if (entries.isEmpty()) {
        return;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(name);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const StageActionEntry& entry : entries) {
        if (entry.divider) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entry.label);
        action->setObjectName(QStringLiteral("credit-menu-") + entry.value);
        connect(action, &QAction::triggered, this, [this, value = entry.value, creditCase] {
            emit actionRequested(value, creditCase);
        });
    }
    menu->popup(QCursor::pos());
}

// Everything shown in the header comes from the metadata for m_stageKey, and the status choices
// are refilled for it.
void CreditStagesView::showStage() {
    const StageMeta& meta = stageMeta(m_stageKey);
    m_title->setText(meta.title);
    m_description->setText(meta.description);
    m_create->setText(meta.actionLabel);
    m_icon->setGlyph(fluentIcon(meta.icon));
    m_icon->setColor(argb(meta.color));
    // The cast holds because buildHeader creates m_iconTile as a ModuleIconTile.
    static_cast<ModuleIconTile*>(m_iconTile)->setColor(argb(meta.color));
    fillStatusChoices();
}

// Only the active card's drop-down is refilled. Its signals are blocked so that clearing and
// refilling it does not push a filter into the controller.
void CreditStagesView::fillStatusChoices() {
    // A fresh drop-down per module: its words, starting on "Todos".
    const bool loans = m_stageKey == kLoanModule;
    ListCard* list = loans ? m_loans : m_requests;
    QStringList words{CreditStagesController::allStatuses()};
    words.append(m_controller->filterWords());
    list->status->blockSignals(true);
    list->status->clear();
    list->status->addItems(words);
    list->status->setCurrentIndex(0);
    list->status->setObjectName(QStringLiteral("status-") + m_stageKey);
    list->status->blockSignals(false);
}

CreditStagesView::ListCard* CreditStagesView::activeCard() const {
    return m_stageKey == kLoanModule ? m_loans : m_requests;
}

// Filters are cleared before the controller changes stage, so the old query does not carry over.
// showStage runs after changeStage, so filterWords belong to the new stage. No load is started
// here.
void CreditStagesView::setStageKey(const QString& stageKey) {
    if (stageKey == m_stageKey) {
        return;
    }
    m_stageKey = stageKey;
    clearFilters();
    m_controller->changeStage(stageKey);
    showStage();
    sync();
}

// Both models are emptied, and sync then refills the active card and the detail panel with the new
// role's permissions. The other card stays empty until a later sync while it is active.
void CreditStagesView::setRole(const QString& role) {
    if (role == m_role) {
        return;
    }
    m_role = role;
    // The row menus and the panel's buttons depend on the role.
    for (ListCard* list : {m_requests, m_loans}) {
        list->model->setCases({});
    }
    sync();
}

void CreditStagesView::reload() {
    if (m_controller) {
        // The load runs through detached. Its results arrive through the controller's changed
        // signal, which calls sync.
        detached(m_controller->load(), QStringLiteral("credit stages load"));
    }
}

// The signal blockers stop the widget resets from calling setQuery and setFilter one by one. The
// controller is then cleared once, after both cards are reset.
void CreditStagesView::clearFilters() {
    for (ListCard* list : {m_requests, m_loans}) {
        const QSignalBlocker searchBlocker(list->search);
        const QSignalBlocker statusBlocker(list->status);
        list->search->clear();
        list->status->setCurrentIndex(0);
    }
    if (m_controller) {
        m_controller->clearFilters();
    }
}

void CreditStagesView::updateLines() {
    // The texts come from the raw rows: worked out once per load, not per keystroke.
    const QList<CreditCase>& cases = m_controller->cases();
    // The stored copy shares its data with the controller's list until the controller replaces
    // that list. Shared data therefore means the same load, and typing or filtering reuses the
    // lines already worked out.
    if (m_linesOf.isSharedWith(cases)) {
        return;
    }
    m_linesOf = cases;
    m_lines.clear();
    const QHash<QString, Json>& rows = m_controller->caseRows();
    for (const CreditCase& creditCase : cases) {
        // Cases without an identifier get no entry, and sync shows "—" for them.
        if (!creditCase.id.isEmpty()) {
            m_lines.insert(creditCase.id, loanLineText(rows.value(creditCase.id)));
        }
    }
}

// Redraws the whole screen from the controller: tiles, the visible card, table rows, selection,
// count or report button, the table state, the busy bar, the drop-down and the detail panel.
void CreditStagesView::sync() {
    if (!m_controller) {
        return;
    }
    const CreditStagesController& c = *m_controller;
    const StageIndicators tiles = c.indicators();
    m_tiles.at(0)->setValue(QString::number(tiles.activeCount));
    m_tiles.at(1)->setValue(QString::number(tiles.attentionCount));
    m_tiles.at(2)->setValue(moneyFigure(tiles.amountInFlowCents));
    // The completion figure is written as a whole number followed by "%".
    m_tiles.at(3)->setValue(QString::number(tiles.completionPercent) +
                                        QStringLiteral("%"));

    ListCard* list = activeCard();
    m_requests->card->setVisible(list == m_requests);
    m_loans->card->setVisible(list == m_loans);
    const QList<CreditCase>& visible = c.visible();
    if (list->loans) {
        updateLines();
        QStringList lines;
        lines.reserve(visible.size());
        for (const CreditCase& creditCase : visible) {
            lines.append(m_lines.value(creditCase.id, QStringLiteral("—")));
        }
        list->model->setCases(visible, lines);
    } else {
        list->model->setCases(visible);
    }
    // The selection is marked by the model, because the view's own selection mode is turned off.
    list->model->setSelected(c.selected());

    if (list->loans) {
        list->report->setEnabled(!visible.isEmpty());
    } else {
        list->count->setText(recordCountText(visible.size()));
    }
    list->table->setState(tableStateOf(
        c, list->loans
               ? ListStateTexts{.loading = QStringLiteral("A carregar o estado dos créditos…"),
                                .empty = QStringLiteral("Nenhum crédito corresponde aos filtros.")}
               : ListStateTexts{.loading = QStringLiteral("A carregar processos de crédito…"),
                                .empty =
                                    QStringLiteral("Nenhum processo corresponde aos filtros.")}));
    list->progress->setVisible(c.refreshing());

    // findText gives -1 when the controller's filter is not among the words, and index 0 is used
    // then. The box is changed only when it differs, with signals blocked so it does not call
    // setFilter again.
    const int wordIndex = list->status->findText(c.filter());
    if (list->status->currentIndex() != std::max(0, wordIndex)) {
        const QSignalBlocker blocker(list->status);
        list->status->setCurrentIndex(std::max(0, wordIndex));
    }

    // The panel follows the controller's selection and gets the loan buttons only on the
    // credit-status stage.
    if (c.selected()) {
        m_detail->setCase(*c.selected(), permissions(), m_stageKey == kLoanModule);
        m_detail->show();
    } else {
        m_detail->hide();
    }
}

// On wide screens the panel goes just before the requests card, otherwise just after the loans
// card. The method returns early only when the position is already right and the panel is in the
// column.
void CreditStagesView::placeDetail() {
    const bool above = width() >= kWideLayout;
    if (above == m_detailAbove && m_column->indexOf(m_detail) >= 0) {
        return;
    }
    m_detailAbove = above;
    // The panel is removed first, so the indices of the cards are computed without it.
    m_column->removeWidget(m_detail);
    const int at =
        above ? m_column->indexOf(m_requests->card) : m_column->indexOf(m_loans->card) + 1;
    m_column->insertWidget(at, m_detail);
}

// Tile i goes to row i / columns and column i % columns. With 2 columns, tile 3 lands at row 1,
// column 1, making two rows of two. Stretch on columns 2 and 3 is set to zero in that case so the
// empty columns take no width.
void CreditStagesView::arrangeTiles() {
    const int columns = width() >= kTilesInOneRow ? 4 : 2;
    if (columns == m_tileColumns) {
        return;
    }
    m_tileColumns = columns;
    for (MetricTile* tile : std::as_const(m_tiles)) {
        m_tileGrid->removeWidget(tile);
    }
    for (int i = 0; i < m_tiles.size(); ++i) {
        m_tileGrid->addWidget(m_tiles.at(i), i / columns, i % columns);
    }
    for (int c = 0; c < 4; ++c) {
        m_tileGrid->setColumnStretch(c, c < columns ? 1 : 0);
    }
}

// takeAt and delete remove only the layout items and leave the widgets alone. The widgets are then
// added again in list->order, and only the search field gets stretch.
void CreditStagesView::arrangeControls(ListCard* list, bool narrow) {
    if (list->narrow == narrow) {
        return;
    }
    list->narrow = narrow;
    for (QHBoxLayout* row : {list->searchRow, list->controlRow}) {
        while (QLayoutItem* item = row->takeAt(0)) {
            delete item;
        }
    }
    for (QWidget* control : std::as_const(list->order)) {
        if (control == list->search) {
            (narrow ? list->searchRow : list->controlRow)->addWidget(control, 1);
        } else {
            list->controlRow->addWidget(control);
        }
    }
    // On narrow screens the search field has its own row, and the stretch keeps the other controls
    // to the left.
    if (narrow) {
        list->controlRow->addStretch(1);
    }
}

// Both cards are arranged, the hidden one too, so switching stage shows a card already laid out
// for the current width.
void CreditStagesView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (ListCard* list : {m_requests, m_loans}) {
        arrangeControls(list, width() < kControlsInOneRow);
    }
    arrangeTiles();
    placeDetail();
}
