#pragma once

#include "support/loopback_http_server.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The own back end for the data road's tests: a LoopbackHttpServer under the base path "/v1".
// Replies are scripted per method and target (a path with its query, or a path alone, which
// matches any query); every request is recorded with its headers and body, its target without
// the "/v1" prefix.
//
// In idempotent mode it behaves like a back end that applies each Idempotency-Key at most once:
// a repeated key gets the first result again, "/operations/<key>" answers truthfully ("confirmed"
// with the result, "cancelled", or "unknown" for a key it never applied), and
// "/operations/<key>/cancel" cancels a key not yet applied. A fault plan can make any request
// fail before or after it takes effect.
class FakeBackend : public QObject {
    Q_OBJECT
public:
    enum class Fault {
        None,
        DropBeforeApply,    // the connection drops; nothing happened
        DropAfterApply,     // applied, then the connection drops
        SilenceBeforeApply, // never answers; nothing happened
        SilenceAfterApply,  // applied, never answers
        ErrorBeforeApply,   // answers the error status; nothing happened
        ErrorAfterApply,    // applied, then answers the error status
        Unauthorized,       // answers 401; nothing happened
    };

    struct Applied {
        QString key;
        QByteArray method;
        QString path;
        Json body;
        Json result;
    };

    explicit FakeBackend(QObject* parent = nullptr);

    bool start(quint16 port = 0); // 0: a free port
    QString baseUrl() const;      // "http://127.0.0.1:<port>/v1"
    LoopbackHttpServer& server() { return m_server; }

    // A reply for the next request that matches, used once, after those queued before it.
    void queue(const QByteArray& method, const QString& target, ScriptedReply reply);
    // The reply for every matching request once the queued ones are used.
    void answer(const QByteArray& method, const QString& target, ScriptedReply reply);
    // Consulted when nothing scripted matches (before the idempotent behaviour).
    void setFallback(std::function<std::optional<ScriptedReply>(const RecordedRequest&)> fallback) {
        m_fallback = std::move(fallback);
    }

    const QList<RecordedRequest>& requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QByteArray& method, const QString& path) const;
    int count(const QByteArray& method, const QString& path) const;
    void clearRequests() { m_requests.clear(); }

    void setIdempotent(bool on) { m_idempotent = on; }
    void setFaultPlan(std::function<Fault(const RecordedRequest&)> plan) {
        m_plan = std::move(plan);
    }
    void setErrorStatus(int status) { m_errorStatus = status; }
    // In idempotent mode, what a write with a key not seen before does: its reply. A reply with a
    // status of 400 or above is a refusal (nothing applied, the key stays unknown). Without one,
    // every new write is applied and answered with its sequence number and key.
    void setApplier(std::function<ScriptedReply(const RecordedRequest&)> applier) {
        m_applier = std::move(applier);
    }
    const QList<Applied>& applied() const { return m_applied; }
    const QSet<QString>& cancelledKeys() const { return m_cancelled; }
    std::optional<Applied> appliedUnder(const QString& key) const;

signals:
    void requestArrived();

private:
    struct Script {
        QByteArray method;
        QString target;
        ScriptedReply reply;
    };

    ScriptedReply handle(const RecordedRequest& raw);
    std::optional<ScriptedReply> scripted(const RecordedRequest& request);
    ScriptedReply idempotent(const RecordedRequest& request);
    ScriptedReply faultReply(Fault fault) const;

    LoopbackHttpServer m_server;
    QList<Script> m_queued;
    QList<Script> m_standing;
    std::function<std::optional<ScriptedReply>(const RecordedRequest&)> m_fallback;
    QList<RecordedRequest> m_requests;
    bool m_idempotent = false;
    std::function<Fault(const RecordedRequest&)> m_plan;
    std::function<ScriptedReply(const RecordedRequest&)> m_applier;
    int m_errorStatus = 503;
    QList<Applied> m_applied;
    QSet<QString> m_cancelled;
};
