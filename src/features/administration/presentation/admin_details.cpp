/*
 * Shows a dialog with the details of one administrative record. The kind's spec supplies the title
 * and icon, and the row supplies the label and value fields and the record code. A single
 * "Concluir" button closes the dialog. Nothing is shown when the context is no longer mounted.
 */
#include "features/administration/presentation/admin_details.h"

#include "core/domain/record_code.h"
#include "kit/premium_dialog.h"
#include "features/administration/domain/admin_kinds.h"
#include "features/administration/domain/admin_rows.h"

#include <QPushButton>

QCoro::Task<> showAdminDetails(DialogContext context, AdminKind kind, Json row) {
    if (!context.mounted()) {
        co_return;
    }
    const AdminSpec& spec = adminSpec(kind);
    auto* done = new QPushButton(QStringLiteral("Concluir"));
    done->setObjectName(QStringLiteral("admin-details-done"));
    done->setProperty("kind", QStringLiteral("filled"));
    done->setCursor(Qt::PointingHandCursor);
    auto* dialog = new PremiumDialog(
        context, QStringLiteral("Detalhes · ") + spec.title,
        new DetailFields(adminDetailFields(kind, row)), {done},
        recordCode(row, defaultRecordCodeKeys(), QStringLiteral("Registo administrativo")),
        fluentIcon(spec.icon), 760);
    dialog->setObjectName(QStringLiteral("admin-details"));
    // Closing with an empty QVariant ends the awaited dialog below; the result carries nothing.
    QObject::connect(done, &QPushButton::clicked, dialog,
                     [dialog] { dialog->closeWith(QVariant()); });
    co_await showPremiumDialog(dialog);
}
