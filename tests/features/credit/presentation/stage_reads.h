#pragma once

#include "data/api/cached_reads.h"
#include "support/fake_repository.h"

#include <QString>

// The five reads of a stage controller's load, answered: the given clients and products, no
// cases, users or accounts. Loads go straight to the fake (no cache-only first pass).
inline void scriptStageReads(FakeRepository& repository, Json clients,
                             Json products = Json::array()) {
    setHasCachedReads(false);
    repository.reply(QStringLiteral("/requests"), Json::array());
    repository.reply(QStringLiteral("/loans"), Json::array());
    repository.reply(QStringLiteral("/users"), Json::array());
    repository.reply(QStringLiteral("/payment-accounts"), Json::array());
    repository.reply(QStringLiteral("/clients"), std::move(clients));
    repository.reply(QStringLiteral("/products"), std::move(products));
}

// A UUID numbered `n`.
inline QString testUuid(int n) {
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}
