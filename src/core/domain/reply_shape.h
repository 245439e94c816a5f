#pragma once

#include "core/domain/json.h"

#include <QList>

// The records of a reply that must be a list of objects, or an object whose "data" is one;
// anything else (a text, null, another object, a list holding anything but objects) throws
// FormatError "Resposta inválida do servidor.": a reply of the wrong shape is a failed read,
// never an empty list.
// A reply handed over (moved) gives up its records without a copy.
QList<Json> recordsOf(Json reply);
