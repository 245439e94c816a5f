/*
 * Builds a credit type from one JSON row, reading an absent code or name as "null".
 */
#include "features/credit/domain/credit_type.h"

CreditType CreditType::fromJson(const Json& json) {
    const Json& active = member(json, "active");
    return {readText(json, "code", QStringLiteral("null")),
            readText(json, "name", QStringLiteral("null")),
            !(active.is_boolean() && !active.get<bool>())};
}
