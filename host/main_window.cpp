/*
 * Builds and places the program's main window: the constructor fits a 1280 by 800 frame to the
 * primary screen's free area, awake() installs an empty content view before handing the window to
 * the registry, and comeForward() restores and raises it.
 */
#include "host/main_window.h"

#include "host/generated_plugin_registrant.h"
#include "platform/platform_registry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Tolvenar"));
    QSize size(1280, 800);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // Each side is capped on its own, so a 1366 by 768 free area gives 1280 by 768.
        size = size.boundedTo(free.size());
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, free));
    } else {
        resize(size);
    }
}

void MainWindow::awake(PlatformRegistry& registry) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("tolvenarContent"));
    setContent(content);
    registry.setWindow(this);
    registerGeneratedPlugins(registry);
}

void MainWindow::setContent(QWidget* content) {
    // A new central widget may resize the window to its own size hint.
    const QRect frame = geometry();
    setCentralWidget(content);
    setGeometry(frame);
}

void MainWindow::comeForward() {
    // Only the minimised bit is cleared, so a maximised or full-screen state survives.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}
