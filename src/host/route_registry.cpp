/*
 * Keeps the routes in registration order and answers lookups by key. A key is served by its own
 * entry first, then by a prefix family, then by the fallback, and finally by a bare spec that
 * carries only the key.
 */
#include "host/route_registry.h"

void RouteRegistry::add(RouteSpec spec) {
    // A linear scan; the replacing spec takes the old one's position.
    for (RouteSpec& existing : m_routes) {
        if (existing.key == spec.key) {
            existing = std::move(spec);
            return;
        }
    }
    m_routes.append(std::move(spec));
}

void RouteRegistry::addFamily(QString prefix, std::function<RouteSpec(const QString& key)> family) {
    m_families.append({std::move(prefix), std::move(family)});
}

void RouteRegistry::setFallback(std::function<RouteSpec(const QString& key)> fallback) {
    m_fallback = std::move(fallback);
}

const RouteSpec* RouteRegistry::find(const QString& key) const {
    for (const RouteSpec& spec : m_routes) {
        if (spec.key == key) {
            return &spec;
        }
    }
    return nullptr;
}

RouteSpec RouteRegistry::resolve(const QString& key) const {
    if (const RouteSpec* spec = find(key)) {
        return *spec;
    }
    // Families are tried in the order added; the first prefix that matches wins.
    for (const auto& [prefix, family] : m_families) {
        if (key.startsWith(prefix)) {
            return family(key);
        }
    }
    if (m_fallback) {
        return m_fallback(key);
    }
    // All other fields keep their RouteSpec defaults.
    RouteSpec bare;
    bare.key = key;
    return bare;
}

RouteRegistry& routeRegistry() {
    static RouteRegistry registry;
    return registry;
}
