/*
 * Restarts the road with a fresh repository over the same back end, session and device store.
 */
#include "road_support.h"

#include "session/infrastructure/secure_store.h"

void Road::restart() {
    // Destroys the old repository before the new one is built, so the two never overlap.
    repository.reset();
    repository = std::make_unique<ReliableRepository>(
        [this] { return QStringLiteral("k%1").arg(++keys); }, kScope,
        makeTransport(backend.baseUrl(), &session, timeout, repeatDelay),
        [this] { return session.user; }, std::make_shared<DeviceOperationalStore>(device));
}
