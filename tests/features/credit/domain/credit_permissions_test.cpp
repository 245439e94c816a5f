/*
 * Checks CreditPermissions for each role text and case status. Each method's result is encoded as
 * one letter, so a table cell compares all of a role's grants in a single string. caseOf builds a
 * case with only a status and, unless withId is false, a fixed UUID id. Because granted appends
 * letters in a fixed order, expected strings must spell them in that same order.
 */
#include "features/credit/domain/credit_permissions.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CreditCase caseOf(const char* status, bool withId = true) {
    CreditCase creditCase;
    creditCase.status = QString::fromLatin1(status);
    if (withId) {
        creditCase.id = QStringLiteral("3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c");
    }
    return creditCase;
}

// The tests a role passes for a case, as letters: a(dvance) b(ack) r(epay) c(ancel)
// v (reverse) x (archive) d(ocuments).
std::string granted(const char* role, const CreditCase& creditCase) {
    // Permissions are built from the role text alone, and every check then reads only the case.
    const CreditPermissions permissions{QString::fromLatin1(role)};
    std::string letters;
    letters += permissions.canAdvance(creditCase) ? "a" : "";
    letters += permissions.canGoBack(creditCase) ? "b" : "";
    letters += permissions.canRepay(creditCase) ? "r" : "";
    letters += permissions.canCancel(creditCase) ? "c" : "";
    letters += permissions.canReverse(creditCase) ? "v" : "";
    letters += permissions.canArchive(creditCase) ? "x" : "";
    letters += permissions.hasLoanDocuments(creditCase) ? "d" : "";
    return letters;
}

} // namespace

// Only manager gets cancel (on disbursed, active and overdue) and reverse (on closed loans).
// Guarantor advances documentation and otherwise sees only documents. Operator repays open loans.
// Every role sees documents on any disbursed or later status.
TEST(CreditPermissions, PerStatusAndRole) {
    struct Row {
        const char* status;
        const char* manager;
        const char* analyst;
        const char* guarantor;
        const char* operator_;
    };
    const Row rows[] = {
        {"documentation", "ax", "ax", "a", ""},
        {"analysis", "abx", "abx", "", ""},
        {"committee", "abx", "abx", "", ""},
        {"approved", "x", "x", "", ""},
        {"rejected", "x", "x", "", ""},
        {"disbursed", "rcxd", "rxd", "d", "rd"},
        {"active", "rcxd", "rxd", "d", "rd"},
        {"overdue", "rcxd", "rxd", "d", "rd"},
        {"paid", "vxd", "xd", "d", "d"},
        {"settled", "vxd", "xd", "d", "d"},
        {"written_off", "vxd", "xd", "d", "d"},
        {"cancelled", "x", "x", "", ""},
        {"", "x", "x", "", ""},
    };
    for (const Row& row : rows) {
        const CreditCase creditCase = caseOf(row.status);
        EXPECT_EQ(granted("manager", creditCase), row.manager) << row.status;
        EXPECT_EQ(granted("analyst", creditCase), row.analyst) << row.status;
        EXPECT_EQ(granted("guarantor", creditCase), row.guarantor) << row.status;
        EXPECT_EQ(granted("operator", creditCase), row.operator_) << row.status;
    }
}

// Without an id, repay, cancel, reverse, archive and documents are all withheld, leaving only
// advance and back. For example, analyst on documentation drops from "ax" to "a", and manager on
// active drops from "rcxd" to nothing.
TEST(CreditPermissions, ACaseWithoutIdOnlyMovesThroughStages) {
    EXPECT_EQ(granted("manager", caseOf("active", false)), "");
    EXPECT_EQ(granted("operator", caseOf("active", false)), "");
    EXPECT_EQ(granted("manager", caseOf("written_off", false)), "");
    EXPECT_EQ(granted("analyst", caseOf("documentation", false)), "a");
    EXPECT_EQ(granted("analyst", caseOf("committee", false)), "ab");
}

// Roles must match exactly, so case variants, a leading space and unknown texts get no role
// grants. They still get "d" on a disbursed case, which shows hasLoanDocuments does not depend on
// the role.
TEST(CreditPermissions, RoleTextsAreComparedExactly) {
    for (const char* role : {"Manager", "MANAGER", " manager", "gestor", "", "none"}) {
        EXPECT_EQ(granted(role, caseOf("disbursed")), "d") << role;
        EXPECT_EQ(granted(role, caseOf("documentation")), "") << role;
    }
}
