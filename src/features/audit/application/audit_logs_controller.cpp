/*
 * Loads the audit log for the screen. `load` hands `fetch` to the inherited `run`. `fetch` pages
 * through the newest-first events up to the limit, then reads the user names. It returns a step
 * that writes rows, names and the `more` flag onto the controller, but only if the controller
 * still exists when the step is applied. A failed event read or a malformed user list ends the
 * load, while a failed user read only leaves the names empty.
 */
#include "features/audit/application/audit_logs_controller.h"

#include "core/domain/failures.h"
#include "core/domain/reply_shape.h"

#include <QLocale>

AuditLogsController::AuditLogsController(Repository& repository, int limit, QObject* parent)
    : ResourceController(repository, parent), m_limit(limit) {
    // Nothing loads until the screen asks.
    setLoading(false);
}

// For example, eventsPath(100, 200) gives
// "/audit?limit=100&offset=200&sort=created_at&direction=desc", which is the third page of the
// newest-first log.
QString AuditLogsController::eventsPath(int limit, int offset) {
    return QStringLiteral("/audit?limit=%1&offset=%2&sort=created_at&direction=desc")
        .arg(limit)
        .arg(offset);
}

QCoro::Task<bool> AuditLogsController::load() {
    // The QPointer lets the returned step see whether the controller was destroyed while the fetch
    // awaited. The limit is copied so `fetch`, being static, reads no member.
    QPointer<AuditLogsController> self(this);
    const int limit = m_limit;
    return run([self, limit](Repository* repository) { return fetch(repository, limit, self); });
}

QCoro::Task<ResourceController::ApplyStep>
AuditLogsController::fetch(Repository* repository, int limit,
                           QPointer<AuditLogsController> controller) {
    QList<Json> rows;
    bool more = false;
    // Until a short page: the log is never cut at a fixed count without a word.
    for (int offset = 0;; offset += pageSize) {
        // With limit 200, offsets 0 and 100 each ask for 100 events. If both pages come back full,
        // offset 200 reaches the limit, and a single event requested there decides `more`.
        if (offset >= limit) {
            // Full up to what the screen holds: one event more tells whether older ones exist.
            const Json probe = co_await repository->get(eventsPath(1, offset));
            more = !recordsOf(probe).isEmpty();
            break;
        }
        // This caps the last request at what the limit still allows, so at most `limit` rows are
        // kept.
        const int size = std::min(pageSize, limit - offset);
        Json reply = co_await repository->get(eventsPath(size, offset));
        QList<Json> page = recordsOf(std::move(reply));
        // A short page means the back end has no older events, so `more` stays false.
        const bool shortPage = page.size() < size;
        rows.append(std::move(page));
        if (shortPage) {
            break;
        }
    }

    QHash<QString, QString> names;
    std::optional<Json> users;
    try {
        users = co_await repository->get(QStringLiteral("/users?limit=100&offset=0"));
    } catch (const ApiFailure&) {
        // Without the users, actors show by their recorded name or identifier.
    }
    if (users) {
        // A reply that is not an array fails the whole load, even though the events were already
        // read.
        if (!users->is_array()) {
            throw FormatError(QStringLiteral("Resposta inválida do servidor."));
        }
        for (const Json& user : *users) {
            if (!user.is_object()) {
                continue;
            }
            const QString id = textForm(member(user, "id"));
            // Users without an identifier cannot be matched to an actor and are skipped. A null
            // name maps the identifier to itself.
            if (id.isEmpty()) {
                continue;
            }
            const Json& name = member(user, "name");
            names.insert(id, name.is_null() ? id : textForm(name));
        }
    }
    co_return [controller, rows = std::move(rows), names = std::move(names), more] {
        if (controller) {
            controller->m_rows = rows;
            controller->m_userNames = names;
            controller->m_more = more;
        }
    };
}

// The count is written with Portuguese number formatting, so the screen and the export quote the
// same text.
QString auditTruncationNote(int limit) {
    return QStringLiteral("Mostram-se os %1 eventos mais recentes; o registo de auditoria tem "
                          "eventos mais antigos que não foram carregados.")
        .arg(QLocale(QLocale::Portuguese).toString(limit));
}
