/*
 * Builds the notification centre that opens from the top bar and runs every action in it through a
 * set of callbacks. The popup keeps the loaded notifications as shared `Json` objects and tracks
 * its state in flags: loading, refreshing, busy and failed. `render()` rebuilds the filter counts,
 * the header buttons and the body page from that state. The list model holds the rows that pass
 * the current filter, and the delegate paints each row as a tile. The list view routes each click
 * to either the tile or its action square, and `NotificationCenterMenu` wraps the popup in a
 * frameless popup window. The constructor renders the empty state first and then starts the first
 * load.
 */
#include "features/notifications/presentation/notification_center_popup.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/theme_follow.h"
#include "theme/widgets/tolvenar_progress_indicator.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "kit/dialog_host.h"
#include "kit/kit_text.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Looks up the brand font family from the current brand visuals on every call, so text painted
// later uses whatever family is active at that moment.
QFont textFont(double pixelSize, int weight) {
    return brandFont(resolveFontFamily(brandVisuals().value()->fontFamily), pixelSize, weight);
}

// Creates the 30×30 auto-raise button without an icon; `applyTheme` sets the icons later because
// their colours come from the theme.
QToolButton* iconButton(const QString& name, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(30, 30);
    button->setIconSize(QSize(16, 16));
    return button;
}

// `all` breaks out to the shared return after the switch, so an out-of-range filter value also
// gets the "all" text. The next three helpers follow the same pattern.
QString filterLabel(NotificationFilter filter) {
    switch (filter) {
    case NotificationFilter::unread:
        return QStringLiteral("Novas");
    case NotificationFilter::archived:
        return QStringLiteral("Arquivo");
    case NotificationFilter::all:
        break;
    }
    return QStringLiteral("Todas");
}

// Forms the suffix of each filter tile's object name, for example "notification-filter-archived".
QString filterKey(NotificationFilter filter) {
    switch (filter) {
    case NotificationFilter::unread:
        return QStringLiteral("unread");
    case NotificationFilter::archived:
        return QStringLiteral("archived");
    case NotificationFilter::all:
        break;
    }
    return QStringLiteral("all");
}

IconGlyph filterIcon(NotificationFilter filter) {
    switch (filter) {
    case NotificationFilter::unread:
        return fluentIcon(QStringLiteral("MailUnread24Regular"));
    case NotificationFilter::archived:
        return fluentIcon(QStringLiteral("Archive24Regular"));
    case NotificationFilter::all:
        break;
    }
    return fluentIcon(QStringLiteral("MailInbox24Regular"));
}

// Supplies the text of the empty panel when the selected filter shows no rows; `render` uses it
// only when loading succeeded.
QString emptyText(NotificationFilter filter) {
    switch (filter) {
    case NotificationFilter::unread:
        return QStringLiteral("Sem notificações novas");
    case NotificationFilter::archived:
        return QStringLiteral("Arquivo vazio");
    case NotificationFilter::all:
        break;
    }
    return QStringLiteral("Sem notificações");
}

} // namespace

// The rows the list shows: the notifications of the selected filter, in the order received.
class NotificationListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces all rows with a full model reset, so the view drops its cached item layout;
    // `render` calls this on every pass that shows the list or the empty panel.
    void setRows(QList<NotificationRef> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    // Repaints without a reset (a local update of the rows shown).
    void touch() {
        // An empty list emits nothing, because `index(-1)` would be an invalid end of range.
        if (!m_rows.isEmpty()) {
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        }
    }
    const NotificationRef& at(int row) const { return m_rows.at(row); }
    // The model is flat: any valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    // Only the display and accessibility roles carry a value. A null title falls back to
    // "Notificação", the same fallback the delegate paints.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size()) {
            return {};
        }
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            const Json& notification = *m_rows.at(index.row());
            return member(notification, "title").is_null() ? QStringLiteral("Notificação")
                                                           : readText(notification, "title");
        }
        return {};
    }

private:
    QList<NotificationRef> m_rows;
};

namespace {

// Paints one notification tile: icon square, title with the unread dot, body, age, and the
// archive or restore button; a divider under every row but the last.
class NotificationTileDelegate : public QStyledItemDelegate {
public:
    // `cb` points at the popup's own callbacks member and `model` at its model. The delegate is
    // parented to the view, so the popup's children own all three.
    NotificationTileDelegate(NotificationListModel* model, const NotificationCenterCallbacks* cb,
                             NotificationListView* view)
        : QStyledItemDelegate(view), m_model(model), m_callbacks(cb), m_view(view) {}

