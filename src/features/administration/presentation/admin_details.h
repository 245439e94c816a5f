#pragma once

#include "core/domain/json.h"
#include "kit/dialog_host.h"
#include "features/administration/domain/admin_kinds.h"

#include <QCoro/QCoroTask>
#include <QString>

// The details of one administrative record: the kind's icon, "Detalhes · <kind title>", the
// record's code (else "Registo administrativo") and its fields as label and value tiles, closed
// by "Concluir" (named "admin-details-done"; the dialog "admin-details").
QCoro::Task<> showAdminDetails(DialogContext context, AdminKind kind, Json row);
