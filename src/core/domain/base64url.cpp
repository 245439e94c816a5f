/*
 * Pads Base64url text with "=" to a multiple of four, then decodes it strictly, giving nothing on
 * any decoding error.
 */
#include "core/domain/base64url.h"

std::optional<QByteArray> decodeBase64Url(QByteArray text) {
    while (text.size() % 4 != 0) {
        text.append('=');
    }
    auto decoded = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return std::move(decoded.decoded);
}
