#include "main.h"

#include "platform/platform_registry.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

int tolvenarMain(PlatformRegistry& registry) {
    QMainWindow* window = registry.window();
    if (window == nullptr) {
        return 1;
    }
    if (window->centralWidget() == nullptr) {
        window->setCentralWidget(new QWidget(window));
    }
    window->setWindowTitle(QStringLiteral("Tolvenar"));
    window->show();
    return QApplication::exec();
}
