#pragma once

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

// Drives a task to its end on a local event loop, rethrowing its exception, and fails instead of
// hanging when the task does not finish within `limit`.
struct SyncTimeout : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace run_sync_detail {

template <typename T> struct State {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop* loop = nullptr;
};

template <typename T> QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<State<T>> state) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            state->value.emplace(true);
        } else {
            state->value.emplace(co_await task);
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop) {
        state->loop->quit();
    }
}

} // namespace run_sync_detail

template <typename T>
T runSync(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    auto state = std::make_shared<run_sync_detail::State<T>>();
    run_sync_detail::drive(std::move(task), state);
    if (!state->done) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
        state->loop = nullptr;
        if (!state->done) {
            throw SyncTimeout("the task did not finish in time");
        }
    }
    if (state->error) {
        std::rethrow_exception(state->error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*state->value);
    }
}

// Spins the event loop for `ms` milliseconds (timers and queued calls run meanwhile).
void pumpEvents(int ms = 0);

// Pumps events until `condition` holds or `limitMs` passed; tells which. The default limit is
// generous: under the sanitizers on a busy machine a step can take seconds.
inline bool waitUntil(const std::function<bool()>& condition, int limitMs = 15000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs) {
            return false;
        }
        pumpEvents(5);
    }
    return true;
}
