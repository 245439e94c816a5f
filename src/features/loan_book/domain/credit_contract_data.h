#pragma once

#include "core/domain/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class Repository;

// Everything a loan's credit contract shows, as the back end sent it: the loan, its instalment
// plan and its client.
struct CreditContractData {
    // The client's record; without one, {name, phone, document} from the loan's client fields.
    Json client = Json::object();
    // None when the loan could not be read.
    std::optional<Json> loan;
    // The instalment rows in the order received; empty when none could be read.
    QList<Json> schedule;

    // Reads "/loans/<id>/360", then the instalments when it held no plan, then the client's
    // "/clients/<id>/360", one after another. A plan or client read that fails or answers an
    // unexpected shape leaves that part empty; the loan read's failure is kept in `loanFailure`,
    // so that no contract is drawn up from a loan that could not be read.
    static QCoro::Task<CreditContractData> load(Repository& repository, QString loanId);

    // Copies of the rows of a list; fails (FormatError) when a row is not a map.
    static QList<Json> rows(const Json& list);

    // The user's message of the failed loan read, when it failed or had no loan.
    std::optional<QString> loanFailure;
};
