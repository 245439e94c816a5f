/*
 * Loads the application library and coordinates its preparation with the construction of the
 * application object, and also sets the program's identity, connects the session bus ahead and
 * shows the load-failure dialog. On Linux the constructor starts loadAndPrepare on another thread;
 * elsewhere loaded() runs it on first use. loadAndPrepare and applicationConstructed share
 * m_mutex, m_applicationConstructed and m_waitingForApplication, so the library's
 * prepareWithApplication runs on whichever side arrives second. loaded() caches the result, from
 * the future or from a direct load, and finishPreparation and entry both read it.
 */
#include "host/application.h"

#include <QApplication>
#include <QDir>
#ifdef Q_OS_LINUX
#include <QDBusConnection>
#endif
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>
#ifdef Q_OS_MACOS
#include "host/macos/application_delegate.h"
#endif

namespace {

// Where the library may be, relative to the program's folder: beside it in the build, in the
// bundle's Frameworks folder on macOS, in lib/tolvenar when installed.
QStringList libraryCandidates(const QString& programFolder) {
    // Names carry no suffix, because QLibrary adds the platform's library suffix when it tries
    // each file.
    const QDir folder(programFolder);
    QStringList candidates{folder.filePath(QStringLiteral("tolvenar_app"))};
#ifdef Q_OS_MACOS
    candidates.append(folder.filePath(QStringLiteral("../Frameworks/tolvenar_app")));
#else
    candidates.append(folder.filePath(QStringLiteral("../lib/tolvenar/tolvenar_app")));
#endif
    return candidates;
}

} // namespace

void configureApplication() {
    QApplication::setApplicationName(QStringLiteral("Tolvenar"));
    QApplication::setOrganizationName(QStringLiteral("Tolvenar"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tolvenar"));
    // Lets the desktop match the window to the installed tolvenar.desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvenar"));
    // Quits when the last window closes.
    QApplication::setQuitOnLastWindowClosed(true);
#ifdef Q_OS_MACOS
    declareSecureRestorableState();
#endif
}

ApplicationLibraryLoad::ApplicationLibraryLoad() {
#ifdef Q_OS_LINUX
    // Resolving /proc/self/exe gives the program's folder before the application object exists,
    // which applicationDirPath would need; if it resolves to nothing, no thread starts and
    // loaded() later loads from applicationDirPath instead.
    const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    if (!programFolder.isEmpty()) {
        m_loading = std::async(std::launch::async, &ApplicationLibraryLoad::loadAndPrepare, this,
                               programFolder);
    }
#endif
}

std::future<void> connectSessionBusAhead() {
#ifdef Q_OS_LINUX
    // The first sessionBus() call makes the connection, so making it here leaves an established
    // connection for later callers.
    return std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
#else
    // An empty future is not valid, so its destruction does not wait for anything.
    return {};
#endif
}

ApplicationLibraryLoad::~ApplicationLibraryLoad() {
    // Waits through loaded() for any loading still running, so the thread never outlives this
    // object.
    finishPreparation();
}

void ApplicationLibraryLoad::applicationConstructed() {
    TolvenarPrepareFunction waiting = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        m_applicationConstructed = true;
        // The stored function is taken under the lock so it can run only once, and it is called
        // after the lock is released so the library's work does not hold the mutex.
        waiting = std::exchange(m_waitingForApplication, nullptr);
    }
    if (waiting != nullptr) {
        waiting();
    }
}

void ApplicationLibraryLoad::finishPreparation() {
    // When no loading started and nothing was loaded, nothing is loaded just to finish it;
    // m_loaded is checked too because get() leaves m_loading invalid.
    if (m_loading.valid() || m_loaded) {
        if (loaded().finishPreparation != nullptr) {
            loaded().finishPreparation();
        }
    }
}

const ApplicationLibraryLoad::Loaded& ApplicationLibraryLoad::loaded() {
    if (!m_loaded) {
        // get() can be called once, so the result is kept in m_loaded for every later call.
        m_loaded = m_loading.valid() ? m_loading.get()
                                     : loadAndPrepare(QCoreApplication::applicationDirPath());
    }
    return *m_loaded;
}

TolvenarMainFunction ApplicationLibraryLoad::entry(QString* problem) {
    if (problem != nullptr) {
        *problem = loaded().problem;
    }
    return loaded().entry;
}

ApplicationLibraryLoad::Loaded ApplicationLibraryLoad::loadAndPrepare(const QString& programFolder) {
    Loaded library = load(programFolder);
    if (library.prepareWithApplication != nullptr) {
        {
            const std::lock_guard lock(m_mutex);
            // If the application object does not exist yet, applicationConstructed is left to run
            // this function.
            if (!m_applicationConstructed) {
                m_waitingForApplication = library.prepareWithApplication;
                return library;
            }
        }
        library.prepareWithApplication();
    }
    return library;
}

ApplicationLibraryLoad::Loaded ApplicationLibraryLoad::load(const QString& programFolder) {
    QStringList failures;
    // Candidates are tried in order; a file that fails to load adds its error and the next one is
    // tried.
    for (const QString& candidate : libraryCandidates(programFolder)) {
        // Never unloaded: the library's objects live until the process ends.
        QLibrary library(candidate);
        if (!library.load()) {
            failures.append(library.errorString());
            continue;
        }
        // A library that loads but lacks tolvenarMain ends the search: its error is recorded and
        // no later candidate is tried.
        if (auto entry = reinterpret_cast<TolvenarMainFunction>(library.resolve("tolvenarMain"))) {
            Loaded loaded{entry, nullptr, nullptr, {}};
            auto prepare =
                reinterpret_cast<TolvenarPrepareFunction>(library.resolve("tolvenarPrepare"));
            auto withApplication = reinterpret_cast<TolvenarPrepareFunction>(
                library.resolve("tolvenarPrepareWithApplication"));
            auto finish = reinterpret_cast<TolvenarPrepareFunction>(
                library.resolve("tolvenarFinishPreparation"));
            // The preparation steps are used only if all three resolve; otherwise the entry alone
            // is returned and nothing runs ahead.
            if (prepare != nullptr && withApplication != nullptr && finish != nullptr) {
                prepare();
                loaded.prepareWithApplication = withApplication;
                loaded.finishPreparation = finish;
            }
            return loaded;
        }
        failures.append(library.errorString());
        break;
    }
    // With no entry, the problem holds each failure on its own line.
    return Loaded{nullptr, nullptr, nullptr, failures.join(QLatin1Char('\n'))};
}

void showLoadFailure(const QString& problem) {
    // The failure is logged before the modal dialog blocks.
    qCritical("The application library could not be loaded: %s", qPrintable(problem));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tolvenar"),
                    QStringLiteral("Não foi possível iniciar o Tolvenar."));
    box.setInformativeText(
        QStringLiteral("A biblioteca da aplicação não foi encontrada ou está danificada. "
                       "Instale o Tolvenar de novo e tente outra vez."));
    box.setDetailedText(problem);
    box.exec();
}
