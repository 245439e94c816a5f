#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reads comma-separated text into rows of fields, as written: no trimming, no header, no types.
// Quoted fields may hold commas, line ends and doubled quotes; line ends are LF, CR or CRLF; a
// leading byte-order mark is dropped; rows whose fields are all blank are left out. Throws
// FormatError "Aspas inválidas no CSV." for a quote out of place and "Campo CSV com aspas não
// encerradas." for a quoted field that never closes.
QList<QStringList> decodeCsv(const QString& text);
