#pragma once

#include "core/domain/json.h"

#include <QList>

// The records of a reply that must be a list of objects, or an object whose "data" is one;
// anything else (a text, null, another object, a list holding anything but objects) throws
// FormatError "Resposta inválida do servidor.": a reply of the wrong shape is a failed read,
// never an empty list.
QList<Json> recordsOf(const Json& reply);
// The same records moved out of a reply the caller no longer needs: a list of thousands of
// records is not copied.
QList<Json> takeRecords(Json reply);
