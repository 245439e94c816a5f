#pragma once

#include "data/api/pending_write.h"

#include <QString>

#include <optional>

// How the pending-writes page and the top bar describe an unconfirmed write. The back end has
// not confirmed it, so nothing here says it was carried out: it was sent.

// What the write was, in words, from its method, path and body: "Novo cliente ROSA TEMBE",
// "Pagamento de 1.770,00 MT", "Pedido de crédito movido para Em análise". A write of a kind not
// named here reads as what it does where ("Registo em Contas financeiras"); never as a method
// and a path.
QString pendingEvent(const PendingWrite& write);
// When it was made, in local time: "dd/MM/yyyy às HH:mm"; "Data indisponível" when unreadable.
QString pendingDateTime(const PendingWrite& write);
// Money moves and credit authorisations are critical; every other write is moderate.
bool isUrgentPending(const PendingWrite& write);
QString pendingCriticality(const PendingWrite& write);
// The body's non-null "amountCents" as money text with " MT"; none otherwise.
std::optional<QString> pendingAmount(const PendingWrite& write);
