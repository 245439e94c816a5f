#pragma once

#include <QtGlobal>

// The native services library hides its symbols by default; the services it offers to the program
// and the application library are marked with this.
#define TOLVENAR_PLATFORM_API Q_DECL_EXPORT
