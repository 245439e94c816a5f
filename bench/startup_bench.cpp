#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>

namespace {

// Starts `program` as a user would, on the offscreen platform (one 1440 by 900 screen, so that the
// program's 1280 by 800 window fits and the sign-in page has its wide layout) with folders of its
// own, and measures from the start until it writes to the developer log that its first frame is
// painted. Nothing is counted when the line does not come within 30 seconds.
void measureFirstFrame(benchmark::State& state, const QString& program) {
    for (auto _ : state) {
        QTemporaryDir home;
        for (const char* folder : {"runtime", "config", "data", "cache"}) {
            QDir(home.path()).mkdir(QString::fromLatin1(folder));
        }
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile screens(home.filePath(QStringLiteral("screens.json")));
        screens.open(QIODevice::WriteOnly);
        screens.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1440,
                          "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + screens.fileName());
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
    measureFirstFrame(state, QStringLiteral(TOLVENAR_BARE_WINDOW));
}

void BM_StartupSignInPage(benchmark::State& state) {
    measureFirstFrame(state, QStringLiteral(TOLVENAR_PROGRAM));
}

BENCHMARK(BM_StartupBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartupSignInPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
