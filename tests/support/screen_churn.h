#pragma once

#include "data/api/api_activity.h"
#include "core/async/detached.h"
#include "shell_model/application/workspace_controller.h"
#include "shell/presentation/workspace.h"
#include "support/session_world.h"
#include "support/widget_waits.h"

#include <QApplication>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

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
        s_net = 0;
        s_live.clear();
        qtHookData[kAdd] = reinterpret_cast<quintptr>(&added);
        qtHookData[kRemove] = reinterpret_cast<quintptr>(&removed);
    }
    ~LiveObjects() {
        qtHookData[kAdd] = 0;
        qtHookData[kRemove] = 0;
    }
    LiveObjects(const LiveObjects&) = delete;
    LiveObjects& operator=(const LiveObjects&) = delete;

    // Made minus gone since this counter began, leaving out the worker threads the toolkit's
    // pools start and let expire on their own time (each a thread and its event dispatcher).
    long count() const {
        const std::lock_guard lock(s_mutex);
        long workers = 0;
        for (QObject* object : s_live) {
            if (object->inherits("QThread") || object->inherits("QAbstractEventDispatcher")) {
                ++workers;
            }
        }
        return s_net.load() - workers;
    }

    // The classes of the objects made since this counter began and still alive, for a failure's
    // message (a page made in place of one that went before the count began is among them).
    std::string classes() const {
        const std::lock_guard lock(s_mutex);
        std::map<std::string, int> byClass;
        for (QObject* object : s_live) {
            ++byClass[object->metaObject()->className()];
        }
        std::string text;
        for (const auto& [name, n] : byClass) {
            text += name + " x" + std::to_string(n) + "; ";
        }
        return text;
    }

private:
    static constexpr int kAdd = 3;
    static constexpr int kRemove = 4;
    // Objects made on any thread (a pool's worker, the network's) are counted too.
    static void added(QObject* object) {
        ++s_net;
        const std::lock_guard lock(s_mutex);
        s_live.insert(object);
    }
    static void removed(QObject* object) {
        --s_net;
        const std::lock_guard lock(s_mutex);
        s_live.erase(object);
    }
    static inline std::atomic<long> s_net = 0;
    static inline std::mutex s_mutex;
    static inline std::unordered_set<QObject*> s_live;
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
