#pragma once

#include "core/domain/failures.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

// A session operation as a screen test scripts it: every call is recorded; while `held` the call
// stays pending (the screen stays busy) until the test lets it go; then it fails with `failure`
// when one is set. `answered` counts the calls that have ended.
struct ScriptedOperation {
    QStringList calls;
    std::optional<ApiFailure> failure;
    bool held = false;
    int answered = 0;
};

inline QCoro::Task<> answer(std::shared_ptr<ScriptedOperation> script, QString call) {
    script->calls.append(call);
    while (script->held) {
        // Looks again at what the test decided: nothing here depends on how long anything takes.
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    }
    ++script->answered;
    if (script->failure) {
        throw *script->failure;
    }
}