    // Every row has the same fixed height, which matches `setUniformItemSizes(true)` on the view.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), NotificationListView::kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const ThemeTokens& t = activeTokens();
        const Json& n = *m_model->at(index.row());
        // A notification counts as unread exactly when its read time is null; unread rows get a
        // faint primary tint and a bolder title.
        const bool unread = notificationReadAtIsNull(n);
        const QRect r = option.rect;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (unread) {
            painter->fillRect(r, withOpacity(t.primary, t.dark ? 0.10 : 0.05));
        }
        // Icon square.
        const QRectF square(r.left() + 12, r.center().y() - 15 + 0.5, 30, 30);
        QPainterPath path;
        path.addRoundedRect(square, 6, 6);
        painter->fillPath(path, withOpacity(t.primary, 0.12));
        const IconGlyph glyph =
            m_callbacks->iconFor ? m_callbacks->iconFor(readText(n, "category")) : IconGlyph{};
        // The 15 px icon sits at a 7.5 px offset inside the 30 px square, because (30 − 15) / 2 =
        // 7.5 centres it.
        painter->drawPixmap(
            QPointF(square.left() + 7.5, square.top() + 7.5),
            iconPixmap(glyph, 15, t.primary, painter->device()->devicePixelRatioF()));

        // The text column starts 52 px in (12 px margin, 30 px square, 10 px gap) and ends 8 px
        // before the action square. Its width is clamped at zero for very narrow rows.
        const QRect action = NotificationListView::actionRect(r);
        const int left = r.left() + 52;
        const int right = action.left() - 8;
        const int width = std::max(0, right - left);

        // Title, with the dot of an unread notification right after it.
        const QString title =
            member(n, "title").is_null() ? QStringLiteral("Notificação") : readText(n, "title");
        const QFont titleFont = textFont(13, unread ? 700 : 600);
        const QFontMetrics titleMetrics(titleFont);
        // Unread titles are elided 12 px shorter to leave room for the 6 px gap and the 6 px dot.
        // For example, a 200 px column elides the title at 188 px.
        const int dotRoom = unread ? 12 : 0;
        const QString shownTitle =
            titleMetrics.elidedText(title, Qt::ElideRight, std::max(0, width - dotRoom));
        int y = r.top() + 10;
        painter->setFont(titleFont);
        painter->setPen(t.ink);
        painter->drawText(QRect(left, y, width, titleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, shownTitle);
        if (unread) {
            // The dot follows the advance of the title actually drawn after elision, so it hugs
            // short titles instead of sitting at the column's end.
            const int dotX = left + titleMetrics.horizontalAdvance(shownTitle) + 6;
            painter->setPen(Qt::NoPen);
            painter->setBrush(t.primary);
            painter->drawEllipse(QRectF(dotX, y + titleMetrics.height() / 2.0 - 3, 6, 6));
        }
        y += titleMetrics.height() + 1;

        const QFont bodyFont = textFont(11, 400);
        const QFontMetrics bodyMetrics(bodyFont);
        painter->setFont(bodyFont);
        painter->setPen(t.ink2);
        painter->drawText(
            QRect(left, y, width, bodyMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            bodyMetrics.elidedText(readText(n, "body").simplified(), Qt::ElideRight, width));
        y += bodyMetrics.height() + 1;

        const QFont ageFont = textFont(10, 400);
        const QFontMetrics ageMetrics(ageFont);
        painter->setFont(ageFont);
        painter->setPen(t.muted);
        // The age text comes from the `timeLabel` callback given the `created_at` member; without
        // that callback the line stays empty.
        const QString age =
            m_callbacks->timeLabel ? m_callbacks->timeLabel(member(n, "created_at")) : QString();
        painter->drawText(QRect(left, y, width, ageMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, age);

        // The archive or restore button.
        const IconGlyph actionGlyph = isArchivedNotification(n)
                                          ? fluentIcon(QStringLiteral("ArrowUndo24Regular"))
                                          : fluentIcon(QStringLiteral("Archive24Regular"));
        // The action icon is greyed while the centre is busy, matching the view, which drops
        // action taps in that state.
        const QColor actionColor = m_view->busy() ? withOpacity(t.muted, 0.45) : t.ink2;
        painter->drawPixmap(
            action.topLeft() + QPoint(6, 6),
            iconPixmap(actionGlyph, 16, actionColor, painter->device()->devicePixelRatioF()));

        // Every row except the last gets a 1 px divider on its bottom edge, running from the text
        // column to the row's right edge.
        if (index.row() < m_model->rowCount() - 1) {
            painter->fillRect(QRect(left, r.bottom(), r.right() - left + 1, 1), t.line);
        }
        painter->restore();
    }

private:
    NotificationListModel* m_model;
    const NotificationCenterCallbacks* m_callbacks;
    NotificationListView* m_view;
};

} // namespace

// A selector tile of the filter bar: icon, label and count; a tinted outline and a check mark
// when selected.
class NotificationFilterTile : public QAbstractButton {
public:
    // A filter tile fills an equal share of the filter bar. Its label is fixed here, while its
    // count and selection arrive through `setState`.
    NotificationFilterTile(NotificationFilter filter, QWidget* parent)
        : QAbstractButton(parent), m_filter(filter) {
        setObjectName(QStringLiteral("notification-filter-%1").arg(filterKey(filter)));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setText(filterLabel(filter));
    }

