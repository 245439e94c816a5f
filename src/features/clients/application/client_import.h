#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QString>
#include <QStringList>

// Individuals imported from CSV text that a user pasted: one header row naming at least the
// columns "nome", "telemovel", "documento", "actividade" and "localizacao" (any order, any case,
// surrounding blanks allowed, other columns ignored), then one row per individual.

// The columns every import must name, in the order they are checked.
const QStringList& requiredImportColumns();

// The objects to send, one per data row, keys "name" (upper-cased), "phone", "document",
// "activity", "location" (empty when the row is short) and "clientType" "individual". Throws
// FormatError: the decoder's quote errors, "CSV sem registos." without a data row, and
// "Coluna obrigatória: <coluna>." for the first required column the header lacks (a message
// that names the ";" separator instead when the header holds one).
QList<Json> clientImportRows(const QString& csv);

// The body of "POST /clients/import".
Json clientImportBody(const QList<Json>& clients);

// The lines of the result dialog from the back end's reply: total (the number sent when the
// reply has none), imported, duplicates and invalid (0 when absent).
QString clientImportSummary(const Json& reply, qsizetype sent);
