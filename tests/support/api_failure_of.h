#pragma once

#include "core/domain/failures.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

// The failure a task ends with; a test failure when it succeeds or fails otherwise.
template <typename T> ApiFailure apiFailureOf(QCoro::Task<T> task) {
    try {
        runSync(std::move(task));
    } catch (const ApiFailure& failure) {
        return failure;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "expected an ApiFailure, got: " << other.what();
        return ApiFailure(QString(), -1);
    }
    ADD_FAILURE() << "expected an ApiFailure, the task succeeded";
    return ApiFailure(QString(), -1);
}
