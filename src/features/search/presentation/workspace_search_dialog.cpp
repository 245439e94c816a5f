/*
 * Builds the modal workspace search: a field, scope chips ("Áreas" then each searchable section),
 * a stacked body with spinner, message and result-list pages, and a footer. Each edit or scope
 * change goes through refresh, which starts a new generation, drops old results and, for a
 * back-end scope with text, restarts the debounce timer. Its timeout runs search as a detached
 * coroutine whose reply is kept only while the generation matches and the dialog is open. render
 * turns that state into one body page plus the rows that SearchRowDelegate paints. A tap or Enter
 * stores the target and accepts.
 */
#include "features/search/presentation/workspace_search_dialog.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/theme_follow.h"
#include "theme/widgets/tolvenar_progress_indicator.h"
#include "core/async/detached.h"
#include "kit/dialog_panel.h"
#include "kit/failure_notice.h"
#include "kit/kit_text.h"
#include "features/search/application/workspace_search.h"

#include <QAbstractListModel>
#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each call resolves the brand font family again instead of caching a QFont, so text built after a
// brand change uses the current family.
QFont textFont(double pixelSize, int weight, std::optional<double> spacing = std::nullopt) {
    return brandFont(resolveFontFamily(brandVisuals().value()->fontFamily), pixelSize, weight,
                     spacing);
}

const QString kSearchFailed = QStringLiteral("Não foi possível pesquisar. Tente novamente.");

} // namespace

// Sections flagged `secondFont` take their code point from the regular icon font; all others go
// through mdl2Icon.
IconGlyph sectionIcon(const WorkspaceSection& section) {
    if (section.secondFont) {
        return IconGlyph{char32_t(section.icon), IconFont::Regular};
    }
    return mdl2Icon(char32_t(section.icon));
}

// One row of the body: a caption, an area or a back-end result.
struct SearchRow {
    // A caption is a heading row with no icon or target. It is drawn shorter, has no item flags,
    // and is skipped by the highlight walk and by taps.
    bool caption = false;
    IconGlyph icon;
    QString title;
    QString subtitle;
    WorkspaceSearchResult target;
};

// Flat list model over SearchRow values, reset as a whole on every render. Besides the rows it
// keeps the keyboard highlight, which the delegate reads to draw a row as if hovered.
class WorkspaceSearchRowModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<SearchRow> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        // Old row indices mean nothing in the new list, so the highlight is dropped. Without this,
        // Enter could open whatever now sits at the old index.
        m_highlight = -1;
        endResetModel();
    }
    const SearchRow& at(int row) const { return m_rows.at(row); }
    // The row that Up and Down moved to, drawn as if the pointer rested on it; -1 for none.
    int highlight() const { return m_highlight; }
    void setHighlight(int row) {
        if (row == m_highlight) {
            return;
        }
        // Both the old and the new row are repainted so the old fill disappears; a -1 on either
        // side names no row and is skipped.
        const int before = m_highlight;
        m_highlight = row;
        for (const int changed : {before, row}) {
            if (changed >= 0) {
                emit dataChanged(index(changed), index(changed));
            }
        }
    }
    // The next result row (not a caption) from `row` in direction `step`; -1 past either end.
    int nextResult(int row, int step) const {
        // The walk starts one step from `row`. With rows [caption, A, B]: row -1 and step 1 gives
        // 1 (the caption at 0 is skipped); row 2 and step 1 gives -1.
        for (int r = row + step; r >= 0 && r < m_rows.size(); r += step) {
            if (!m_rows.at(r).caption) {
                return r;
            }
        }
        return -1;
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat list: only the invalid root index has children.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size()) {
            return {};
        }
        // Only the title goes out through roles, for accessibility and tests; painting reads the
        // whole row from the model through the delegate.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            return m_rows.at(index.row()).title;
        }
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Captions get no flags, so the view treats them as disabled; the clicked handler checks
        // `caption` as well.
        if (!index.isValid() || m_rows.at(index.row()).caption) {
            return Qt::NoItemFlags;
        }
        return Qt::ItemIsEnabled;
    }

