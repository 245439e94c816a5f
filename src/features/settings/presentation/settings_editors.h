#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QStringList>

#include <optional>

// The choices the record editor offers for a member of a record list; empty for free text (also
// when the working copy has no roles or branches to choose from).
QStringList recordChoices(const QString& listKey, const QString& key, const Json& settings);

// Whether a member is shown read-only while an existing record is changed: its identifiers.
bool recordMemberLocked(const QString& listKey, const QString& key, bool changing);

// The message of the first check a typed member breaks, or nothing. `index` is the record being
// changed (none when adding); `list` the record list it belongs to.
std::optional<QString> recordInputError(const QString& listKey, const QString& key,
                                        const QString& text, std::optional<int> index,
                                        const Json& list);

// The text the editor starts with for a member: a numeric "limit" as a money amount.
QString recordEditorValue(const QString& key, const Json& record);
