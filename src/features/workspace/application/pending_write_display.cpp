/*
 * Builds display text for a stored write from its path, its creation time and its body. The event
 * name and the urgency both come from substring matches on the lowercased path, checked in table
 * order.
 */
#include "features/workspace/application/pending_write_display.h"

#include "core/domain/money.h"

#include <utility>

QString pendingEvent(const PendingWrite& write) {
    // The first match wins, so the order matters. For example, "/users/5/payments" matches
    // "/payments" before "/users/" and reads as a payment.
    static const std::pair<const char*, const char*> events[] = {
        {"/payments", "Pagamento enviado"},
        {"/disburse", "Desembolso enviado"},
        {"/cash-entries", "Movimento de caixa enviado"},
        {"/account-transfers", "Transferência enviada"},
        {"/authorization", "Autorização de crédito enviada"},
        {"/users/", "Remoção de utilizador enviada"},
    };
    const QString path = write.path.toLower();
    for (const auto& [fragment, text] : events) {
        if (path.contains(QLatin1String(fragment))) {
            return QString::fromUtf8(text);
        }
    }
    // The fallback keeps the path's original casing: method "patch" on "/Clients/7" gives "PATCH
    // /Clients/7".
    return write.method.toUpper() + QLatin1Char(' ') + write.path;
}

QString pendingDateTime(const PendingWrite& write) {
    const std::optional<QDateTime> created = write.createdInstant();
    if (!created || !created->isValid()) {
        return QStringLiteral("Data indisponível");
    }
    const QDateTime local = created->toLocalTime();
    return local.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ") +
           local.toString(QStringLiteral("HH:mm"));
}

bool isUrgentPending(const PendingWrite& write) {
    const QString path = write.path.toLower();
    for (const char* fragment : {"/disburse", "/payments", "/cash-entries", "/account-transfers",
                                 "/loan-adjustments", "/authorization"}) {
        if (path.contains(QLatin1String(fragment))) {
            return true;
        }
    }
    return false;
}

QString pendingCriticality(const PendingWrite& write) {
    return isUrgentPending(write) ? QStringLiteral("Crítico") : QStringLiteral("Moderado");
}

std::optional<QString> pendingAmount(const PendingWrite& write) {
    const Json& amount = member(write.body, "amountCents");
    // Only a null member is skipped; any other value goes through intOf before formatting.
    if (amount.is_null()) {
        return std::nullopt;
    }
    return Money(intOf(amount)).toString();
}