private:
    QList<SearchRow> m_rows;
    int m_highlight = -1;
};

namespace {

// Paints from the model's SearchRow rather than from item roles, so it only works with the
// WorkspaceSearchRowModel it is given.
class SearchRowDelegate : public QStyledItemDelegate {
public:
    SearchRowDelegate(WorkspaceSearchRowModel* model, QObject* parent)
        : QStyledItemDelegate(parent), m_model(model) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Captions are 30 px tall and results 58 px; the width follows the view.
        return {option.rect.width(), m_model->at(index.row()).caption ? 30 : 58};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const ThemeTokens& t = activeTokens();
        const SearchRow& row = m_model->at(index.row());
        const QRect r = option.rect;
        // Icons are rendered at the device pixel ratio so they stay sharp on dense screens.
        const qreal ratio = painter->device()->devicePixelRatioF();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (row.caption) {
            painter->setFont(textFont(11, 700, 0.6));
            painter->setPen(t.muted);
            // The caption text sits 6 px lower in its 30 px row, so it lies closer to the rows it
            // heads.
            painter->drawText(r.adjusted(4, 6, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, row.title);
            painter->restore();
            return;
        }
        // The keyboard highlight gets the same fill as pointer hover, so both cursors look alike.
        if ((option.state & QStyle::State_MouseOver) || index.row() == m_model->highlight()) {
            QPainterPath hover;
            hover.addRoundedRect(QRectF(r).adjusted(0, 2, 0, -2), 12, 12);
            painter->fillPath(hover, withOpacity(t.primary, 0.07));
        }
        // A 34 px rounded square sits 8 px from the left and is centred vertically; the 18 px
        // glyph is placed 8 px inside it, so it is centred too.
        const QRectF square(r.left() + 8, r.center().y() - 17 + 0.5, 34, 34);
        QPainterPath path;
        path.addRoundedRect(square, 10, 10);
        painter->fillPath(path, withOpacity(t.primary, 0.11));
        painter->drawPixmap(QPointF(square.left() + 8, square.top() + 8),
                            iconPixmap(row.icon, 18, t.primary, ratio));

        // Text runs from 54 px (8 px margin + 34 px square + 12 px gap) to 34 px before the right
        // edge, where the chevron sits. The clamp stops a very narrow row from giving a negative
        // width.
        const int left = r.left() + 54;
        const int right = r.right() - 34;
        const int width = std::max(0, right - left);
        const QFont titleFont = textFont(14, 600);
        const QFont subFont = textFont(12, 400);
        const QFontMetrics titleMetrics(titleFont);
        const QFontMetrics subMetrics(subFont);
        // Title, a 2 px gap and the subtitle are centred as one block. In a 58 px row with 18 px
        // and 16 px line heights, top = (58 − 18 − 16 − 2) / 2 = 11 px below the row top.
        const int top =
            r.top() + (r.height() - titleMetrics.height() - subMetrics.height() - 2) / 2;
        painter->setFont(titleFont);
        painter->setPen(t.ink);
        painter->drawText(QRect(left, top, width, titleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(row.title, Qt::ElideRight, width));
        painter->setFont(subFont);
        painter->setPen(t.muted);
        painter->drawText(QRect(left, top + titleMetrics.height() + 2, width, subMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          subMetrics.elidedText(row.subtitle.simplified(), Qt::ElideRight, width));
        painter->drawPixmap(
            QPointF(r.right() - 26, r.center().y() - 8 + 0.5),
            iconPixmap(fluentIcon(QStringLiteral("ChevronRight24Regular")), 16, t.muted, ratio));
        painter->restore();
    }

private:
    WorkspaceSearchRowModel* m_model;
};

// A 1 px strip painted in its Window palette colour; autofill makes it paint, and applyTheme sets
// that colour.
QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    return line;
}

} // namespace

SearchScopeButton::SearchScopeButton(IconGlyph icon, QString label, bool selected,
                                     std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_selected(selected) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    // Without focus, a chip tap leaves the keyboard in the field.
    setFocusPolicy(Qt::NoFocus);
    // The size is fixed from the label set just above, so setText must come first; a later label
    // change would not resize the chip.
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) {
            onTap();
        }
    });
    // A theme change only repaints, since paintEvent reads the active tokens each time.
    followTheme(this, [this] { update(); });
}

