#pragma once

#include <memory>

class DeviceLoanDocuments;
class RouteRegistry;

// Registers the seven credit stage modules, in workflow order, on the credit stages screen. The
// loan documents drawn up on the device come from `documents` (without one, asking for them says
// they are not produced).
void registerCreditRoutes(RouteRegistry& registry,
                          std::shared_ptr<DeviceLoanDocuments> documents = {});
