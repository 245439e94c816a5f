#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>

namespace {

// Where the programs show their window: the offscreen platform, or the X display named by
// DISPLAY (a real one, or Xvfb with a 1440 by 900 screen).
enum class Screen { offscreen, xDisplay };

// Starts `program` as a user would, with folders of its own, and measures from the start until it
// writes to the developer log that its first frame is painted. Offscreen it gets one 1440 by 900
// screen, so that the program's 1280 by 800 window fits and the sign-in page has its wide layout.
// Nothing is counted when the line does not come within 30 seconds.
void measureFirstFrame(benchmark::State& state, const QString& program, Screen screen) {
    for (auto _ : state) {
        QTemporaryDir home;
        for (const char* folder : {"runtime", "config", "data", "cache"}) {
            QDir(home.path()).mkdir(QString::fromLatin1(folder));
        }
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (screen == Screen::offscreen) {
            QFile screens(home.filePath(QStringLiteral("screens.json")));
            screens.open(QIODevice::WriteOnly);
            screens.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1440,
                              "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            screens.close();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                               QStringLiteral("offscreen:configfile=") + screens.fileName());
        } else {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("tolvenar.startup.info=true"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                           home.filePath(QStringLiteral("cache")));

        QProcess process;
        process.setProcessEnvironment(environment);
        process.setReadChannel(QProcess::StandardError);
        QByteArray log;
        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        bool painted = false;
        while (!painted && clock.elapsed() < 30000 && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(5);
            log += process.readAllStandardError();
            painted = log.contains("frame painted");
        }
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        process.kill();
        process.waitForFinished(10000);
        if (!painted) {
            state.SkipWithError("the program did not report its first frame");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_StartupBareWindow(benchmark::State& state) {
    measureFirstFrame(state, QStringLiteral(TOLVENAR_BARE_WINDOW), Screen::offscreen);
}

void BM_StartupSignInPage(benchmark::State& state) {
    measureFirstFrame(state, QStringLiteral(TOLVENAR_PROGRAM), Screen::offscreen);
}

BENCHMARK(BM_StartupBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartupSignInPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The same two on the X display, when there is one: the offscreen platform skips the X server's
// round trips and the window manager, which a real start pays.
const bool registeredOnDisplay = [] {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return false;
    }
    benchmark::RegisterBenchmark("BM_StartupXBareWindow",
                                 [](benchmark::State& state) {
                                     measureFirstFrame(state, QStringLiteral(TOLVENAR_BARE_WINDOW),
                                                       Screen::xDisplay);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::RegisterBenchmark("BM_StartupXSignInPage",
                                 [](benchmark::State& state) {
                                     measureFirstFrame(state, QStringLiteral(TOLVENAR_PROGRAM),
                                                       Screen::xDisplay);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    return true;
}();

} // namespace
