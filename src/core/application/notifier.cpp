#include "core/application/notifier.h"