void SearchScopeButton::setSelected(bool selected) {
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
}

QSize SearchScopeButton::sizeHint() const {
    const QFontMetrics metrics(textFont(13, 600));
    // The width is 14 px padding + 16 px icon + 7 px gap + label + 16 px padding. A 50 px label
    // gives 103 px. The label is measured at the selected weight of 600, so the 500 weight drawn
    // when unselected also fits.
    return {14 + 16 + 7 + metrics.horizontalAdvance(text()) + 16, 34};
}

void SearchScopeButton::paintEvent(QPaintEvent*) {
    const ThemeTokens& t = activeTokens();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    // A radius of half the height gives pill-shaped ends.
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(path, m_selected ? withOpacity(t.primary, 0.10) : t.fill);
    painter.setPen(QPen(m_selected ? t.primary : t.line, 1));
    painter.drawPath(path);
    const QColor ink = m_selected ? t.primary : t.muted;
    painter.drawPixmap(QPoint(14, height() / 2 - 8),
                       iconPixmap(m_icon, 16, ink, devicePixelRatioF()));
    painter.setFont(textFont(13, m_selected ? 600 : 500));
    painter.setPen(ink);
    // The text starts at 37 px, after the padding, icon and gap counted in sizeHint.
    painter.drawText(QRect(14 + 16 + 7, 0, width() - 37, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

WorkspaceSearchDialog::WorkspaceSearchDialog(const DialogContext& context,
                                             QList<WorkspaceSection> sections,
                                             Repository& repository,
                                             std::chrono::milliseconds debounce)
    : KitDialog(context, true), m_sections(std::move(sections)), m_repository(repository) {
    setObjectName(QStringLiteral("workspace-search"));
    setBarrierOpacity(0.30);
    // The timer is single-shot and each edit restarts it through refresh, so a request goes out
    // only after a pause of `debounce`.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounce);
    connect(&m_debounce, &QTimer::timeout, this, &WorkspaceSearchDialog::flushDebounce);

    const ThemeTokens& t = activeTokens();
    auto* panel = new DialogPanel(22, t.elevated, t.scheme.outlineVariant, this);
    m_panel = panel;
    auto* column = new QVBoxLayout();
    column->setSpacing(12);
    panel->content()->addLayout(column);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    // Title row.
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(10);
    m_titleIcon = new QLabel(panel);
    m_title = kitLabel(QStringLiteral("Pesquisa"), 18, 700, t.ink);
    m_title->setObjectName(QStringLiteral("workspace-search-title"));
    m_title->setWordWrap(false);
    auto* close = new QToolButton(panel);
    close->setObjectName(QStringLiteral("workspace-search-close"));
    close->setToolTip(QStringLiteral("Fechar pesquisa"));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);
    close->setCursor(Qt::PointingHandCursor);
    close->setIconSize(QSize(18, 18));
    m_close = close;
    titleRow->addWidget(m_titleIcon);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    // The field.
    m_field = new QLineEdit(panel);
    m_field->setObjectName(QStringLiteral("workspace-search-field"));
    // The icon and the clear button sit inside the field, centred on its height.
    m_searchIcon = new QLabel(m_field);
    m_searchIcon->setFixedSize(18, 18);
    m_searchIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_clear = new QToolButton(m_field);
    m_clear->setObjectName(QStringLiteral("workspace-search-clear"));
    m_clear->setToolTip(QStringLiteral("Limpar pesquisa"));
    m_clear->setAutoRaise(true);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setFixedSize(24, 24);
    m_clear->setIconSize(QSize(14, 14));
    m_clear->hide();
    // 30 px margins on both sides keep the text clear of the search icon and the clear button
    // placed inside the field.
    m_field->setTextMargins(30, 0, 30, 0);
    // The dialog filters the field's events to take Up and Down, and to re-centre the icon and
    // clear button when the field resizes.
    m_field->installEventFilter(this);
    column->addWidget(m_field);

    // The scope row: "Áreas", then each searchable section.
    auto* chipStrip = new QWidget(panel);
    auto* chipRow = new QHBoxLayout(chipStrip);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    // Each chip keeps its scope. A tap calls setScope, and m_chips lets render mark the chip of
    // the current scope. The first selection compares against m_scope as it stands when the chip
    // is built.
    const auto addChip = [&](const QString& scope, IconGlyph icon, const QString& label) {
        auto* chip = new SearchScopeButton(
            icon, label, scope == m_scope, [this, scope] { setScope(scope); }, chipStrip);
        chip->setObjectName(QStringLiteral("workspace-search-scope-%1").arg(scope));
        chipRow->addWidget(chip);
        m_chips.append({scope, chip});
    };
    addChip(kAreasScope, fluentIcon(QStringLiteral("Grid24Regular")), QStringLiteral("Áreas"));
    for (const WorkspaceSection& section : searchableSections(m_sections)) {
        addChip(section.path, sectionIcon(section), section.title);
    }
    chipRow->addStretch(1);
    auto* chipScroll = new QScrollArea(panel);
    chipScroll->setObjectName(QStringLiteral("workspace-search-scopes"));
    chipScroll->setWidget(chipStrip);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The strip's own height plus 2 px, with vertical scrolling off, keeps the chips to one row
    // that scrolls sideways.
    chipScroll->setFixedHeight(chipStrip->sizeHint().height() + 2);
    chipScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    chipScroll->viewport()->setAutoFillBackground(false);
    chipStrip->setAutoFillBackground(false);
    column->addWidget(chipScroll);

    m_dividers.append(divider(panel));
    column->addWidget(m_dividers.last());

    // The body.
    m_body = new QStackedWidget(panel);
    m_searchingPage = new QWidget(m_body);
    auto* searchingLayout = new QVBoxLayout(m_searchingPage);
    searchingLayout->addStretch(1);
    auto* spinner = new TolvenarProgressIndicator(42, std::nullopt, std::nullopt, m_searchingPage);
    spinner->setObjectName(QStringLiteral("workspace-search-spinner"));
    searchingLayout->addWidget(spinner, 0, Qt::AlignHCenter);
    m_searchingText =
        kitLabel(QStringLiteral("A procurar resultados…"), 13, 500, t.muted, Qt::AlignCenter);
    searchingLayout->addWidget(m_searchingText);
    searchingLayout->addStretch(1);

    m_messagePage = new QWidget(m_body);
    auto* messageLayout = new QVBoxLayout(m_messagePage);
    messageLayout->setSpacing(10);
    messageLayout->addStretch(1);
    m_messageIcon = new QLabel(m_messagePage);
    m_messageIcon->setAlignment(Qt::AlignCenter);
    // A failed search and an empty one share the page: the retry shows for a failure alone.
    auto* notice = new FailureNotice(FailureNotice::Shape::stacked, m_messagePage);
    notice->setPartNames(QStringLiteral("workspace-search-message"),
                         QStringLiteral("workspace-search-retry"));
    notice->setMessageStyle(14, 500, t.ink2);
    notice->layout()->setContentsMargins(0, 0, 0, 0);
    m_messageText = notice->messageLabel();
    m_messageText->setAlignment(Qt::AlignCenter);
    m_retry = notice->retryButton();
    notice->layout()->setAlignment(m_retry, Qt::AlignHCenter);
    m_retry->setFlat(true);
    m_retry->setAutoDefault(false);
    m_retry->setFocusPolicy(Qt::NoFocus);
    m_retry->setCursor(Qt::PointingHandCursor);
    messageLayout->addWidget(m_messageIcon);
    messageLayout->addWidget(notice);
    messageLayout->addStretch(1);

    // The model is owned by the dialog, and the delegate by the list it paints.
    m_rows = new WorkspaceSearchRowModel(this);
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("workspace-search-results"));
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new SearchRowDelegate(m_rows, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    // The list never takes focus and has no selection, so typing stays in the field and the
    // model's highlight is the only keyboard cursor.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Mouse tracking lets the view report hover, which the delegate reads as State_MouseOver.
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    m_body->addWidget(m_searchingPage);
    m_body->addWidget(m_messagePage);
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);

    m_dividers.append(divider(panel));
    column->addWidget(m_dividers.last());

    // Footer.
    auto* footerRow = new QHBoxLayout();
    footerRow->setSpacing(6);
    m_footerIcon = new QLabel(panel);
    m_footer = kitLabel(QStringLiteral("Enter para abrir · Esc para fechar"), 12, 400, t.muted);
    m_footer->setWordWrap(false);
    footerRow->addWidget(m_footerIcon);
    footerRow->addWidget(m_footer, 1);
    column->addLayout(footerRow);

    connect(close, &QToolButton::clicked, this, [this] { reject(); });
    // Every edit goes through refresh, which drops old results at once and restarts the debounce.
    connect(m_field, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_field, &QLineEdit::returnPressed, this, &WorkspaceSearchDialog::submit);
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_field->clear();
        refresh();
    });
    // Retry sends the current text through refresh again, so it also waits out the debounce.
    connect(m_retry, &QPushButton::clicked, this, [this] { refresh(); });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        const SearchRow& row = m_rows->at(index.row());
        if (!row.caption) {
            openResult(row.target.path, row.target.query);
        }
    });

    followTheme(this, [this] { applyTheme(); });
    layoutForWindow();
    render();
    // Focus starts in the field so typing works at once.
    m_field->setFocus();
}

