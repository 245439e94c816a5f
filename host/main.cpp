#include "host/application.h"
#include "host/main_window.h"
#include "platform/native/local_deep_links.h"
#include "platform/platform_registry.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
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
    const TolvenarMainFunction entry = loadApplicationLibrary(&problem);
    if (entry == nullptr) {
        showLoadFailure(problem);
        return 1;
    }
    return entry(registry);
}
