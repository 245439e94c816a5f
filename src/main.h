#pragma once

#include <QtGlobal>

class PlatformRegistry;

// The one routine the host program resolves in the application library. It installs the native
// services of `registry` as the process's, shows the registry's window, runs the event loop and
// returns the program's exit code.
extern "C" Q_DECL_EXPORT int tolvenarMain(PlatformRegistry& registry);

using TolvenarMainFunction = int (*)(PlatformRegistry&);