// Mirrors done for a dialog destroyed without finishing: no pending timeout or late reply acts on
// it afterwards.
WorkspaceSearchDialog::~WorkspaceSearchDialog() {
    m_open = false;
    m_debounce.stop();
}

// Below 520 px of window width the panel is the width less 16 px, with 16 px side padding.
// Otherwise it is at most 680 px, leaving 32 px, with 24 px padding. The height is the window
// height less 24 or 48 px, kept within 360 to 620. For a 1280×800 window: 680 wide, clamp(752) =
// 620 tall. Shadow room is added on top so the panel's shadow has space.
void WorkspaceSearchDialog::layoutForWindow() {
    const QSize media = mediaSize();
    const bool compact = media.width() < 520;
    const int width = compact ? media.width() - 16 : std::min(680, media.width() - 32);
    const int height = std::clamp(media.height() - (compact ? 24 : 48), 360, 620);
    const int side = compact ? 16 : 24;
    if (auto* column = qobject_cast<QVBoxLayout*>(
            static_cast<DialogPanel*>(m_panel)->content()->itemAt(0)->layout())) {
        column->setContentsMargins(side, 18, side, 14);
    }
    const QMargins room = DialogPanel::shadowRoom();
    m_panel->setFixedSize(std::max(0, width) + room.left() + room.right(),
                          height + room.top() + room.bottom());
}

