#pragma once

#include "features/credit/domain/credit_case.h"

#include <QString>

// Which stage actions and loan documents the signed-in user is offered for a case. The role
// text is compared exactly with "manager", "analyst", "guarantor" and "operator" (any other
// text or letter case is no role). The back end still decides whether a write is accepted.
struct CreditPermissions {
    QString role;

    // Documentation: guarantor, analyst or manager; analysis or committee: analyst or manager.
    bool canAdvance(const CreditCase& creditCase) const;
    // Analysis or committee: analyst or manager.
    bool canGoBack(const CreditCase& creditCase) const;
    // A running loan (disbursed, active, overdue) with an id: operator, analyst or manager.
    bool canRepay(const CreditCase& creditCase) const;
    // A running loan with an id: manager.
    bool canCancel(const CreditCase& creditCase) const;
    // A closed loan (paid, settled, written_off) with an id: manager.
    bool canReverse(const CreditCase& creditCase) const;
    // Any case with an id: analyst or manager.
    bool canArchive(const CreditCase& creditCase) const;
    // A running or closed loan with an id, for every role.
    bool hasLoanDocuments(const CreditCase& creditCase) const;
};