    NotificationFilter filter() const { return m_filter; }
    // `render` calls this on every pass, so the count and the outline always reflect the latest
    // render.
    void setState(int count, bool selected) {
        m_count = count;
        m_selected = selected;
        update();
    }
    int count() const { return m_count; }
    bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeTokens& t = activeTokens();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The selected outline is 1.5 px wide. The box is inset by half the pen width so the
        // stroke stays inside the widget.
        const double edge = m_selected ? 1.5 : 1.0;
        const QRectF box = QRectF(rect()).adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2);
        QPainterPath path;
        path.addRoundedRect(box, 10, 10);
        painter.fillPath(path, m_selected ? withOpacity(t.primary, 0.08) : t.surface);
        painter.setPen(QPen(m_selected ? t.primary : t.line, edge));
        painter.drawPath(path);

        const QColor ink = m_selected ? t.primary : t.ink2;
        const qreal ratio = devicePixelRatioF();
        int x = 9;
        painter.drawPixmap(QPoint(x, height() / 2 - 7),
                           iconPixmap(filterIcon(m_filter), 14, ink, ratio));
        x += 19;
        const QFont label = textFont(12, m_selected ? 600 : 500);
        painter.setFont(label);
        painter.setPen(ink);
        const QString count = QString::number(m_count);
        const QFont countFont = textFont(12, 700);
        const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
        const int checkRoom = m_selected ? 18 : 0;
        // The label gets what is left after the 28 px taken by the icon, the count, the check mark
        // room and 14 px of padding. For example, a selected tile 120 px wide with a 10 px count
        // leaves 120 − 28 − 10 − 18 − 14 = 50 px.
        const int labelWidth = width() - x - countWidth - checkRoom - 14;
        painter.drawText(QRect(x, 0, labelWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(label).elidedText(text(), Qt::ElideRight, labelWidth));
        painter.setFont(countFont);
        // The count is right-aligned so it ends 9 px from the right edge, or 18 px further left
        // when the check mark is drawn.
        painter.drawText(QRect(width() - 9 - checkRoom - countWidth, 0, countWidth, height()),
                         Qt::AlignRight | Qt::AlignVCenter, count);
        if (m_selected) {
            painter.drawPixmap(
                QPoint(width() - 9 - 14, height() / 2 - 7),
                iconPixmap(fluentIcon(QStringLiteral("Checkmark24Regular")), 14, t.primary, ratio));
        }
    }

private:
    NotificationFilter m_filter;
    int m_count = 0;
    bool m_selected = false;
};

// The view takes no focus and has no selection, so clicks only become the two signals emitted in
// `mouseReleaseEvent`. The viewport is transparent so the popup's surface shows through.
NotificationListView::NotificationListView(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("notification-list"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
}

// Returns the 28×28 action square, whose right edge sits 8 px inside the row and which is centred
// vertically. A row ending at x = 379 gives a square from 344 to 371. Painting, clicks and
// tooltips all use this one rectangle, so they agree.
QRect NotificationListView::actionRect(const QRect& rowRect) {
    return {rowRect.right() - 8 - 28 + 1, rowRect.center().y() - 14, 28, 28};
}

// Repaints the viewport so that every action icon switches between greyed and normal.
void NotificationListView::setBusy(bool busy) {
    m_busy = busy;
    viewport()->update();
}

// The height hint covers every row and at least one, so an empty model still asks for one row's
// height.
QSize NotificationListView::sizeHint() const {
    const int rows = model() ? model()->rowCount() : 0;
    return {NotificationCenterPopup::kWidth, std::max(1, rows) * kRowHeight};
}

// A left release on a row emits `actionTapped` inside the action square, unless busy, and
// `tileTapped` elsewhere on the row. The popup applies its own busy check to tile taps. Other
// releases fall through to `QListView`.
void NotificationListView::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        if (actionRect(visualRect(index)).contains(event->position().toPoint())) {
            if (!m_busy) {
                emit actionTapped(index.row());
            }
        } else {
            emit tileTapped(index.row());
        }
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

// Shows a tooltip only over an action square, with its text chosen by the archived state;
// everywhere else the tooltip is hidden. Returning `true` stops `QListView` from showing its own
// item tooltip. The cast relies on the model set in the popup's constructor.
bool NotificationListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && actionRect(visualRect(index)).contains(help->pos())) {
            auto* rows = static_cast<NotificationListModel*>(model());
            QToolTip::showText(help->globalPos(),
                               isArchivedNotification(*rows->at(index.row()))
                                   ? QStringLiteral("Restaurar notificação")
                                   : QStringLiteral("Arquivar notificação"),
                               viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QListView::viewportEvent(event);
}

// The layout runs top to bottom: a header with title, reload (or its spinner) and close, then the
// three filter tiles, the read-all button, an error notice, and the stacked body.
NotificationCenterPopup::NotificationCenterPopup(NotificationCenterCallbacks callbacks,
                                                 QWidget* parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)) {
    setObjectName(QStringLiteral("notification-center"));
    setFixedWidth(kWidth);
    setMaximumHeight(kMaxHeight);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 12);
    column->setSpacing(10);

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    m_title = kitLabel(QStringLiteral("Notificações"), 16, 700, activeTokens().ink);
    m_title->setWordWrap(false);
    header->addWidget(m_title, 1);
    m_reload =
        iconButton(QStringLiteral("notification-reload"), QStringLiteral("Actualizar"), this);
    m_reloadSpinner = new TolvenarProgressIndicator(16, std::nullopt, std::nullopt, this);
    m_reloadSpinner->setObjectName(QStringLiteral("notification-reload-spinner"));
    m_reloadSpinner->hide();
    m_close = iconButton(QStringLiteral("notification-close"), QStringLiteral("Fechar"), this);
    header->addWidget(m_reloadSpinner, 0, Qt::AlignVCenter);
    header->addWidget(m_reload);
    header->addWidget(m_close);
    column->addLayout(header);

