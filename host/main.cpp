#include "main.h"
#include "platform/platform_registry.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvenar"));
    QApplication::setOrganizationName(QStringLiteral("Tolvenar"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tolvenar"));
    window.resize(1280, 800);

    PlatformRegistry registry;
    registry.setWindow(&window);

    // The application library lives beside the program and is loaded, not linked.
    QLibrary library(QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("tolvenar_app")));
    auto entry = reinterpret_cast<TolvenarMainFunction>(library.resolve("tolvenarMain"));
    if (entry == nullptr) {
        QMessageBox::critical(nullptr, QStringLiteral("Tolvenar"),
                              QStringLiteral("Não foi possível carregar a aplicação: %1")
                                  .arg(library.errorString()));
        return 1;
    }
    return entry(registry);
}
