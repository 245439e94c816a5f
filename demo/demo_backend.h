#pragma once

#include "core/domain/json.h"
#include "support/fake_auth_server.h"
#include "support/fake_backend.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

// The institution's back end for trying the program: records kept per collection in memory,
// created, updated with their version, archived and read back with the list queries the screens
// send. Writes go through the fake back end's idempotent mode, so every key is applied at most
// once and "/operations/<key>" tells the truth; this class decides what a new write does.
class DemoBackend {
public:
    struct Member {
        QString email;
        QString password;
        QString role;
        QString name;
    };

    DemoBackend(FakeBackend& backend, FakeAuthServer& auth);

    // Fills the collections with the institution's data and adds its members.
    void seed();
    // For trying the screens at a large institution's size, after `seed`: `rows` more clients
    // (registered this month), `rows` more anti-money-laundering alerts, answered whole whatever
    // page is asked for (a back end that ignores paging), and 100 loans, first in the list, whose
    // open instalments number `rows` in all.
    void seedVolume(int rows);
    const QList<Member>& members() const { return m_members; }
    // Collections seen by the requests that nobody serves ("GET /dashboard" and the like).
    const QSet<QString>& unserved() const { return m_unserved; }

    // The records of a collection as they are now (tests and the seed's checks read them).
    const QList<Json>& records(const QString& collection) const;

private:
    friend class DemoSeed;

    std::optional<ScriptedReply> read(const RecordedRequest& request);
    ScriptedReply apply(const RecordedRequest& request);

    ScriptedReply list(const QString& collection, const RecordedRequest& request) const;
    ScriptedReply me(const RecordedRequest& request) const;
    ScriptedReply notFound(const RecordedRequest& request);
    ScriptedReply create(const QString& collection, Json body);
    ScriptedReply update(const QString& collection, const QString& id, const Json& body,
                         bool replace);
    ScriptedReply remove(const QString& collection, const QString& id);
    ScriptedReply requestStep(const QString& id, const QString& step, const Json& body);
    ScriptedReply disburse(Json& request, const Json& body);
    ScriptedReply payment(const Json& body);
    ScriptedReply notificationAction(const QString& id, const QString& action);
    ScriptedReply updateProfile(const RecordedRequest& request);
    ScriptedReply settingsBatch(const Json& body);
    Json terms(const Json& request) const;
    Json dashboard() const;
    Json earnings(const QDate& from, const QDate& to) const;
    Json clientRisks() const;
    Json risk(const QString& clientId) const;

    Json* find(const QString& collection, const QString& id);
    const Json* find(const QString& collection, const QString& id) const;
    Json& add(const QString& collection, Json record);
    // A new loan of `request` with its monthly instalments from `start`, paid up to `paid`.
    Json& addLoan(const Json& request, const QDate& start, int paid, const QString& status);

    FakeBackend& m_backend;
    FakeAuthServer& m_auth;
    QMap<QString, QList<Json>> m_collections;
    QHash<QString, Json> m_profiles; // by authentication user id
    QList<Member> m_members;
    QSet<QString> m_unserved;
    // Collections whose lists are answered whole, whatever limit and offset ask.
    QSet<QString> m_unpaged;
    int m_contracts = 0;
    int m_requestCodes = 0;
};
