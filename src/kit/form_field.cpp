/*
 * Rules tied to well-known field keys. Each rule is an exact match of the key against a fixed
 * list, and some keys also have length limits.
 */
#include "kit/form_field.h"

#include <QStringList>

namespace {

bool among(const QString& key, std::initializer_list<const char*> keys) {
    for (const char* candidate : keys) {
        // Exact and case-sensitive: "Email" does not match "email".
        if (key == QLatin1String(candidate)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool isUpperCaseKey(const QString& key) {
    return among(key, {"legalName", "tradingName", "representative", "managerName"});
}

bool upperCases(const Field& field) {
    // Either the field asks for it or its key is one that is always upper-cased.
    return field.upperCase || isUpperCaseKey(field.key);
}

bool isEmailKey(const QString& key) {
    return among(key, {"email", "managerEmail"});
}

bool isPhoneKey(const QString& key) {
    return among(key, {"phone", "telephone", "contact"});
}

bool isDocumentKey(const QString& key) {
    return among(key, {"document", "registrationNumber", "taxNumber"});
}

bool isNameKey(const QString& key) {
    return among(key, {"name", "legalName", "tradingName", "representative", "managerName"});
}

// Phone and document keys are also counted as short text, along with a few other keys.
bool isShortTextKey(const QString& key) {
    return among(key,
                 {"phone", "telephone", "contact", "document", "documentIssuedPlace", "taxNumber",
                  "registrationNumber", "licenseNumber", "entityType", "city", "code"});
}

std::optional<std::pair<int, int>> lengthLimits(const QString& key) {
    // Built once on first call and searched in order; "name" gives (2, 160), and an unlisted key
    // gives no limits.
    static const QList<std::pair<QString, std::pair<int, int>>> limits = {
        {QStringLiteral("name"), {2, 160}},     {QStringLiteral("document"), {3, 80}},
        {QStringLiteral("activity"), {1, 200}}, {QStringLiteral("location"), {1, 200}},
        {QStringLiteral("gender"), {1, 40}},    {QStringLiteral("maritalStatus"), {1, 40}},
        {QStringLiteral("address"), {1, 300}},
    };
    for (const auto& [name, range] : limits) {
        if (name == key) {
            return range;
        }
    }
    return std::nullopt;
}
