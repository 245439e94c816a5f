#pragma once

#include "core/widgets/form_field_spec.h"

#include <QList>

// The form of a payment received on a loan: receiving account (a payment account), amount
// (starting at `amountCents`), channel ("cash" first) and an optional external reference. Its
// values are the body of `CreditCommands::registerPayment`.
QList<Field> repaymentFields(qint64 amountCents);
