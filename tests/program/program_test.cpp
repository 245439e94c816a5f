#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace {

// The built program, started as a user would, on the offscreen platform and with folders of
// its own (its runtime folder holds its link socket).
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        for (const char* folder : {"runtime", "data", "config", "cache"}) {
            ASSERT_TRUE(QDir(m_home.path()).mkdir(QString::fromLatin1(folder)));
        }
        QFile::setPermissions(runtimeFolder(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath("data"));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath("config"));
        m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath("cache"));
    }

    void TearDown() override {
        for (QProcess* process : m_started) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
            delete process;
        }
    }

    QString runtimeFolder() const { return m_home.filePath(QStringLiteral("runtime")); }

    QProcess* start(const QString& program, const QStringList& arguments = {}) {
        auto* process = new QProcess;
        m_started.append(process);
        process->setProcessEnvironment(m_environment);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(10000)) << process->errorString().toStdString();
        return process;
    }

    // Waits, within `limit`, for `condition` while `process` runs.
    static bool waitFor(QProcess* process, const std::function<bool()>& condition,
                        int limit = 60000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < limit && process->state() == QProcess::Running) {
            if (condition()) {
                return true;
            }
            process->waitForReadyRead(100);
        }
        return condition();
    }

    static bool mapsTheApplicationLibrary(const QProcess* process) {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(process->processId()));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libtolvenar_app.so");
    }

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QList<QProcess*> m_started;
};

TEST_F(ProgramTest, StartsWithTheLibraryAndTakesTheLinksOfLaterStarts) {
    const QString program = QStringLiteral(TOLVENAR_PROGRAM);
    QProcess* first = start(program);
    // Listening for links comes after the window is prepared and before the library runs.
    const auto ready = [&] {
        return !QDir(runtimeFolder())
                    .entryList({QStringLiteral("tolvenar-*")}, QDir::System)
                    .isEmpty() &&
               mapsTheApplicationLibrary(first);
    };
    ASSERT_TRUE(waitFor(first, ready)) << first->readAllStandardError().toStdString();

    QProcess* later = start(program, {QStringLiteral("tolvenar://auth/callback?code=c0de")});
    ASSERT_TRUE(later->waitForFinished(60000));
    EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later->exitCode(), 0) << later->readAllStandardError().toStdString();
    // The later start only handed its link over; the first one goes on.
    QThread::msleep(200);
    EXPECT_EQ(first->state(), QProcess::Running);

    first->terminate();
    EXPECT_TRUE(first->waitForFinished(20000));
}

// The library loads, and starts the first screen's work, while the toolkit starts: the icon fonts
// join the font configuration before the toolkit reads it, and the toolkit keeps the program's
// own thread as its main thread.
TEST_F(ProgramTest, PreparesTheFirstScreenWhileTheToolkitStarts) {
    m_environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                         QStringLiteral("tolvenar.startup.info=true\ntolvenar.icons.info=true"));
    QProcess* process = start(QStringLiteral(TOLVENAR_PROGRAM));
    QByteArray errors;
    const auto painted = [&] {
        errors += process->readAllStandardError();
        return errors.contains("first sign-in frame painted");
    };
    ASSERT_TRUE(waitFor(process, painted)) << errors.toStdString();
    EXPECT_TRUE(errors.contains("icon fonts found among the system's fonts"))
        << errors.toStdString();
    EXPECT_FALSE(errors.contains("icon fonts registered with the toolkit")) << errors.toStdString();
    EXPECT_FALSE(errors.contains("main() thread")) << errors.toStdString();
}

// Until the application object stands, the toolkit's plugin loaders read the library paths that
// its constructor is still building (a picture decoded ahead crashed starts now and then): the
// work the library starts ahead of it leaves them alone. The probe decodes a picture afterwards,
// which shows that the loaders' log is on.
TEST_F(ProgramTest, TheWorkStartedAheadOfTheApplicationObjectLeavesThePluginLoadersAlone) {
    m_environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                         QStringLiteral("qt.core.plugin.factoryloader.debug=true"));
    QProcess* probe = start(QStringLiteral(TOLVENAR_AHEAD_WORK_PROBE));
    ASSERT_TRUE(probe->waitForFinished(60000));
    const QByteArray errors = probe->readAllStandardError();
    EXPECT_EQ(probe->exitCode(), 0) << errors.toStdString();
    const qsizetype done = errors.indexOf("ahead work done");
    ASSERT_GE(done, 0) << errors.toStdString();
    // Nothing of the loaders before the ahead work ended; the picture's reader after it.
    EXPECT_FALSE(errors.left(done).contains("qt.core.plugin.factoryloader")) << errors.toStdString();
    EXPECT_TRUE(errors.mid(done).contains("imageformats")) << errors.toStdString();
}

TEST_F(ProgramTest, SaysSoWhenTheLibraryCannotBeFound) {
    // The program alone in a folder, with nothing beside it.
    QTemporaryDir alone;
    const QString copy = alone.filePath(QStringLiteral("tolvenar"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVENAR_PROGRAM), copy));
    QProcess* process = start(copy);
    QByteArray errors;
    const auto reported = [&] {
        errors += process->readAllStandardError();
        return errors.contains("The application library could not be loaded");
    };
    // The error dialog then waits for the user, so the program is still running.
    ASSERT_TRUE(waitFor(process, reported)) << errors.toStdString();
    EXPECT_TRUE(errors.contains("tolvenar_app")) << errors.toStdString();
    EXPECT_EQ(process->state(), QProcess::Running);
}

} // namespace
