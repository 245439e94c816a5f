/*
 * Percent-encodes text for URL paths and queries by walking its UTF-8 bytes; the two public forms
 * differ only in how a blank is written.
 */
#include "core/domain/url_encoding.h"

#include <QByteArray>

namespace {

bool unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

QString encode(const QString& text, bool blankAsPlus) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (unreserved(c)) {
            out.append(c);
        } else if (c == ' ' && blankAsPlus) {
            out.append('+');
        } else {
            // The byte is cast before shifting, so a UTF-8 byte above 0x7F, such as 0xC3, gives
            // "%C3" and never a negative index.
            const auto byte = static_cast<unsigned char>(c);
            out.append('%');
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0x0F]);
        }
    }
    return QString::fromLatin1(out);
}

} // namespace

QString encodeQueryComponent(const QString& text) {
    return encode(text, true);
}

QString encodePathSegment(const QString& text) {
    return encode(text, false);
}
