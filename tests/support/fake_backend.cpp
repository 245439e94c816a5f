/*
 * Answers the tests' own back end: every request is recorded, stripped of the "/v1" prefix, and
 * then answered by the first source that has a reply. The order is a queued script (used once), a
 * standing script, the fallback, idempotent mode, and otherwise a 404. Idempotent mode keeps
 * `m_applied` (each applied key with its result) and `m_cancelled`, which are never both true of
 * one key. The fault plan picks, per request, whether the reply is replaced before that state
 * changes or after it.
 */
#include "support/fake_backend.h"

namespace {

const QString kBase = QStringLiteral("/v1");

// A script with a query matches only that exact target; one without a query matches the path with
// any query. For example, "/clients" matches "/clients?page=2", but "/clients?page=1" does not
// match "/clients?page=2".
bool matches(const QString& scriptTarget, const RecordedRequest& request) {
    return scriptTarget == request.target ||
           (!scriptTarget.contains(QLatin1Char('?')) && scriptTarget == request.path());
}

} // namespace

// The lambda captures `this`, and `m_server` is a member, so the handler cannot outlive the object
// it calls.
FakeBackend::FakeBackend(QObject* parent) : QObject(parent) {
    m_server.setHandler([this](const RecordedRequest& raw) { return handle(raw); });
}

bool FakeBackend::start(quint16 port) {
    return m_server.start(port);
}

QString FakeBackend::baseUrl() const {
    return m_server.baseUrl() + kBase;
}

// Appended in order, and `scripted` takes the first match, so queued replies for one target come
// back first in, first out.
void FakeBackend::queue(const QByteArray& method, const QString& target, ScriptedReply reply) {
    m_queued.append({method, target, std::move(reply)});
}

void FakeBackend::answer(const QByteArray& method, const QString& target, ScriptedReply reply) {
    // Only a script with the same method and exact target string is replaced; "/a" and "/a?x=1"
    // stand side by side.
    m_standing.removeIf([&](const Script& s) { return s.method == method && s.target == target; });
    m_standing.append({method, target, std::move(reply)});
}

// Recorded targets no longer carry "/v1", so `path` must be given without it; it may be the bare
// path or the full target with its query.
QList<RecordedRequest> FakeBackend::requestsTo(const QByteArray& method,
                                               const QString& path) const {
    QList<RecordedRequest> found;
    for (const RecordedRequest& request : m_requests) {
        if (request.method == method && (request.path() == path || request.target == path)) {
            found.append(request);
        }
    }
    return found;
}

int FakeBackend::count(const QByteArray& method, const QString& path) const {
    return int(requestsTo(method, path).size());
}

// Each key appears at most once, because `idempotent` appends only after this lookup finds
// nothing.
std::optional<FakeBackend::Applied> FakeBackend::appliedUnder(const QString& key) const {
    for (const Applied& applied : m_applied) {
        if (applied.key == key) {
            return applied;
        }
    }
    return std::nullopt;
}

ScriptedReply FakeBackend::handle(const RecordedRequest& raw) {
    RecordedRequest request = raw;
    // A target outside "/v1/" (including a bare "/v1") is still recorded, with its full target,
    // but no script or idempotent rule ever sees it.
    if (!request.target.startsWith(kBase + QLatin1Char('/'))) {
        m_requests.append(request);
        emit requestArrived();
        return ScriptedReply::json(Json{{"message", "Not found"}}, 404);
    }
    // For example, "/v1/clients?x=1" becomes "/clients?x=1".
    request.target = request.target.mid(kBase.size());
    m_requests.append(request);
    // The signal fires after recording and before a reply is chosen, so a listener already finds
    // the request in `requests()`.
    emit requestArrived();
    if (auto reply = scripted(request)) {
        return *reply;
    }
    if (m_fallback) {
        if (auto reply = m_fallback(request)) {
            return *reply;
        }
    }
    if (m_idempotent) {
        return idempotent(request);
    }
    return ScriptedReply::json(
        Json{{"message", "Cannot " + request.method.toStdString() + " " + ss(request.path())}},
        404);
}

// Queued scripts are consumed by `takeAt`; standing scripts are never consumed. The two standing
// passes let an exact target beat a bare path whatever their insertion order.
std::optional<ScriptedReply> FakeBackend::scripted(const RecordedRequest& request) {
    for (qsizetype i = 0; i < m_queued.size(); ++i) {
        if (m_queued.at(i).method == request.method && matches(m_queued.at(i).target, request)) {
            return m_queued.takeAt(i).reply;
        }
    }
    // An exact target wins over a bare path.
    for (const Script& script : m_standing) {
        if (script.method == request.method && script.target == request.target) {
            return script.reply;
        }
    }
    for (const Script& script : m_standing) {
        if (script.method == request.method && matches(script.target, request)) {
            return script.reply;
        }
    }
    return std::nullopt;
}

