// A bare Qt window of the same build: the yardstick of the program's start-up benchmark. It
// tells the developer log when its first frame has been painted, as the program does for its
// sign-in page.
#include <QApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

Q_LOGGING_CATEGORY(startupLog, "tolvenar.startup", QtWarningMsg)

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), palette().window());
        if (!m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, [] { qCInfo(startupLog, "first frame painted"); });
        }
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("Tolvenar"));
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
