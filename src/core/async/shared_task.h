#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// One in-flight result for several awaiters (a QCoro::Task hands its value to one awaiter only).
// Every awaiter gets a copy of the value or the same exception; a late awaiter is ready at once.
template <typename T> class SharedTask {
    struct State {
        std::optional<std::variant<T, std::exception_ptr>> result;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    SharedTask() = default;

    static SharedTask start(QCoro::Task<T> task) {
        SharedTask shared;
        shared.m_state = std::make_shared<State>();
        drive(std::move(task), shared.m_state);
        return shared;
    }

    bool isValid() const { return m_state != nullptr; }
    bool isDone() const { return m_state && m_state->result.has_value(); }

    auto operator co_await() const noexcept {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->result.has_value(); }
            void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
            T await_resume() const {
                if (auto* error = std::get_if<1>(&*state->result)) {
                    std::rethrow_exception(*error);
                }
                return std::get<0>(*state->result);
            }
        };
        return Awaiter{m_state};
    }

    // A fresh task that awaits this shared result (for APIs that return QCoro::Task<T>).
    QCoro::Task<T> task() const { return awaitShared(*this); }

private:
    static QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<State> state) {
        try {
            state->result.emplace(std::in_place_index<0>, co_await task);
        } catch (...) {
            state->result.emplace(std::in_place_index<1>, std::current_exception());
        }
        auto waiters = std::move(state->waiters);
        for (auto handle : waiters) {
            handle.resume();
        }
    }

    static QCoro::Task<T> awaitShared(SharedTask shared) { co_return co_await shared; }

    std::shared_ptr<State> m_state;
};