// Each before/after pair gives the same reply; they differ only in whether `idempotent` recorded
// the write first.
ScriptedReply FakeBackend::faultReply(Fault fault) const {
    switch (fault) {
    case Fault::DropBeforeApply:
    case Fault::DropAfterApply:
        return ScriptedReply::drop();
    case Fault::SilenceBeforeApply:
    case Fault::SilenceAfterApply:
        return ScriptedReply::silence();
    case Fault::ErrorBeforeApply:
    case Fault::ErrorAfterApply:
        return ScriptedReply::json(Json{{"message", "Falha temporária do servidor."}},
                                   m_errorStatus);
    case Fault::Unauthorized:
        return ScriptedReply::json(Json{{"message", "jwt expired"}}, 401);
    case Fault::None:
        break;
    }
    return ScriptedReply::json(Json::object());
}

ScriptedReply FakeBackend::idempotent(const RecordedRequest& request) {
    // Without a plan no request fails.
    const Fault fault = m_plan ? m_plan(request) : Fault::None;
    const bool failsBefore = fault == Fault::DropBeforeApply ||
                             fault == Fault::SilenceBeforeApply ||
                             fault == Fault::ErrorBeforeApply || fault == Fault::Unauthorized;
    // These faults return before `m_applied` or `m_cancelled` change, so a retry finds the key
    // unknown.
    if (failsBefore) {
        return faultReply(fault);
    }
    // For example, "/operations/k1/cancel" splits into "operations", "k1", "cancel".
    const QStringList segments = request.path().mid(1).split(QLatin1Char('/'));
    const bool operations =
        segments.value(0) == QLatin1String("operations") && segments.size() >= 2;

    ScriptedReply reply;
    // An applied key reports confirmed even if a cancel was asked later, since cancel refuses
    // applied keys.
    if (request.method == "GET" && operations && segments.size() == 2) {
        const QString key = segments.at(1);
        if (const auto applied = appliedUnder(key)) {
            reply = ScriptedReply::json(Json{{"status", "confirmed"}, {"result", applied->result}});
        } else if (m_cancelled.contains(key)) {
            reply = ScriptedReply::json(Json{{"status", "cancelled"}});
        } else {
            reply = ScriptedReply::json(Json{{"status", "unknown"}});
        }
    } else if (request.method == "POST" && operations && segments.size() == 3 &&
               segments.at(2) == QLatin1String("cancel")) {
        const QString key = segments.at(1);
        if (appliedUnder(key)) {
            reply = ScriptedReply::json(Json{{"status", "confirmed"}});
        } else {
            m_cancelled.insert(key);
            reply = ScriptedReply::json(Json{{"status", "cancelled"}});
        }
    } else if (request.method == "GET" || request.method == "HEAD") {
        reply = ScriptedReply::json(Json::array());
    } else {
        // Every other method counts as a write; without a key it gets 400 at once, and the fault
        // plan's after-faults do not apply to it.
        const QString key = QString::fromUtf8(request.header("Idempotency-Key"));
        if (key.isEmpty()) {
            return ScriptedReply::json(Json{{"message", "Idempotency-Key em falta."}}, 400);
        }
        // A replay answers 200 with the stored result, whatever status the first reply had (for
        // example 201).
        if (m_cancelled.contains(key)) {
            reply = ScriptedReply::json(Json{{"message", "Operação cancelada."}}, 409);
        } else if (const auto applied = appliedUnder(key)) {
            reply = ScriptedReply::json(applied->result, 200);
        } else {
            // Without an applier the first new key gets id 1, the second id 2, and so on.
            reply = m_applier ? m_applier(request)
                              : ScriptedReply::json(
                                    Json{{"id", m_applied.size() + 1}, {"key", ss(key)}}, 201);
            // A refusal is not recorded, so the key stays unknown and a later retry can still
            // apply it.
            if (reply.status >= 400) {
                return reply;
            }
            // A body that does not parse is stored as a null Json.
            const Json result = parseJson(reply.body).value_or(Json());
            m_applied.append({key, request.method, request.target, request.json(), result});
        }
    }
    // After-faults replace the reply only once the write is recorded: with DropAfterApply the
    // client sees a dropped connection, and a retry with the same key gets the stored result.
    return fault == Fault::None ? reply : faultReply(fault);
}
