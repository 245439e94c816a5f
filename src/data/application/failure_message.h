#pragma once

#include <QString>

#include <exception>

// The text shown for any failure that reaches a screen: an ApiFailure's message, a plain
// exception's text without a leading "Exception: ", trimmed.
QString feedbackMessage(const QString& textForm);
QString feedbackMessage(const std::exception& failure);
QString feedbackMessage(std::exception_ptr failure);

// The text form of a failure: our failures give their message, others their what().
QString failureText(const std::exception& failure);

// Whether a failure says the back end lacks the operation: an answer with status 404 (the
// transport words it for the user without naming the status), or a text holding "404" or, in
// any case, "not found".
bool operationMissing(const std::exception& failure);
