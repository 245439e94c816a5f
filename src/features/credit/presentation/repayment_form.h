#pragma once

#include "kit/form_field.h"

#include <QList>

#include <optional>

// The form of a payment received on a loan: receiving account (a payment account), amount
// (starting at `amountCents`, empty without one), channel ("cash" first) and an optional external
// reference. Its values are the body of `CreditCommands::registerPayment`.
QList<Field> repaymentFields(std::optional<qint64> amountCents);
