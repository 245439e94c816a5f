#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>

class Repository;
struct ResetCopy;

// Asks the back end to delete the organisation's operational data and restore its settings.
class OrganizationReset {
public:
    explicit OrganizationReset(Repository& repository) : m_repository(&repository) {}

    // POST "/organization-reset" with {"confirmation", "locale"}; completes when the write does
    // and fails with its failure. The reply is not read.
    QCoro::Task<> call(QString confirmation, QString locale);

private:
    Repository* m_repository;
};

// True when a failure says the back end does not offer the reset: its text holds "404" or
// "not found" (in any case), or it is an answer with status 404.
bool resetUnsupported(std::exception_ptr failure);

// What the failure dialog of a reset says: the texts' "unsupported" line when the back end lacks
// the operation, else the failure's text for the user.
QString resetFailureMessage(std::exception_ptr failure, const ResetCopy& copy);