// Rebuilds every themed pixmap, icon and label colour from the active tokens. The message icon is
// redrawn from the stored glyph, so a message showing during a theme change keeps its icon.
// Updating the list viewport makes the delegate repaint with the new tokens.
void WorkspaceSearchDialog::applyTheme() {
    const ThemeTokens& t = activeTokens();
    const qreal ratio = devicePixelRatioF();
    m_titleIcon->setPixmap(
        iconPixmap(fluentIcon(QStringLiteral("Search24Regular")), 20, t.primary, ratio));
    setLabelColor(m_title, t.ink);
    setLabelColor(m_searchingText, t.muted);
    setLabelColor(m_messageText, t.ink2);
    setLabelColor(m_footer, t.muted);
    m_footerIcon->setPixmap(
        iconPixmap(fluentIcon(QStringLiteral("Keyboard24Regular")), 14, t.muted, ratio));
    m_close->setIcon(iconOf(fluentIcon(QStringLiteral("Dismiss24Regular")), t.ink2, 18));
    m_searchIcon->setPixmap(
        iconPixmap(fluentIcon(QStringLiteral("Search24Regular")), 18, t.muted, ratio));
    m_clear->setIcon(iconOf(fluentIcon(QStringLiteral("Dismiss24Regular")), t.muted, 14));
    for (QWidget* line : m_dividers) {
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, t.line);
        line->setPalette(palette);
    }
    if (!m_messageGlyph.isNull()) {
        m_messageIcon->setPixmap(iconPixmap(m_messageGlyph, 38, t.muted, ratio));
    }
    m_list->viewport()->update();
}

