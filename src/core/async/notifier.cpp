#include "core/async/notifier.h"
