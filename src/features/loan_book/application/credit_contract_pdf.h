#pragma once

#include "data/api/repository.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

// The credit contract of a loan as PDF bytes: its contract data read through `repository`, over
// the institution's page frame with the settings applied now. Fails when the loan itself cannot
// be read (no contract is drawn up from missing data), when the application's logo cannot be
// loaded, or when the PDF cannot be written.
QCoro::Task<QByteArray> buildCreditContractPdf(Repository& repository, QString loanId);