// Switching scope goes through refresh, so the text already typed is searched again in the new
// scope after the debounce.
void WorkspaceSearchDialog::setScope(const QString& scope) {
    m_scope = scope;
    refresh();
}

void WorkspaceSearchDialog::refresh() {
    m_debounce.stop();
    // A new generation makes any reply still in flight for the earlier text or scope get ignored
    // when it arrives.
    m_generation.next();
    const QString typed = m_field->text().trimmed();
    // Results and error are cleared before render, so the body never shows rows from an earlier
    // pass.
    m_results.clear();
    m_error.reset();
    // Only a back-end scope with text waits on a request; the areas scope is filtered locally in
    // render.
    m_searching = m_scope != kAreasScope && !typed.isEmpty();
    if (m_searching) {
        m_pendingText = typed;
        m_debounce.start();
    }
    render();
}

void WorkspaceSearchDialog::flushDebounce() {
    // The timer may fire after the state changed; without a search pending, nothing is sent.
    if (!m_searching) {
        return;
    }
    m_debounce.stop();
    // The request carries the generation current now; search compares it when the reply lands.
    detached(search(m_pendingText, m_generation.value()), QStringLiteral("workspace search"));
}

QCoro::Task<> WorkspaceSearchDialog::search(QString text, int generation) {
    // The dialog may be deleted while the request runs, so the pointer is taken before the await
    // and checked before any member is read.
    QPointer<WorkspaceSearchDialog> self(this);
    QList<Json> found;
    bool failed = false;
    try {
        found = co_await WorkspaceSearch(m_repository).find(text, m_scope);
    } catch (...) {
        failed = true;
    }
    // A reply of an older pass, or one that arrives after the dialog closed, changes nothing.
    if (!self || !m_open || !m_generation.current(generation)) {
        co_return;
    }
    if (failed) {
        m_error = kSearchFailed;
    } else {
        m_results = std::move(found);
    }
    m_searching = false;
    render();
}

void WorkspaceSearchDialog::showMessage(const IconGlyph& icon, const QString& text, bool retry) {
    // The glyph is kept so applyTheme can redraw it in new colours.
    m_messageGlyph = icon;
    m_messageIcon->setPixmap(iconPixmap(icon, 38, activeTokens().muted, devicePixelRatioF()));
    m_messageText->setText(text);
    m_retry->setVisible(retry);
    m_body->setCurrentWidget(m_messagePage);
}

