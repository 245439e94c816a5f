/*
 * Decides, from the user's role text and the case's status text, which stage actions and loan
 * documents are offered. Both are compared against fixed word sets by exact equality. Loan actions
 * and documents also need a non-empty case id; the advance and back actions do not check the id.
 */
#include "features/credit/domain/credit_permissions.h"

#include <initializer_list>

namespace {

bool isOneOf(const QString& text, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        if (text == QLatin1String(word)) {
            return true;
        }
    }
    return false;
}

bool isRunningLoan(const CreditCase& creditCase) {
    return isOneOf(creditCase.status, {"disbursed", "active", "overdue"});
}

bool isClosedLoan(const CreditCase& creditCase) {
    return isOneOf(creditCase.status, {"paid", "settled", "written_off"});
}

bool hasId(const CreditCase& creditCase) {
    return !creditCase.id.isEmpty();
}

} // namespace

// The documentation stage also lets a guarantor advance. Every other status defers to canGoBack,
// so advancing and going back share the analysis/committee rule.
bool CreditPermissions::canAdvance(const CreditCase& creditCase) const {
    if (creditCase.status == QLatin1String("documentation")) {
        return isOneOf(role, {"guarantor", "analyst", "manager"});
    }
    return canGoBack(creditCase);
}

bool CreditPermissions::canGoBack(const CreditCase& creditCase) const {
    return isOneOf(creditCase.status, {"analysis", "committee"}) &&
           isOneOf(role, {"analyst", "manager"});
}

// hasId only checks that the id is non-empty, not that it is a UUID. Writes still go through
// requireCreditCaseId.
bool CreditPermissions::canRepay(const CreditCase& creditCase) const {
    return hasId(creditCase) && isRunningLoan(creditCase) &&
           isOneOf(role, {"operator", "analyst", "manager"});
}

bool CreditPermissions::canCancel(const CreditCase& creditCase) const {
    return hasId(creditCase) && isRunningLoan(creditCase) && role == QLatin1String("manager");
}

bool CreditPermissions::canReverse(const CreditCase& creditCase) const {
    return hasId(creditCase) && isClosedLoan(creditCase) && role == QLatin1String("manager");
}

// Archiving has no status condition: any case with an id qualifies for analysts and managers.
bool CreditPermissions::canArchive(const CreditCase& creditCase) const {
    return hasId(creditCase) && isOneOf(role, {"analyst", "manager"});
}

// No role is checked here, so every signed-in role gets the documents of a running or closed loan.
bool CreditPermissions::hasLoanDocuments(const CreditCase& creditCase) const {
    return hasId(creditCase) && (isRunningLoan(creditCase) || isClosedLoan(creditCase));
}
