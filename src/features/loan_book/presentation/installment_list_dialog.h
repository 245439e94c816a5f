#pragma once

#include "core/domain/json.h"
#include "kit/dialog_host.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// The instalments of one loan as the back end lists them, paid ones included, in reply order:
// "Prestação <number>", the due date as sent and the amount the row states as remaining (0 when
// it states none). Closed by "Fechar" only. `width` is the list's width.
QCoro::Task<> showInstallmentList(DialogContext context, QString title, QList<Json> rows,
                                  int width);

class Repository;
class QWidget;

// Reads a loan's instalments through `repository` and shows them over `screen` as above; a failed
// read is shown as an error titled `failureTitle` with the failure's text. Nothing once `screen`
// has gone.
QCoro::Task<> showLoanInstallments(QWidget* screen, Repository* repository, QString loanId,
                                   QString title, int width, QString failureTitle);
