#pragma once

#include <QtGlobal>

class PlatformRegistry;

// The routine the host program runs in the application library. It installs the native
// services of `registry` as the process's, shows the registry's window, runs the event loop and
// returns the program's exit code.
extern "C" Q_DECL_EXPORT int tolvenarMain(PlatformRegistry& registry);

using TolvenarMainFunction = int (*)(PlatformRegistry&);

// The work of the first screen that the host may start ahead, on other threads, while the
// program starts:
// - tolvenarPrepare: as soon as the library is loaded, before the application object exists, on
//   any thread. Only work that touches none of the toolkit's plugin and factory machinery (image
//   readers, the toolkit's fonts, styles, platform services) may run then: their loaders read the
//   application's library paths, which the application object builds while it is constructed.
//   It adds the icon fonts to the system's font configuration.
// - tolvenarPrepareWithApplication: once the application object is constructed, from any
//   thread. It decodes the sign-in picture and the built-in logo.
// - tolvenarFinishPreparation: waits until all of it is done; the host calls it before the
//   application object ends, so that none of it outlives the objects it works on.
extern "C" Q_DECL_EXPORT void tolvenarPrepare();
extern "C" Q_DECL_EXPORT void tolvenarPrepareWithApplication();
extern "C" Q_DECL_EXPORT void tolvenarFinishPreparation();

using TolvenarPrepareFunction = void (*)();
