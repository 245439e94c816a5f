#pragma once

#include "data/api/repository.h"
#include "core/async/generation.h"
#include "core/async/notifier.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// Base of the list screens' controllers: one loading discipline. Every load carries a
// generation, so an answer that arrives after a newer load or after disposal is dropped; a
// controller with nothing to show paints first from the memory cache, then from the back end.
class ResourceController : public Notifier {
    Q_OBJECT
public:
    // Puts loaded data into the controller; runs only while the load is still current.
    using ApplyStep = std::function<void()>;
    // Performs the reads of one load against the repository it is given (the cache-only view
    // on the first pass) and gives back the apply step.
    using Loader = std::function<QCoro::Task<ApplyStep>(Repository*)>;

    explicit ResourceController(Repository& repository, QObject* parent = nullptr);
    // Over whichever repository is active when each load starts (the session's, which guest mode
    // replaces).
    explicit ResourceController(std::function<Repository&()> repository, QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    const std::optional<QString>& error() const { return m_error; }
    int generation() const { return m_generation.value(); }
    bool disposed() const { return m_disposed; }
    Repository& repository() const { return m_repository(); }

    // True when this load's data was applied; false when it was dropped or failed.
    QCoro::Task<bool> run(Loader loader);
    // True while the controller has no data to show.
    virtual bool isEmpty() const = 0;
    // Tells the listeners, unless disposed.
    virtual void notifyChanged();
    // No later step of a running load changes or notifies the controller; listeners are let go.
    void dispose();

protected:
    void setLoading(bool loading) { m_loading = loading; }
    // Whether a load paints from the memory cache before it reads the back end: while the
    // controller has nothing to show, unless a controller says otherwise.
    virtual bool paintsFromCache() const { return isEmpty(); }

private:
    std::function<Repository&()> m_repository;
    bool m_loading = true;
    bool m_refreshing = false;
    std::optional<QString> m_error;
    Generation m_generation;
    bool m_disposed = false;
};
