#pragma once

// The data access reports its failures with the project's one failure family.
#include "core/domain/failures.h"
