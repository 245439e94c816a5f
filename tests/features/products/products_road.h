/*
 * Shared helpers for the products tests: the loopback road alias, and productRow, which builds a
 * back-end product row with snake_case members, fixed amounts, rate, terms and version, and lets
 * extra members add to or replace them.
 */
#pragma once

#include "core/domain/json.h"
#include "support/loopback_road.h"

using ProductsRoad = LoopbackRoad;

// A product row as the back end keeps it.
inline Json productRow(const QString& id, const QString& name, const QString& status,
                       Json extra = Json::object()) {
    Json row = {{"id", ss(id)},
                {"name", ss(name)},
                {"code", ss(name.left(3).toUpper())},
                {"description", "Oferta"},
                {"product_type", "individual"},
                {"min_amount_cents", 500000},
                {"max_amount_cents", 5000000},
                {"annual_rate_bps", 2400},
                {"min_months", 1},
                {"max_months", 12},
                {"status", ss(status)},
                {"version", 3}};
    // Extra members are applied last, so they replace defaults with the same key, such as status
    // or product_type.
    for (const auto& [key, value] : extra.items()) {
        row[key] = value;
    }
    return row;
}
