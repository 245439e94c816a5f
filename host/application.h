#pragma once

#include "main.h"

#include <QString>

#include <future>
#include <mutex>
#include <optional>

// The application object's identity and lifecycle: closing the last window ends the program.
void configureApplication();

// Once the application object exists: connects to the session bus on another thread (Linux), so
// that the toolkit's accessibility bridge, which connects the first time a control changes,
// finds the connection made instead of holding up the first screen. The future ends with the
// connection made; it must end before the application object does.
std::future<void> connectSessionBusAhead();

// The application library (beside the program, or where the installation puts it), loading on
// another thread while the toolkit connects to the display where the program's folder is known
// without the application object (Linux); elsewhere it loads when asked for. Once loaded, the
// library starts the work of its first screen that may run before the application object exists,
// and, once that stands, the rest of it (main.h says which is which).
class ApplicationLibraryLoad {
public:
    ApplicationLibraryLoad();
    // Waits for the loading thread and for the work the library started ahead.
    ~ApplicationLibraryLoad();
    ApplicationLibraryLoad(const ApplicationLibraryLoad&) = delete;
    ApplicationLibraryLoad& operator=(const ApplicationLibraryLoad&) = delete;

    // The application object is constructed: the library's work that uses the toolkit starts now,
    // or as soon as the library is loaded.
    void applicationConstructed();
    // Waits for the work the library started ahead; call it before the application object ends.
    void finishPreparation();

    // Waits for the library; null with the reason in `problem` when it could not be loaded.
    TolvenarMainFunction entry(QString* problem);

private:
    struct Loaded {
        TolvenarMainFunction entry = nullptr;
        TolvenarPrepareFunction prepareWithApplication = nullptr;
        TolvenarPrepareFunction finishPreparation = nullptr;
        QString problem;
    };
    static Loaded load(const QString& programFolder);
    // Loads the library and starts its work: what may run ahead at once, the rest once the
    // application object is constructed.
    Loaded loadAndPrepare(const QString& programFolder);
    const Loaded& loaded();

    std::mutex m_mutex;
    bool m_applicationConstructed = false;
    // The library's work that waits for the application object, when the library came first.
    TolvenarPrepareFunction m_waitingForApplication = nullptr;
    std::future<Loaded> m_loading;
    std::optional<Loaded> m_loaded;
};

// Tells the user, in a dialog, that the program cannot start; `problem` goes into its details.
void showLoadFailure(const QString& problem);
