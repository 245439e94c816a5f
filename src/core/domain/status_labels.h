#pragma once

#include "core/domain/json.h"

#include <QString>

// The locale code the status labels follow ("pt" at start); English when it begins with "en".
// Applying the institution settings writes it.
QString& statusLabelLocale();

// The label of a record status ("written_off" -> "Abatido ao activo"); "—" for a missing,
// blank or "null" value; an unknown status as it came, trimmed.
QString statusLabel(const QString& status);
QString statusLabel(const Json& status);
inline QString statusLabel(const char* status) {
    return statusLabel(QString::fromUtf8(status));
}
