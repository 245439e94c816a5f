#pragma once

#include <QMainWindow>

class PlatformRegistry;

// The program's one window. The application library draws into its content view.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Titled "Tolvenar", 1280 by 800 (at most the screen's free area), centred on the screen.
    explicit MainWindow(QWidget* parent = nullptr);

    // The embedding: a content view for the application library becomes the window's content,
    // the window is handed to `registry` and the native services are registered in it.
    void awake(PlatformRegistry& registry);

    // Makes `content` the window's content; the window keeps the frame it had.
    void setContent(QWidget* content);

    // Brings the window in front of the others, restored if it was minimised.
    void comeForward();
};
