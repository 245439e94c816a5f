/*
 * Turns any failure into the text a screen shows. Our Failure types give their message and others
 * give their what(). feedbackMessage then trims that text and strips a leading "ApiFailure: " or
 * "Exception: ".
 */
#include "data/application/failure_message.h"

#include "core/domain/failures.h"

QString failureText(const std::exception& failure) {
    if (const auto* own = dynamic_cast<const Failure*>(&failure)) {
        return own->message();
    }
    return QString::fromUtf8(failure.what());
}

QString feedbackMessage(const QString& textForm) {
    const QString text = textForm.trimmed();
    // Only the first matching prefix is removed, and only once: "Exception: ApiFailure: x" becomes
    // "ApiFailure: x".
    for (const QLatin1String prefix :
         {QLatin1String("ApiFailure: "), QLatin1String("Exception: ")}) {
        if (text.startsWith(prefix)) {
            return text.mid(prefix.size()).trimmed();
        }
    }
    return text;
}

QString feedbackMessage(const std::exception& failure) {
    return feedbackMessage(failureText(failure));
}

QString feedbackMessage(std::exception_ptr failure) {
    if (!failure) {
        return {};
    }
    // An exception not derived from std::exception gives an empty text, as a null pointer does.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return feedbackMessage(e);
    } catch (...) {
        return {};
    }
}

bool operationMissing(const std::exception& failure) {
    if (const auto* answered = dynamic_cast<const ApiFailure*>(&failure);
        answered && answered->status() == 404) {
        return true;
    }
    // Falls back to the text, so a plain exception whose message says "Not Found" also counts.
    const QString text = failureText(failure);
    return text.contains(QLatin1String("404")) ||
           text.toLower().contains(QLatin1String("not found"));
}
