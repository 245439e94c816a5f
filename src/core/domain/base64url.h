#pragma once

#include <QByteArray>

#include <optional>

// Decodes Base64url text that may lack its "=" fill (as in the segments of a JSON Web Token);
// nothing for text that is not Base64url.
std::optional<QByteArray> decodeBase64Url(QByteArray text);
