#pragma once

#include "core/domain/json.h"

#include <QString>

// A category of credit products (a "/credit-types" row).
struct CreditType {
    // What products store in "product_type"; a missing code reads "null", as the back end
    // always sends one.
    QString code;
    QString name;
    // False only when "active" is exactly false.
    bool active = true;

    static CreditType fromJson(const Json& json);

    bool operator==(const CreditType&) const = default;
};
