#pragma once

#include "core/api/pending_write.h"

#include <QString>

#include <optional>

// How the pending-writes page and the top bar describe an unconfirmed write. The back end has
// not confirmed it, so nothing here says it was carried out: it was sent.

// What the write was, from its path: a payment, disbursement, cash movement, transfer, credit
// authorisation or user removal; else the method and the path as stored.
QString pendingEvent(const PendingWrite& write);
// When it was made, in local time: "dd/MM/yyyy às HH:mm"; "Data indisponível" when unreadable.
QString pendingDateTime(const PendingWrite& write);
// Money moves and credit authorisations are critical; every other write is moderate.
bool isUrgentPending(const PendingWrite& write);
QString pendingCriticality(const PendingWrite& write);
// The body's non-null "amountCents" as money text with " MT"; none otherwise.
std::optional<QString> pendingAmount(const PendingWrite& write);
