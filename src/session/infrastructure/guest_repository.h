#pragma once

#include "data/api/repository.h"

// The guest's data access: never touches the network or the device, answers reads with empty
// data and refuses every write and download.
class GuestRepository final : public Repository {
public:
    QCoro::Task<Json> get(QString path) override;
    QCoro::Task<Json> write(QString method, QString path, Json body) override;
    QCoro::Task<QByteArray> bytes(QString path) override;
    QCoro::Task<QList<PendingWrite>> pending() override;
    QCoro::Task<Json> retry(PendingWrite write) override;
    QCoro::Task<QString> cancel(PendingWrite write) override;
    // A guest's reads never need the network, so the cache-only pass answers the same.
    Json readFromMemory(const QString& path) const override { return answer(path); }

    static Json answer(const QString& path);
};

// The one instance of the process.
GuestRepository& guestRepository();

// The guest's profile: a fresh map on every call.
Json guestProfile();
// The dashboard of zeros a guest sees.
Json zeroDashboard();