    // Filter bar.
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    // Tiles are added in the order all, unread, archived. A click on any of them sets the filter
    // and renders again.
    for (const NotificationFilter filter :
         {NotificationFilter::all, NotificationFilter::unread, NotificationFilter::archived}) {
        auto* tile = new NotificationFilterTile(filter, this);
        connect(tile, &QAbstractButton::clicked, this, [this, filter] { setFilter(filter); });
        tiles->addWidget(tile, 1);
        m_tiles.append(tile);
    }
    column->addLayout(tiles);

    auto* readAllRow = new QHBoxLayout;
    readAllRow->addStretch(1);
    m_readAll = iconButton(QStringLiteral("notification-read-all"),
                           QStringLiteral("Marcar todas como lidas"), this);
    readAllRow->addWidget(m_readAll);
    column->addLayout(readAllRow);

    m_notice = kitLabel(QString(), 12, 500, activeTokens().scheme.error);
    m_notice->setObjectName(QStringLiteral("notification-notice"));
    m_notice->hide();
    column->addWidget(m_notice);

    // Body: a spinner, the empty or failure panel, or the list.
    m_body = new QStackedWidget(this);
    m_loadingPage = new QWidget(m_body);
    auto* loadingLayout = new QVBoxLayout(m_loadingPage);
    loadingLayout->setContentsMargins(0, 24, 0, 24);
    auto* spinner = new TolvenarProgressIndicator(22, std::nullopt, std::nullopt, m_loadingPage);
    spinner->setObjectName(QStringLiteral("notification-loading"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    // `buildEmptyPanel` also creates `m_retry`, so it must run before the connect on `m_retry`
    // further down.
    m_emptyPage = buildEmptyPanel();
    m_model = new NotificationListModel(this);
    m_list = new NotificationListView(m_body);
    m_list->setModel(m_model);
    // The delegate receives the address of `m_callbacks`, which lives as long as the popup and its
    // child list.
    m_list->setItemDelegate(new NotificationTileDelegate(m_model, &m_callbacks, m_list));
    m_body->addWidget(m_loadingPage);
    m_body->addWidget(m_emptyPage);
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);

    connect(m_close, &QToolButton::clicked, this, &NotificationCenterPopup::closeRequested);
    connect(m_reload, &QToolButton::clicked, this,
            [this] { detached(refresh(), QStringLiteral("notification centre reload")); });
    connect(m_retry, &QToolButton::clicked, this,
            [this] { detached(refresh(), QStringLiteral("notification centre retry")); });
    connect(m_readAll, &QToolButton::clicked, this,
            [this] { detached(readAll(), QStringLiteral("notification centre read all")); });
    // A tap on a tile marks it read only when it is unread and the centre is not busy; a tap on a
    // read tile does nothing.
    connect(m_list, &NotificationListView::tileTapped, this, [this](int row) {
        const NotificationRef notification = m_model->at(row);
        if (!m_busy && notificationReadAtIsNull(*notification)) {
            detached(read(notification), QStringLiteral("notification read"));
        }
    });
    // The row is looked up at tap time and passed by shared reference, so later resets of the
    // model don't affect the running action.
    connect(m_list, &NotificationListView::actionTapped, this, [this](int row) {
        if (!m_busy) {
            detached(archiveOrRestore(m_model->at(row)), QStringLiteral("notification archive"));
        }
    });

    // `followTheme` reapplies colours on theme changes. The first `render` shows the empty state,
    // and then `load` switches to the spinner and fetches the list.
    followTheme(this, [this] { applyTheme(); });
    render();
    detached(load(), QStringLiteral("notification centre load"));
}

NotificationCenterPopup::~NotificationCenterPopup() = default;

// One panel serves both the empty state and the failure state; `render` sets its icon and text and
// shows the retry button only for failure.
QWidget* NotificationCenterPopup::buildEmptyPanel() {
    auto* panel = new QWidget(m_body);
    panel->setObjectName(QStringLiteral("notification-empty"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 22, 0, 22);
    layout->setSpacing(8);
    m_emptyIcon = new QLabel(panel);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    m_emptyText = kitLabel(QString(), 13, 700, activeTokens().ink, Qt::AlignCenter);
    m_emptyText->setObjectName(QStringLiteral("notification-empty-text"));
    m_retry =
        iconButton(QStringLiteral("notification-retry"), QStringLiteral("Tentar novamente"), panel);
    layout->addWidget(m_emptyIcon);
    layout->addWidget(m_emptyText);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    return panel;
}

// Ends with `render` so the pixmap of the empty panel is rebuilt in the new colours.
void NotificationCenterPopup::applyTheme() {
    const ThemeTokens& t = activeTokens();
    setLabelColor(m_title, t.ink);
    setLabelColor(m_emptyText, t.ink);
    setLabelColor(m_notice, t.scheme.error);
    m_reload->setIcon(iconOf(fluentIcon(QStringLiteral("ArrowClockwise24Regular")), t.ink2, 16));
    m_close->setIcon(iconOf(fluentIcon(QStringLiteral("Dismiss24Regular")), t.ink2, 16));
    m_readAll->setIcon(
        iconOf(fluentIcon(QStringLiteral("CheckmarkCircle24Regular")), t.primary, 18));
    m_retry->setIcon(iconOf(fluentIcon(QStringLiteral("ArrowClockwise24Regular")), t.primary, 18));
    render();
}

// Keeps the order of `m_items` and drops the notifications that fail the current filter.
QList<NotificationRef> NotificationCenterPopup::visibleNotifications() const {
    QList<NotificationRef> shown;
    for (const NotificationRef& notification : m_items) {
        if (passesNotificationFilter(*notification, m_filter)) {
            shown.append(notification);
        }
    }
    return shown;
}

// Counts over the `m_counted` snapshot rather than `m_items`, so counts stay frozen while a load
// runs.
int NotificationCenterPopup::count(NotificationFilter filter) const {
    return countNotifications(m_counted, filter);
}

QString NotificationCenterPopup::notice() const {
    return m_notice->isHidden() ? QString() : m_notice->text();
}

void NotificationCenterPopup::setFilter(NotificationFilter filter) {
    m_filter = filter;
    render();
}

void NotificationCenterPopup::setBusy(bool busy) {
    m_busy = busy;
    render();
}

void NotificationCenterPopup::render() {
    const ThemeTokens& t = activeTokens();
    // The counts follow the local updates of the notifications loaded last; while a load runs
    // they keep that load's values.
    if (!m_loading) {
        // Takes a deep copy of each notification, so local updates to the shared objects show up
        // in the counts only at the next render outside a load.
        m_counted.clear();
        for (const NotificationRef& notification : m_items) {
            m_counted.append(*notification);
        }
    }
    for (NotificationFilterTile* tile : m_tiles) {
        tile->setState(count(tile->filter()), tile->filter() == m_filter);
    }
    // Read-all appears only when something is unread and stays disabled while another action runs.
    m_readAll->setVisible(count(NotificationFilter::unread) > 0);
    m_readAll->setEnabled(!m_busy);
    // While refreshing, the reload button is hidden and its spinner takes its place, which also
    // blocks a second reload from the button.
    m_reload->setEnabled(!m_busy && !m_refreshing);
    m_reload->setVisible(!m_refreshing);
    m_reloadSpinner->setVisible(m_refreshing);
    m_list->setBusy(m_busy);

    // The body page is chosen in priority order: loading, then failure, then the list or the empty
    // panel. Rows are set only in that last branch.
    if (m_loading) {
        m_body->setCurrentWidget(m_loadingPage);
    } else if (m_failed) {
        m_emptyIcon->setPixmap(iconPixmap(fluentIcon(QStringLiteral("ErrorCircle24Regular")), 30,
                                          t.scheme.error, devicePixelRatioF()));
        m_emptyText->setText(QStringLiteral("Não foi possível carregar"));
        m_retry->show();
        m_body->setCurrentWidget(m_emptyPage);
    } else {
        const QList<NotificationRef> shown = visibleNotifications();
        m_model->setRows(shown);
        if (shown.isEmpty()) {
            m_emptyIcon->setPixmap(iconPixmap(fluentIcon(QStringLiteral("Alert24Regular")), 30,
                                              t.muted, devicePixelRatioF()));
            m_emptyText->setText(emptyText(m_filter));
            m_retry->hide();
            m_body->setCurrentWidget(m_emptyPage);
        } else {
            m_body->setCurrentWidget(m_list);
        }
    }
    m_list->updateGeometry();
    m_body->updateGeometry();
    // Resizes the enclosing menu window so it follows the new content height, up to `kMaxHeight`.
    if (auto* menu = qobject_cast<NotificationCenterMenu*>(window())) {
        menu->adjustSize();
    }
}

// Each load takes a new generation. A result that arrives after a newer load started, or after the
// popup was destroyed, is dropped without touching any state.
QCoro::Task<> NotificationCenterPopup::load() {
    QPointer<NotificationCenterPopup> self(this);
    const int generation = m_generation.next();
    m_loading = true;
    render();
    std::exception_ptr failure;
    QList<Json> loaded;
    try {
        loaded = co_await m_callbacks.loader();
    } catch (...) {
        failure = std::current_exception();
    }
    // For example, a first load takes generation 1 and a reload starts generation 2 before the
    // first finishes; when the first returns, generation 1 is no longer current and it returns
    // here.
    if (!self || !m_generation.current(generation)) {
        co_return;
    }
    m_loading = false;
    // On failure `loaded` is empty, so the items are cleared and the failure panel shows. The
    // exception is then rethrown to the caller.
    m_failed = bool(failure);
    m_items.clear();
    for (Json& notification : loaded) {
        m_items.append(std::make_shared<Json>(std::move(notification)));
    }
    render();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// A refresh started while another runs returns at once without loading.
QCoro::Task<> NotificationCenterPopup::refresh() {
    if (m_refreshing) {
        co_return;
    }
    QPointer<NotificationCenterPopup> self(this);
    m_refreshing = true;
    render();
    std::exception_ptr failure;
    try {
        co_await load();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    // The refreshing flag is cleared even when the load failed, so the reload button comes back
    // before the failure is rethrown.
    m_refreshing = false;
    render();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Makes no local change itself. Whatever the callback changes in the shared notification appears
// at the `render` that `setBusy(false)` triggers.
QCoro::Task<> NotificationCenterPopup::read(NotificationRef notification) {
    QPointer<NotificationCenterPopup> self(this);
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await m_callbacks.onRead(notification);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    setBusy(false);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Restore or archive is chosen from the notification's archived state at tap time. A list refresh
// follows only on success, since a failure is rethrown before it.
QCoro::Task<> NotificationCenterPopup::archiveOrRestore(NotificationRef notification) {
    QPointer<NotificationCenterPopup> self(this);
    setBusy(true);
    std::exception_ptr failure;
    try {
        if (isArchivedNotification(*notification)) {
            co_await m_callbacks.onRestore(notification);
        } else {
            co_await m_callbacks.onArchive(notification);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    setBusy(false);
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_await refresh();
}

// The notice from any earlier failure is hidden before the run starts.
QCoro::Task<> NotificationCenterPopup::readAll() {
    QPointer<NotificationCenterPopup> self(this);
    m_notice->hide();
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await m_callbacks.onReadAll();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    setBusy(false);
    // This failure is not rethrown; it is reported through the notice, and the refresh below still
    // runs.
    if (failure) {
        // Some may have been marked before the failure: the list is read again so that it
        // shows what the back end holds, and the centre says that the action stopped.
        m_notice->setText(QStringLiteral("Não foi possível marcar todas como lidas: %1")
                              .arg(feedbackMessage(failure)));
        m_notice->show();
    }
    co_await refresh();
}

// The menu is a frameless popup window that deletes itself on close, which also destroys the popup
// and makes its running tasks stop at their `self` checks.
NotificationCenterMenu::NotificationCenterMenu(QWidget* window,
                                               NotificationCenterCallbacks callbacks)
    : QWidget(window, Qt::Popup | Qt::FramelessWindowHint), m_window(window) {
    setObjectName(QStringLiteral("notification-center-menu"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A translucent background is used only when compositing is available; otherwise `paintEvent`
    // draws an opaque, square frame.
    if (windowsComposite()) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_centre = new NotificationCenterPopup(std::move(callbacks), this);
    layout->addWidget(m_centre);
    connect(m_centre, &NotificationCenterPopup::closeRequested, this, &QWidget::close);
    followTheme(this, [this] { update(); });
}

// Places the menu so its right edge sits 16 px inside the window's right edge, 64 px below the
// window's top. For example, a window top-right at (1280, 100) and a menu 380 px wide give (884,
// 164); with no window the menu goes to (0, 64).
void NotificationCenterMenu::popup() {
    adjustSize();
    const QPoint topRight =
        m_window ? m_window->mapToGlobal(QPoint(m_window->width(), 0)) : QPoint(width() + 16, 0);
    move(topRight.x() - 16 - width(), topRight.y() + 64);
    show();
}

// Escape closes the menu, which deletes it because of `WA_DeleteOnClose`; other keys go to
// `QWidget`.
void NotificationCenterMenu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NotificationCenterMenu::paintEvent(QPaintEvent*) {
    const ThemeTokens& t = activeTokens();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without translucency the corners can't be transparent, so the menu fills its whole rectangle
    // and outlines it one pixel inside the right and bottom edges.
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        painter.fillRect(rect(), t.surface);
        painter.setPen(t.line);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    QPainterPath path;
    // The rounded outline is inset by half a pixel so the 1 px stroke falls on whole pixels inside
    // the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    painter.fillPath(path, t.surface);
    painter.setPen(QPen(t.line, 1));
    painter.drawPath(path);
}
