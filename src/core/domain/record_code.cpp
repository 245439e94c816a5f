/*
 * Recognises UUID text and picks the code a person reads for a record; recordCode uses isUuid to
 * pass over internal identifiers as it walks its keys in order.
 */
#include "core/domain/record_code.h"

#include <QRegularExpression>

bool isUuid(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"),
        QRegularExpression::CaseInsensitiveOption);
    // Blanks around the text are trimmed first; the anchors make any other extra character refuse
    // the match.
    return pattern.match(text.trimmed()).hasMatch();
}

bool isUuid(const Json& value) {
    return isUuid(textForm(value));
}

const QStringList& defaultRecordCodeKeys() {
    static const QStringList keys = {QStringLiteral("code"), QStringLiteral("contract_number"),
                                     QStringLiteral("number"), QStringLiteral("reference")};
    return keys;
}

QString recordCode(const Json& record, const QStringList& keys, const QString& fallback) {
    for (const QString& key : keys) {
        const QString text = textForm(member(record, ss(key))).trimmed();
        // Testing the trimmed text means a value of only spaces is passed over, and a chosen code
        // comes back trimmed.
        if (text.isEmpty() || text == QLatin1String("null") || isUuid(text)) {
            continue;
        }
        return text;
    }
    return fallback;
}
