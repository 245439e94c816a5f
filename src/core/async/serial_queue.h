#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

// Runs actions one after another in call order: each starts only after the one queued before it
// has finished, whether it succeeded or failed. Each caller gets its own result or exception.
class SerialQueue {
    struct Gate {
        bool open = false;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    SerialQueue() : m_tail(openGate()) {}

    template <typename T> QCoro::Task<T> enqueue(std::function<QCoro::Task<T>()> action) {
        // The tail moves synchronously, so queue order is call order.
        auto previous = m_tail;
        auto mine = std::make_shared<Gate>();
        m_tail = mine;
        return run<T>(std::move(previous), std::move(mine), std::move(action));
    }

    // True while an action is queued or running.
    bool isBusy() const { return !m_tail->open; }

private:
    struct GateAwaiter {
        std::shared_ptr<Gate> gate;
        bool await_ready() const noexcept { return gate->open; }
        void await_suspend(std::coroutine_handle<> handle) { gate->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

    struct Opener {
        std::shared_ptr<Gate> gate;
        ~Opener() { openLater(gate); }
    };

    static std::shared_ptr<Gate> openGate() {
        auto gate = std::make_shared<Gate>();
        gate->open = true;
        return gate;
    }

    // The next action resumes from the event loop, not from inside this one's unwinding: long
    // chains of actions that finish at once would otherwise nest ever deeper.
    static void openLater(const std::shared_ptr<Gate>& gate);

    template <typename T>
    static QCoro::Task<T> run(std::shared_ptr<Gate> previous, std::shared_ptr<Gate> mine,
                              std::function<QCoro::Task<T>()> action) {
        co_await GateAwaiter{previous};
        Opener opener{mine};
        co_return co_await action();
    }

    std::shared_ptr<Gate> m_tail;
};
