#include "host/application.h"
#include "host/main_window.h"
#include "platform/native/local_deep_links.h"
#include "platform/platform_registry.h"

#include <QApplication>
#include <QScopeGuard>
#include <QThread>

int main(int argc, char* argv[]) {
    // The application library loads while the toolkit connects to the display. This thread meets
    // the toolkit first, so that it stays the main thread whatever the loading thread touches.
    //
    // What runs on other threads ahead of the application object: loading the library (the
    // dynamic loader, and the library's static initialisers, which register its resources under
    // the toolkit's lock) and adding the icon fonts to the system's font configuration (the
    // font configuration library alone, before the toolkit reads it: the application object does
    // not read fonts while it is constructed, and the library waits for that work before anything
    // does). Nothing on another thread may touch the toolkit's plugin and factory machinery (image
    // readers, the toolkit's fonts, styles, platform plugins) until the application object stands:
    // its loaders read the library paths that the application object builds while it is
    // constructed, and a picture decoded ahead crashed the start now and then. Decoding the
    // sign-in pictures and connecting to the session bus start once it stands.
    QThread::currentThread();
    ApplicationLibraryLoad library;
    QApplication app(argc, argv);
    library.applicationConstructed();
    // The work started ahead ends before the application object does, however this returns.
    const auto finishAhead = qScopeGuard([&library] { library.finishPreparation(); });
    const std::future<void> sessionBus = connectSessionBusAhead();
    configureApplication();

    PlatformRegistry registry;
    MainWindow window;
    window.awake(registry);

    // Where the desktop starts the program once per link, a later start only hands its link to
    // the program already running, before any window shows.
    if (auto links = registry.service<LocalDeepLinks>(
            QString::fromLatin1(PlatformServiceNames::deepLinks))) {
        if (links->start() == LocalDeepLinks::Start::HandedOver) {
            return 0;
        }
        QObject::connect(links.get(), &LocalDeepLinks::activationRequested, &window,
                         &MainWindow::comeForward);
    }

    QString problem;
    const TolvenarMainFunction entry = library.entry(&problem);
    if (entry == nullptr) {
        showLoadFailure(problem);
        return 1;
    }
    return entry(registry);
}
