#pragma once

#include <QCoro/QCoroTask>
#include <QList>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace bounded_all_detail {

template <typename T> struct State {
    std::function<QCoro::Task<T>(qsizetype)> job;
    qsizetype count = 0;
    qsizetype next = 0;
    bool failed = false;
    std::vector<std::optional<T>> results;
    std::vector<std::exception_ptr> failures;
};

// One lane: takes the next job as soon as its previous one has finished.
template <typename T> QCoro::Task<> lane(std::shared_ptr<State<T>> state) {
    while (!state->failed && state->next < state->count) {
        const qsizetype index = state->next++;
        try {
            T value = co_await state->job(index);
            state->results[std::size_t(index)].emplace(std::move(value));
        } catch (...) {
            state->failures[std::size_t(index)] = std::current_exception();
            state->failed = true;
        }
    }
}

} // namespace bounded_all_detail

// Runs the jobs 0 … count-1 with at most `limit` of them in flight and gives their results in job
// order, whatever order they finish in. Jobs start in index order. After a failure no further job
// starts; the jobs already running are awaited, and then the failure of the lowest-numbered job
// is rethrown: the same failure that running the jobs one after another would have met first.
template <typename T>
QCoro::Task<QList<T>> boundedAll(qsizetype count, int limit,
                                 std::function<QCoro::Task<T>(qsizetype)> job) {
    auto state = std::make_shared<bounded_all_detail::State<T>>();
    state->job = std::move(job);
    state->count = std::max<qsizetype>(count, 0);
    state->results.resize(std::size_t(state->count));
    state->failures.resize(std::size_t(state->count));
    const qsizetype width = std::min<qsizetype>(std::max(limit, 1), state->count);
    std::vector<QCoro::Task<>> lanes;
    lanes.reserve(std::size_t(width));
    for (qsizetype i = 0; i < width; ++i) {
        lanes.push_back(bounded_all_detail::lane<T>(state));
    }
    for (QCoro::Task<>& running : lanes) {
        co_await running;
    }
    for (const std::exception_ptr& failure : state->failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    QList<T> results;
    results.reserve(state->count);
    for (std::optional<T>& result : state->results) {
        results.append(std::move(*result));
    }
    co_return results;
}
