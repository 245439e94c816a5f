#pragma once

#include "core/domain/json.h"

// A full dashboard reply as the back end sends it: every figure, 12 monthly trend points, the
// five ageing bands, recent lists and both distributions.
Json realisticDashboardReply();
