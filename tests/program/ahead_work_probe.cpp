// Loads the application library as the program does and lets the work that the library starts
// ahead of the application object run to its end, without ever constructing one; then decodes a
// picture, which does use the toolkit's plugin loaders. ProgramTest reads the toolkit's developer
// log of the loaders to see which of the two used them.
#include "host/application.h"

#include <QImage>
#include <QThread>

#include <cstdio>

int main() {
    QThread::currentThread();
    ApplicationLibraryLoad library;
    QString problem;
    if (library.entry(&problem) == nullptr) {
        std::fprintf(stderr, "no library: %s\n", qPrintable(problem));
        return 1;
    }
    library.finishPreparation();
    std::fprintf(stderr, "ahead work done\n");
    std::fflush(stderr);
    const QImage picture(QStringLiteral(":/assets/images/logo.png"));
    return picture.isNull() ? 1 : 0;
}
