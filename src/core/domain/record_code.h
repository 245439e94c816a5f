#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QStringList>

// True when the value's text, trimmed, is a UUID in canonical form (any letter case).
bool isUuid(const QString& text);
bool isUuid(const Json& value);

// The keys `recordCode` looks at by default, in order.
const QStringList& defaultRecordCodeKeys();

// The code a person reads for a record: the first of `keys` whose value, trimmed, is neither
// empty, nor "null", nor an internal identifier (a UUID); else `fallback`.
QString recordCode(const Json& record, const QStringList& keys = defaultRecordCodeKeys(),
                   const QString& fallback = QStringLiteral("—"));
