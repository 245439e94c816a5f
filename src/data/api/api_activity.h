#pragma once

#include "core/async/notifier.h"

#include <QCoro/QCoroTask>

#include <functional>

// Counts the reads and the writes (retries and cancellations included) in flight, process-wide.
// Listeners connect to `changed()`; a listener may disconnect itself while being called.
class ApiActivity : public Notifier {
    Q_OBJECT
public:
    int reads() const { return m_reads; }
    int writes() const { return m_writes; }
    bool isBusy() const { return m_reads > 0 || m_writes > 0; }

    // Runs `action` counted as a read or a write for its whole duration, success or failure.
    template <typename T> QCoro::Task<T> track(std::function<QCoro::Task<T>()> action, bool write) {
        return tracked<T>(this, std::move(action), write);
    }

    void begin(bool write);
    void end(bool write);

private:
    template <typename T>
    static QCoro::Task<T> tracked(ApiActivity* self, std::function<QCoro::Task<T>()> action,
                                  bool write) {
        self->begin(write);
        struct Done {
            ApiActivity* self;
            bool write;
            ~Done() { self->end(write); }
        } done{self, write};
        co_return co_await action();
    }

    int m_reads = 0;
    int m_writes = 0;
};

// The one process-wide instance.
ApiActivity& apiActivity();
