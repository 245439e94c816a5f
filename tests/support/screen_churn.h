#pragma once

#include "core/api/api_activity.h"
#include "core/async/detached.h"
#include "features/workspace/application/workspace_controller.h"
#include "features/workspace/presentation/workspace.h"
#include "support/session_world.h"
#include "support/widget_waits.h"

#include <QApplication>
#include <QUrl>
#include <QUrlQuery>

#include <cstddef>
#include <memory>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TOLVENAR_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TOLVENAR_SANITIZED_HEAP 1
#endif

#ifdef TOLVENAR_SANITIZED_HEAP
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

// The toolkit's table of object hooks (one slot each for "object made" and "object gone").
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace screen_churn {

// Bytes the program holds on its heap now: what the sanitizer's allocator has handed out, or what
// the C library's allocator has, once its free pages went back to the system.
inline std::size_t heapInUse() {
#ifdef TOLVENAR_SANITIZED_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    malloc_trim(0);
    return mallinfo2().uordblks;
#endif
}

// Counts the live QObjects of the process while it exists (one at a time).
class LiveObjects {
public:
    LiveObjects() {
        s_count = 0;
        qtHookData[kAdd] = reinterpret_cast<quintptr>(&added);
        qtHookData[kRemove] = reinterpret_cast<quintptr>(&removed);
    }
    ~LiveObjects() {
        qtHookData[kAdd] = 0;
        qtHookData[kRemove] = 0;
    }
    LiveObjects(const LiveObjects&) = delete;
    LiveObjects& operator=(const LiveObjects&) = delete;

    // Made minus gone since this counter began.
    long count() const { return s_count; }

private:
    static constexpr int kAdd = 3;
    static constexpr int kRemove = 4;
    static void added(QObject*) { ++s_count; }
    static void removed(QObject*) { --s_count; }
    static inline long s_count = 0;
};

// Every list the back end is asked for holds `rows` records, served page by page.
inline Json recordsPage(int offset, int count) {
    Json rows = Json::array();
    for (int n = offset + 1; n <= offset + count; ++n) {
        const std::string number = std::to_string(n);
        const std::string id =
            "00000000-0000-4000-8000-" + QString::number(n).rightJustified(12, '0').toStdString();
        rows.push_back(Json{{"id", id},
                            {"name", "Cliente " + number},
                            {"reference", "R" + number},
                            {"code", "CR-2025/" + number},
                            {"client_id", id},
                            {"client_name", "Cliente " + number},
                            {"principal_cents", 150000 + n},
                            {"amount_cents", 1000 + n},
                            {"status", "active"},
                            {"created_at", "2025-03-02T10:00:00Z"},
                            {"disbursed_at", "2025-03-05"},
                            {"due_date", "2025-04-05"}});
    }
    return rows;
}

// A signed-in manager's workspace over a loopback back end whose every list holds `rows`
// records. `cycle(route)` opens the route, lets its reads finish, and goes back to the pending
// writes page, which lets the route's screen go (as the program's event loop would).
class Shell {
public:
    explicit Shell(int rows) {
        world.addMember(QStringLiteral("ana@tolvenar.test"), QStringLiteral("Palavra-Passe 1"),
                        QStringLiteral("manager"));
        world.records = [rows](const RecordedRequest& request) -> std::optional<ScriptedReply> {
            if (request.method != "GET") {
                return std::nullopt;
            }
            const QUrlQuery query{QUrl(request.target)};
            const int offset = query.queryItemValue(QStringLiteral("offset")).toInt();
            const int limit = query.hasQueryItem(QStringLiteral("limit"))
                                  ? query.queryItemValue(QStringLiteral("limit")).toInt()
                                  : rows;
            return ScriptedReply::json(
                recordsPage(offset, std::max(0, std::min(limit, rows - offset))));
        };
        stack = world.compose();
        runSync(stack->service().login(QStringLiteral("ana@tolvenar.test"),
                                       QStringLiteral("Palavra-Passe 1")));
        workspace = std::make_unique<Workspace>(
            *stack.session, [](ThemeMode) {}, kHome);
        started = showExposed(workspace.get(), QSize(1280, 800)) && settled();
    }

    // Whether the route opened and its reads ended, and the page of pending writes came back.
    bool cycle(const QString& route) {
        const bool opened = open(route);
        const bool closed = open(kHome);
        // What the program's event loop does between frames: the screen let go is deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The test back end keeps every request; the program does not.
        world.backend.clearRequests();
        world.backend.server().clearRequests();
        return opened && closed;
    }

    inline static const QString kHome = QStringLiteral("pending");

    SessionWorld world;
    SessionStack stack;
    std::unique_ptr<Workspace> workspace;
    bool started = false;

private:
    bool open(const QString& route) {
        // Not through runSync: its time limit would stay armed after each call.
        detached(workspace->select(route), QStringLiteral("screen churn"));
        return waitUntil([&] { return workspace->route() == route; }, 30000) && settled();
    }
    bool settled() {
        return waitUntil(
            [&] {
                const WorkspaceController& c = workspace->controller();
                return !c.loading() && !c.refreshing() && !apiActivity().isBusy();
            },
            30000);
    }
};

} // namespace screen_churn
