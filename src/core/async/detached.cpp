/*
 * Logs a failure from a task nobody awaits under the tolvenar.async category, with the exception's
 * text when it is a std::exception.
 */
#include "core/async/detached.h"

Q_LOGGING_CATEGORY(tolvenarAsync, "tolvenar.async")

void logDetachedFailure(const QString& context, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qCWarning(tolvenarAsync) << context << "failed:" << e.what();
    } catch (...) {
        qCWarning(tolvenarAsync) << context << "failed with an unknown error";
    }
}
