#include "app/bootstrap/route_registration.h"
#include <benchmark/benchmark.h>

#include <QApplication>

// Benchmarks run with a QApplication on the offscreen platform, like the tests, so that fonts,
// painting and PDF writing work without a display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    registerRoutes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
