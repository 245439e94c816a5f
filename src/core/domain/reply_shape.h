#pragma once

#include "core/domain/json.h"

#include <QList>

// The records of a reply that must be a list of objects; anything else throws FormatError
// "Resposta inválida do servidor.".
QList<Json> recordsOf(const Json& reply);
