#pragma once

#include "core/domain/json.h"

#include <QString>

#include <optional>

// The user's sentence for a back-end error: `message` is whatever the reply's "message" member
// held (text, nested lists, nothing), `status` the HTTP status (0 without an answer). English
// when the locale code begins with "en" at the moment of the call.
QString userMessage(const Json& message, int status = 0);
QString userMessage(const QString& message, int status = 0);

// A request refused before it is sent because an identifier in its path is empty, "." or "..":
// "O registo seleccionado não possui um identificador válido. Actualize a lista e tente
// novamente."
QString invalidIdentifierMessage();

namespace user_messages_detail {
QString flatten(const Json& value);
std::optional<QString> invalidUuidField(const QString& text);
} // namespace user_messages_detail