// The checks run in order: searching, error, areas, empty text, no results, results. With scope
// "clients" and "ana" typed, render shows the spinner until the reply arrives. A reply of three
// rows then gives a list of three rows, all with the clients icon.
void WorkspaceSearchDialog::render() {
    const QString typed = m_field->text().trimmed();
    m_clear->setVisible(!typed.isEmpty());
    m_field->setPlaceholderText(m_scope == kAreasScope
                                    ? QStringLiteral("Que área procura?")
                                    : QStringLiteral("Pesquise por nome ou referência…"));
    for (const auto& [scope, chip] : m_chips) {
        chip->setSelected(scope == m_scope);
    }

    QList<SearchRow> rows;
    if (m_searching) {
        m_body->setCurrentWidget(m_searchingPage);
    } else if (m_error) {
        showMessage(fluentIcon(QStringLiteral("ErrorCircle24Regular")), *m_error, true);
    } else if (m_scope == kAreasScope) {
        const QList<WorkspaceSection> found = matchingAreas(m_sections, typed);
        if (found.isEmpty()) {
            showMessage(fluentIcon(QStringLiteral("Search24Regular")),
                        QStringLiteral("Nenhuma área encontrada. Experimente outro termo."), false);
        } else {
            // The caption reads "ACESSO RÁPIDO" when an empty text lists every area, and "ÁREAS
            // ENCONTRADAS" once the text filters them.
            rows.append({true,
                         {},
                         typed.isEmpty() ? QStringLiteral("ACESSO RÁPIDO")
                                         : QStringLiteral("ÁREAS ENCONTRADAS"),
                         {},
                         {}});
            for (const WorkspaceSection& section : found) {
                rows.append({false,
                             sectionIcon(section),
                             section.title,
                             QStringLiteral("Abrir área de trabalho"),
                             {section.path, QString()}});
            }
            m_body->setCurrentWidget(m_list);
        }
    } else if (typed.isEmpty()) {
        showMessage(fluentIcon(QStringLiteral("Search24Regular")),
                    QStringLiteral("Introduza um nome ou referência para começar."), false);
    } else if (m_results.isEmpty()) {
        showMessage(fluentIcon(QStringLiteral("Search24Regular")),
                    QStringLiteral("Nenhum resultado encontrado. Experimente outro termo."), false);
    } else {
        IconGlyph icon;
        // All result rows share the icon of the section whose path equals the scope; with no such
        // section the default IconGlyph stays.
        for (const WorkspaceSection& section : m_sections) {
            if (section.path == m_scope) {
                icon = sectionIcon(section);
                break;
            }
        }
        for (const Json& result : m_results) {
            rows.append({false, icon, searchResultTitle(result), searchResultSubtitle(result),
                         searchResultTarget(result, m_scope, typed)});
        }
        m_body->setCurrentWidget(m_list);
    }
    // Rows are replaced even when a message page shows, so the model empties and the highlight
    // resets.
    m_rows->setRows(std::move(rows));
}

void WorkspaceSearchDialog::openResult(const QString& path, const QString& query) {
    // The target is stored before accept, so it is there when `finished` fires.
    m_result = WorkspaceSearchResult{path, query};
    accept();
}

void WorkspaceSearchDialog::submit() {
    // A highlighted row wins. Otherwise searchSubmission decides, and in a back-end scope it opens
    // the scope with the typed text even before results arrive. With nothing to open, Enter does
    // nothing and the dialog stays open.
    const int highlighted = highlightedRow();
    if (highlighted >= 0) {
        const SearchRow& row = m_rows->at(highlighted);
        openResult(row.target.path, row.target.query);
        return;
    }
    if (const std::optional<WorkspaceSearchResult> target =
            searchSubmission(m_sections, m_scope, m_field->text())) {
        openResult(target->path, target->query);
    }
}

