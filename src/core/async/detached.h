#pragma once

#include <QCoro/QCoroTask>
#include <QLoggingCategory>
#include <QString>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(tolvenarAsync)

// Runs a task nobody awaits (a slot, a timer callback). Its failure is logged instead of
// vanishing, and never crosses the event loop.
void logDetachedFailure(const QString& context, std::exception_ptr error);

template <typename T> QCoro::Task<> detached(QCoro::Task<T> task, QString context) {
    try {
        co_await task;
    } catch (...) {
        logDetachedFailure(context, std::current_exception());
    }
}
