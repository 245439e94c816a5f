#include "host/application.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMessageBox>

namespace {

// Where the library may be, relative to the program's folder: beside it in the build, in the
// bundle's Frameworks folder on macOS, in lib/tolvenar when installed.
QStringList libraryCandidates() {
    const QDir folder(QCoreApplication::applicationDirPath());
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
    QApplication::setQuitOnLastWindowClosed(true);
}

TolvenarMainFunction loadApplicationLibrary(QString* problem) {
    QStringList failures;
    for (const QString& candidate : libraryCandidates()) {
        // Never unloaded: the library's objects live until the process ends.
        QLibrary library(candidate);
        if (!library.load()) {
            failures.append(library.errorString());
            continue;
        }
        if (auto entry = reinterpret_cast<TolvenarMainFunction>(library.resolve("tolvenarMain"))) {
            return entry;
        }
        failures.append(library.errorString());
        break;
    }
    if (problem != nullptr) {
        *problem = failures.join(QLatin1Char('\n'));
    }
    return nullptr;
}

void showLoadFailure(const QString& problem) {
    qCritical("The application library could not be loaded: %s", qPrintable(problem));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tolvenar"),
                    QStringLiteral("Não foi possível iniciar o Tolvenar."));
    box.setInformativeText(
        QStringLiteral("A biblioteca da aplicação não foi encontrada ou está danificada. "
                       "Instale o Tolvenar de novo e tente outra vez."));
    box.setDetailedText(problem);
    box.exec();
}
