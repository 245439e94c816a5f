/*
 * Sends the organisation reset request and picks the text a failed reset shows. A failure is
 * classified by rethrowing it and asking operationMissing about it; any other failure gets the
 * general feedback text.
 */
#include "features/operations/application/organization_reset.h"

#include "data/api/repository.h"
#include "data/application/failure_message.h"
#include "core/domain/failures.h"
#include "features/operations/domain/reset_copy.h"

QCoro::Task<> OrganizationReset::call(QString confirmation, QString locale) {
    Json body = Json::object();
    body["confirmation"] = ss(confirmation);
    body["locale"] = ss(locale);
    Repository* repository = m_repository;
    co_await repository->write(QStringLiteral("POST"), QStringLiteral("/organization-reset"),
                               std::move(body));
}

bool resetUnsupported(std::exception_ptr failure) {
    if (!failure) {
        return false;
    }
    try {
        // Rethrowing is the only way to inspect an exception_ptr. Exceptions not derived from
        // std::exception count as supported.
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return operationMissing(error);
    } catch (...) {
        return false;
    }
}

QString resetFailureMessage(std::exception_ptr failure, const ResetCopy& copy) {
    if (resetUnsupported(failure)) {
        return copy.unsupported;
    }
    return feedbackMessage(failure);
}
