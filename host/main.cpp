#include "host/application.h"
#include "host/main_window.h"
#include "platform/native/local_deep_links.h"
#include "platform/platform_registry.h"

#include <QApplication>
#include <QThread>

int main(int argc, char* argv[]) {
    // The application library loads, and starts what its first screen needs without a display,
    // while the toolkit connects to the display. This thread meets the toolkit first, so that it
    // stays the main thread whatever the loading thread touches.
    QThread::currentThread();
    ApplicationLibraryLoad library;
    QApplication app(argc, argv);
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
