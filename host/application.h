#pragma once

#include "main.h"

#include <QString>

#include <future>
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
// library starts the work of its first screen that needs no display.
class ApplicationLibraryLoad {
public:
    ApplicationLibraryLoad();
    // Lets the work the library started ahead finish.
    ~ApplicationLibraryLoad();
    ApplicationLibraryLoad(const ApplicationLibraryLoad&) = delete;
    ApplicationLibraryLoad& operator=(const ApplicationLibraryLoad&) = delete;

    // Waits for the library; null with the reason in `problem` when it could not be loaded.
    TolvenarMainFunction entry(QString* problem);

private:
    struct Loaded {
        TolvenarMainFunction entry = nullptr;
        TolvenarPrepareFunction finishPreparation = nullptr;
        QString problem;
    };
    static Loaded load(const QString& programFolder);
    const Loaded& loaded();

    std::future<Loaded> m_loading;
    std::optional<Loaded> m_loaded;
};

// Tells the user, in a dialog, that the program cannot start; `problem` goes into its details.
void showLoadFailure(const QString& problem);
