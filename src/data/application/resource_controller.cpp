/*
 * Runs a list controller's loads. An optional first pass goes through the cache-only view, then
 * the real load goes to the back end. Each pass applies its data only while its generation is the
 * newest and the controller is not disposed. The loading, refreshing and error flags are set
 * around the real load and announced through notifyChanged, which disposal silences.
 */
#include "data/application/resource_controller.h"

#include "data/api/cached_reads.h"
#include "data/application/failure_message.h"

#include <QPointer>

// Fixes the repository once by wrapping it in a function that always returns the same one.
ResourceController::ResourceController(Repository& repository, QObject* parent)
    : ResourceController([held = &repository]() -> Repository& { return *held; }, parent) {}

ResourceController::ResourceController(std::function<Repository&()> repository, QObject* parent)
    : Notifier(parent), m_repository(std::move(repository)) {}

void ResourceController::notifyChanged() {
    if (!m_disposed) {
        notify();
    }
}

void ResourceController::dispose() {
    m_disposed = true;
    disconnect(this, &Notifier::changed, nullptr, nullptr);
}

QCoro::Task<bool> ResourceController::run(Loader loader) {
    // The guard lets a step after a co_await see that the controller was destroyed meanwhile, so
    // current() then gives false.
    QPointer<ResourceController> self(this);
    const int mine = m_generation.next();
    const auto current = [&self, mine] {
        return self && !self->m_disposed && self->m_generation.current(mine);
    };

    if (paintsFromCache() && hasCachedReads()) {
        try {
            ApplyStep apply = co_await readFromCache<ApplyStep>(&repository(), loader);
            if (current()) {
                apply();
            }
        } catch (...) {
            // The cached paint is a bonus: a miss or any other failure leaves the real load to it.
        }
        // A newer load (or disposal) has taken over: this one reads nothing more.
        if (!current()) {
            co_return false;
        }
    }

    // Loading marks a load with nothing on screen; otherwise the shown data stays and the load
    // counts as refreshing.
    m_loading = isEmpty();
    m_refreshing = !m_loading;
    m_error.reset();
    notifyChanged();

    bool applied = false;
    try {
        ApplyStep apply = co_await loader(&repository());
        if (!current()) {
            co_return false;
        }
        apply();
        applied = true;
    } catch (...) {
        if (current()) {
            m_error = feedbackMessage(std::current_exception());
        }
    }
    if (current()) {
        m_loading = false;
        m_refreshing = false;
        notifyChanged();
    }
    co_return applied;
}
