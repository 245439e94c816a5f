#pragma once

#include <QtGlobal>

class PlatformRegistry;

// The routine the host program runs in the application library. It installs the native
// services of `registry` as the process's, shows the registry's window, runs the event loop and
// returns the program's exit code.
extern "C" Q_DECL_EXPORT int tolvenarMain(PlatformRegistry& registry);

using TolvenarMainFunction = int (*)(PlatformRegistry&);

// Starts, on other threads, the work of the first screen that needs neither the application
// object nor a display: decoding the sign-in pictures, adding the icon fonts to the font
// configuration and reading their maps. The host may call it as soon as the library is loaded,
// before the application object exists.
extern "C" Q_DECL_EXPORT void tolvenarPrepare();
// Waits until that work is done; the host calls it before the program ends, so that none of it
// outlives the objects it works on.
extern "C" Q_DECL_EXPORT void tolvenarFinishPreparation();

using TolvenarPrepareFunction = void (*)();
