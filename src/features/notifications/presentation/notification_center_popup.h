#pragma once

#include "theme/icon_fonts.h"
#include "core/async/generation.h"
#include "core/domain/json.h"
#include "features/notifications/domain/notification_rules.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QListView>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QStackedWidget;
class QToolButton;
class NotificationListModel;
class NotificationFilterTile;
class TolvenarProgressIndicator;

// One notification shared between the centre and the action that changes it: a local update made
// after the back end confirmed an action shows wherever the notification is shown.
using NotificationRef = std::shared_ptr<Json>;

// What the shell hands the centre: where its list comes from and what each action does.
struct NotificationCenterCallbacks {
    std::function<QCoro::Task<QList<Json>>()> loader;
    std::function<QCoro::Task<>(NotificationRef)> onRead;
    std::function<QCoro::Task<>()> onReadAll;
    std::function<QCoro::Task<>(NotificationRef)> onArchive;
    std::function<QCoro::Task<>(NotificationRef)> onRestore;
    std::function<QString(const Json&)> timeLabel;
    std::function<IconGlyph(const QString&)> iconFor;
};

// The notification list: one painted tile per notification, with its archive or restore button
// at the end. A tap on a tile asks to read it; a tap on the button asks to archive or restore.
class NotificationListView : public QListView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 66;

    explicit NotificationListView(QWidget* parent = nullptr);

    // Where a row's archive or restore button lies, in viewport coordinates.
    static QRect actionRect(const QRect& rowRect);
    void setBusy(bool busy);
    bool busy() const { return m_busy; }

    QSize sizeHint() const override;

signals:
    void tileTapped(int row);
    void actionTapped(int row);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool m_busy = false;
};

// The notification centre: a header with reload and close, the three filter tiles with their
// counts, "mark all read" while something is unread, and the list of the selected filter. One
// action at a time (busy), one reload at a time (refreshing); a load that a newer one overtook
// is dropped.
class NotificationCenterPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 390;
    static constexpr int kMaxHeight = 440;

    explicit NotificationCenterPopup(NotificationCenterCallbacks callbacks,
                                     QWidget* parent = nullptr);
    ~NotificationCenterPopup() override;

    // Reloads unless a reload runs; a failed load is passed on.
    QCoro::Task<> refresh();

    NotificationFilter filter() const { return m_filter; }
    void setFilter(NotificationFilter filter);
    bool busy() const { return m_busy; }
    bool refreshing() const { return m_refreshing; }
    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_failed; }
    // The loaded notifications and those the selected filter shows.
    const QList<NotificationRef>& notifications() const { return m_items; }
    QList<NotificationRef> visibleNotifications() const;
    int count(NotificationFilter filter) const;
    // A failure the centre reports itself ("mark all read" that stopped part-way).
    QString notice() const;

signals:
    void closeRequested();

private:
    QCoro::Task<> load();
    QCoro::Task<> read(NotificationRef notification);
    QCoro::Task<> archiveOrRestore(NotificationRef notification);
    QCoro::Task<> readAll();
    void setBusy(bool busy);
    void render();
    void applyTheme();
    QWidget* buildEmptyPanel();

    NotificationCenterCallbacks m_callbacks;
    QList<NotificationRef> m_items;
    // The counts of the last load that completed (none before the first or after a failure).
    QList<Json> m_counted;
    NotificationFilter m_filter = NotificationFilter::all;
    bool m_busy = false;
    bool m_refreshing = false;
    bool m_loading = true;
    bool m_failed = false;
    Generation m_generation;

    QLabel* m_title = nullptr;
    QToolButton* m_reload = nullptr;
    TolvenarProgressIndicator* m_reloadSpinner = nullptr;
    QToolButton* m_close = nullptr;
    QList<NotificationFilterTile*> m_tiles;
    QToolButton* m_readAll = nullptr;
    QLabel* m_notice = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_emptyPage = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QLabel* m_emptyText = nullptr;
    QToolButton* m_retry = nullptr;
    NotificationListView* m_list = nullptr;
    NotificationListModel* m_model = nullptr;
};

// The centre as a pop-up window at the top right of `window` (64 px below its top, 16 px from its
// right edge): a click outside or Escape closes it, as does the centre's close button. It deletes
// itself when closed.
class NotificationCenterMenu : public QWidget {
    Q_OBJECT
public:
    NotificationCenterMenu(QWidget* window, NotificationCenterCallbacks callbacks);

    NotificationCenterPopup* centre() const { return m_centre; }
    // Shows the menu at its place over the window.
    void popup();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_window;
    NotificationCenterPopup* m_centre;
};
