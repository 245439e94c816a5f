#pragma once

class RouteRegistry;

// Registers the credit products screen ("products") and the loan simulator ("simulator").
void registerProductsRoutes(RouteRegistry& registry);