QStringList WorkspaceSearchDialog::rowTitles() const {
    QStringList titles;
    // Only the list page counts: the spinner and message pages give an empty list. Caption titles
    // are included.
    if (m_body->currentWidget() != m_list) {
        return titles;
    }
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        titles.append(m_rows->at(row).title);
    }
    return titles;
}

bool WorkspaceSearchDialog::clearButtonShown() const {
    return !m_clear->isHidden();
}

int WorkspaceSearchDialog::highlightedRow() const {
    // Off the list page there is no highlight, even if the model still holds one.
    return m_body->currentWidget() == m_list ? m_rows->highlight() : -1;
}

void WorkspaceSearchDialog::moveHighlight(int step) {
    if (m_body->currentWidget() != m_list) {
        return;
    }
    const int from = m_rows->highlight();
    // With no highlight, Down starts from -1 and reaches the first result, while Up starts from
    // rowCount and reaches the last. With rows [caption, A, B]: Down gives 1 and Up gives 2. From
    // 1, Up passes the caption and finds nothing, so the highlight stays at 1.
    int to = m_rows->nextResult(from < 0 && step < 0 ? int(m_rows->rowCount()) : from, step);
    if (to < 0) {
        to = from; // the ends hold
    }
    // `to` is still -1 when there was no highlight and no result row; nothing changes then.
    if (to >= 0) {
        m_rows->setHighlight(to);
        m_list->scrollTo(m_rows->index(to));
    }
}

bool WorkspaceSearchDialog::eventFilter(QObject* watched, QEvent* event) {
    // Up and Down walk the results while the typing stays in the field.
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            moveHighlight(key == Qt::Key_Down ? 1 : -1);
            // Returning true keeps the key from the line edit.
            return true;
        }
    }
    if (watched == m_field && event->type() == QEvent::Resize) {
        const int h = m_field->height();
        // The icon sits 11 px in, within the 30 px text margin. The 24 px clear button sits 8 px
        // from the right edge. Both are centred on the field's current height.
        m_searchIcon->move(11, (h - m_searchIcon->height()) / 2);
        m_clear->move(m_field->width() - m_clear->width() - 8, (h - m_clear->height()) / 2);
    }
    return KitDialog::eventFilter(watched, event);
}

void WorkspaceSearchDialog::done(int result) {
    // Marking the dialog closed before the base done makes search drop any late reply, and
    // stopping the timer stops a new request.
    m_open = false;
    m_debounce.stop();
    KitDialog::done(result);
}

QCoro::Task<std::optional<WorkspaceSearchResult>>
showWorkspaceSearch(DialogContext context, QList<WorkspaceSection> sections,
                    Repository& repository) {
    // A context that is no longer mounted gives no dialog and no result.
    if (!context.mounted()) {
        co_return std::nullopt;
    }
    auto* dialog = new WorkspaceSearchDialog(context, std::move(sections), repository);
    QPointer<WorkspaceSearchDialog> guard(dialog);
    std::optional<WorkspaceSearchResult> result;
    // The answer is read as the dialog finishes, before presentDialog deletes it.
    QObject::connect(dialog, &QDialog::finished, dialog, [guard, &result] {
        if (guard) {
            result = guard->result();
        }
    });
    co_await presentDialog(dialog);
    co_return result;
}

QCoro::Task<> runWorkspaceSearch(WorkspaceHostRef host,
                                 std::function<QCoro::Task<>(WorkspaceSearchResult)> openResult) {
    if (!host.mounted()) {
        co_return;
    }
    // Only routes the host can access become areas and chips.
    const QList<WorkspaceSection> sections =
        workspaceSections([&host](const QString& route) { return host->canAccess(route); });
    const std::optional<WorkspaceSearchResult> result =
        co_await showWorkspaceSearch(DialogContext(host->context()), sections, host->api());
    // The host may have unmounted while the dialog was open, so it is checked again before the
    // opener is awaited.
    if (result && host.mounted() && openResult) {
        co_await openResult(*result);
    }
}
