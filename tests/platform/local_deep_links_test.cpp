/*
 * Tests the hand-over of start links between starts of the program: the first LocalDeepLinks on a
 * socket name listens, and each later one on the same name sends its own link to it and reports
 * HandedOver. Each fixture test builds its socket path inside its own QTemporaryDir, so no test
 * meets another test's listener. The listening object is watched through two signals: linkReceived
 * for links that arrive, and activationRequested, which also fires for a start without a link and
 * for a message that is no link. The send helper writes raw bytes from a bare QLocalSocket to feed
 * unfinished, overlong or non-link messages. The last two tests call the static argument parsing
 * and server-name functions, which need no socket.
 */
#include "platform/native/local_deep_links.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <chrono>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The two links keep their data in different places, one in the fragment and one in the query, so
// a test can tell whose start link arrived.
const QUrl kRecovery(QStringLiteral("tolvenar://auth/callback#access_token=a&type=recovery"));
const QUrl kInvite(QStringLiteral("tolvenar://auth/callback?code=c0de&type=invite"));

// A private folder per test, so each test has a socket name of its own.
class LocalDeepLinksTest : public ::testing::Test {
protected:
    // The default name gives each test one socket; another name, such as one under folders that do
    // not exist, lets a test make listening fail.
    QString socketName(const QString& name = QStringLiteral("links")) const {
        return m_folder.filePath(name);
    }

    // A connection of another program that sends `bytes` as they are.
    static std::unique_ptr<QLocalSocket> send(const QString& server, const QByteArray& bytes) {
        // The socket is handed back to the caller so the connection stays open; if the pointer
        // were dropped here, the connection could close before the server reads it or before the
        // test watches its disconnect.
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(server);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions that
        // return void; a failed connect still fails the test here, and the caller's checks fail
        // after it.
        EXPECT_TRUE(socket->waitForConnected(2000));
        socket->write(bytes);
        // flush pushes the bytes out now, without waiting for the event loop, so the server can
        // read them while the test waits on a spy.
        socket->flush();
        return socket;
    }

    // The folder and any socket file made in it are removed when the fixture is destroyed.
    QTemporaryDir m_folder;
};

// One program listens, a later start passes its link over and returns, and a start without a link
// only raises the window.
TEST_F(LocalDeepLinksTest, ALaterStartHandsItsLinkToTheRunningProgram) {
    LocalDeepLinks running(socketName(), kRecovery);
    ASSERT_EQ(running.start(), LocalDeepLinks::Start::Listening);
    // The spies are attached before the later start, so a signal sent as soon as the hand-over
    // arrives is not missed.
    QSignalSpy links(&running, &DeepLinks::linkReceived);
    QSignalSpy forward(&running, &LocalDeepLinks::activationRequested);

    LocalDeepLinks later(socketName(), kInvite);
    // start returns HandedOver once the link has been written to the running program; this object
    // does not listen itself.
    EXPECT_EQ(later.start(), LocalDeepLinks::Start::HandedOver);

    // Delivery is asynchronous: the running object reads the connection only inside the event
    // loop, which wait spins for at most 2 s.
    ASSERT_TRUE(links.wait(2000));
    EXPECT_EQ(links.first().first().toUrl().toString(), kInvite.toString());
    // A single hand-over raises the program exactly once.
    EXPECT_EQ(forward.size(), 1);
    // The running program's own start link stays what it was.
    EXPECT_EQ(running.initialLink().toString(), kRecovery.toString());

    // A start without a link only brings the program forward.
    LocalDeepLinks plain(socketName(), QUrl());
    // The empty QUrl is sent as a bare activation: activationRequested fires a second time, but
    // linkReceived must stay at one.
    EXPECT_EQ(plain.start(), LocalDeepLinks::Start::HandedOver);
    ASSERT_TRUE(forward.wait(2000));
    // Events are drained so that a stray linkReceived would arrive before the count is checked.
    pumpEvents(50);
    EXPECT_EQ(links.size(), 1);
}

// A link that comes in while nothing is connected to linkReceived is held and given to the first
// subscriber.
TEST_F(LocalDeepLinksTest, HoldsLinksThatArriveBeforeAnyoneListens) {
    LocalDeepLinks running(socketName(), QUrl());
    ASSERT_EQ(running.start(), LocalDeepLinks::Start::Listening);
    QSignalSpy forward(&running, &LocalDeepLinks::activationRequested);
    LocalDeepLinks later(socketName(), kInvite);
    ASSERT_EQ(later.start(), LocalDeepLinks::Start::HandedOver);
    // The test waits on activationRequested rather than linkReceived, because no one listens for
    // links yet.
    ASSERT_TRUE(forward.wait(2000));

    // The library subscribes once its start-up runs, after the link came in.
    QList<QUrl> received;
    // The subscriber is connected only after the link has already arrived.
    QObject::connect(&running, &DeepLinks::linkReceived,
                     [&received](const QUrl& link) { received.append(link); });
    // The held link is not emitted from inside connect; it is queued and comes through the event
    // loop.
    EXPECT_TRUE(received.isEmpty()); // not inside the subscriber's connect
    pumpEvents(50);
    // After one pass of the event loop the held link has reached the subscriber, exactly once.
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().toString(), kInvite.toString());

    // Delivered once: a second subscriber gets only what comes after.
    QSignalSpy second(&running, &DeepLinks::linkReceived);
    // A subscriber connected after the held link went out gets nothing, so the held link is handed
    // out once and never replayed.
    pumpEvents(50);
    EXPECT_EQ(second.size(), 0);
    EXPECT_EQ(received.size(), 1);
}

// Three later starts in a row must arrive in the order they were started.
TEST_F(LocalDeepLinksTest, SeveralStartsEachDeliverTheirLinkInOrder) {
    LocalDeepLinks running(socketName(), QUrl());
    ASSERT_EQ(running.start(), LocalDeepLinks::Start::Listening);
    QSignalSpy links(&running, &DeepLinks::linkReceived);
    // Each start returns HandedOver before the next one begins, so the sends go out as code=0, 1
    // and 2, and the running side must emit them in that order.
    for (int i = 0; i < 3; ++i) {
        LocalDeepLinks later(socketName(),
                             QUrl(QStringLiteral("tolvenar://auth/callback?code=%1").arg(i)));
        ASSERT_EQ(later.start(), LocalDeepLinks::Start::HandedOver);
    }
    // The test polls in steps of 50 ms, at most 40 times, which is 2 s in all, and stops as soon
    // as three links have arrived.
    for (int i = 0; links.size() < 3 && i < 40; ++i) {
        links.wait(50);
    }
    ASSERT_EQ(links.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Only the query is compared: the link at index i must carry code=i, so the first signal
        // holds code=0.
        EXPECT_EQ(links.at(i).first().toUrl().query(), QStringLiteral("code=%1").arg(i));
    }
}

// A leftover file at the socket path must not keep the next program from listening.
TEST_F(LocalDeepLinksTest, TakesOverASocketLeftBehindByAProgramThatEnded) {
    // The socket file that a program which ended left behind.
    ASSERT_TRUE(writeTestFile(socketName()));
    LocalDeepLinks links(socketName(), kInvite);
    EXPECT_EQ(links.start(), LocalDeepLinks::Start::Listening);
    EXPECT_EQ(links.initialLink().toString(), kInvite.toString());

    // A second start handing its link over shows that the socket taken over really listens.
    LocalDeepLinks later(socketName(), kRecovery);
    EXPECT_EQ(later.start(), LocalDeepLinks::Start::HandedOver);
}

TEST_F(LocalDeepLinksTest, RunsAloneWhenNoSocketCanBeMade) {
    // The parent folders do not exist, so no socket can be made: start reports Alone and the
    // program still keeps its start link.
    LocalDeepLinks links(socketName(QStringLiteral("missing/folder/links")), kInvite);
    EXPECT_EQ(links.start(), LocalDeepLinks::Start::Alone);
    EXPECT_EQ(links.initialLink().toString(), kInvite.toString());
}

// Messages that are not absolute URLs still raise the program, but they never become a link.
TEST_F(LocalDeepLinksTest, IgnoresMessagesThatAreNoLinks) {
    LocalDeepLinks running(socketName(), QUrl());
    ASSERT_EQ(running.start(), LocalDeepLinks::Start::Listening);
    QSignalSpy links(&running, &DeepLinks::linkReceived);
    QSignalSpy forward(&running, &LocalDeepLinks::activationRequested);

    for (const QByteArray& message :
         {QByteArray("not a link\n"), QByteArray("relative/path\n"), QByteArray("http://[x\n")}) {
        auto socket = send(socketName(), message);
        const int before = int(forward.size());
        // Each message should raise exactly one activation; the test polls for up to 2 s for the
        // count to move past the count taken before the send.
        for (int i = 0; forward.size() == before && i < 40; ++i) {
            forward.wait(50);
        }
        // The message is printed on failure, so a failing case is named.
        EXPECT_EQ(forward.size(), before + 1) << message.constData();
    }
    // None of the three messages came out as linkReceived.
    EXPECT_EQ(links.size(), 0);
}

// A message longer than maxMessageSize is cut off as soon as it passes the limit, and the listener
// keeps working.
TEST_F(LocalDeepLinksTest, DropsAnOverlongMessageAtOnce) {
    LocalDeepLinks running(socketName(), QUrl());
    ASSERT_EQ(running.start(), LocalDeepLinks::Start::Listening);
    QSignalSpy links(&running, &DeepLinks::linkReceived);
    QSignalSpy forward(&running, &LocalDeepLinks::activationRequested);

    // maxMessageSize + 10 bytes with no newline: the server has to close the connection once the
    // limit is passed, instead of buffering until the message ends.
    auto flood = send(socketName(), QByteArray(LocalDeepLinks::maxMessageSize + 10, 'a'));
    QSignalSpy floodEnded(flood.get(), &QLocalSocket::disconnected);
    // Well before the silent-connection limit.
    EXPECT_TRUE(floodEnded.wait(2000));
    // The dropped message raises neither a link nor an activation.
    EXPECT_EQ(links.size(), 0);
    EXPECT_EQ(forward.size(), 0);

    // The program still takes the next start's link.
    LocalDeepLinks later(socketName(), kInvite);
    EXPECT_EQ(later.start(), LocalDeepLinks::Start::HandedOver);
    ASSERT_TRUE(links.wait(2000));
    EXPECT_EQ(links.first().first().toUrl().toString(), kInvite.toString());
}

// A connection that sends part of a message and then goes quiet is closed after the message
// timeout.
TEST_F(LocalDeepLinksTest, DropsAConnectionThatNeverEndsItsMessage) {
    LocalDeepLinks::Timeouts timeouts;
    // The message timeout is cut to 150 ms so the drop comes well inside the 2 s wait; the other
    // Timeouts fields keep their defaults.
    timeouts.message = 150ms;
    LocalDeepLinks running(socketName(), QUrl(), timeouts);
    ASSERT_EQ(running.start(), LocalDeepLinks::Start::Listening);
    QSignalSpy links(&running, &DeepLinks::linkReceived);

    // The link is valid but has no closing newline, so it never counts as a finished message.
    auto silent = send(socketName(), QByteArray("tolvenar://auth/callback?code=1"));
    QSignalSpy silentEnded(silent.get(), &QLocalSocket::disconnected);
    EXPECT_TRUE(silentEnded.wait(2000));
    // Events are drained so that a late emission would be counted before the check.
    pumpEvents(50);
    // Half a message is no link.
    EXPECT_EQ(links.size(), 0);
}

// The link is the first argument after the program's name that parses as an absolute URL.
TEST(LocalDeepLinks, TheLinkIsTheFirstAbsoluteUrlAmongTheArguments) {
    const QString program = QStringLiteral("/usr/bin/tolvenar");
    // Each case pairs an argument list, with the program first, with the link expected: free text
    // and options are passed over, and a file path has no scheme, so it is no link.
    const struct {
        QStringList arguments;
        QUrl link;
    } cases[] = {
        {{program}, QUrl()},
        {{program, kInvite.toString()}, kInvite},
        {{program, QStringLiteral("texto qualquer"), kRecovery.toString()}, kRecovery},
        {{program, QStringLiteral("-style"), QStringLiteral("fusion")}, QUrl()},
        {{program, QStringLiteral("/home/ana/contrato.pdf")}, QUrl()},
        {{kInvite.toString()}, QUrl()}, // the program's own name is no link
    };
    for (const auto& c : cases) {
        // URLs are compared as strings, so a failure prints readable text, followed by the
        // argument list.
        EXPECT_EQ(LocalDeepLinks::linkFromArguments(c.arguments).toString(), c.link.toString())
            << c.arguments.join(QLatin1Char(' ')).toStdString();
    }
}

// Server names depend on both the user and the configuration string, and are short enough for a
// socket path.
TEST(LocalDeepLinks, ServerNamesBelongToOneUserAndOneConfiguration) {
    const QString a = QStringLiteral("https://api.a.example/v1|https://auth.a.example");
    const QString b = QStringLiteral("https://api.b.example/v1|https://auth.a.example");
    // The same user and configuration always give the same name, so every start of one user's
    // program finds the same socket.
    const QString name = LocalDeepLinks::serverNameFor(QStringLiteral("1000"), a);
    EXPECT_EQ(name, LocalDeepLinks::serverNameFor(QStringLiteral("1000"), a));
    // Changing either the user id or the configuration string changes the name, so different
    // users, or different configurations, never hand links to each other.
    EXPECT_NE(name, LocalDeepLinks::serverNameFor(QStringLiteral("1001"), a));
    EXPECT_NE(name, LocalDeepLinks::serverNameFor(QStringLiteral("1000"), b));
    // Short enough for a socket path in any runtime folder.
    EXPECT_TRUE(name.startsWith(QStringLiteral("tolvenar-")));
    // A Unix socket path has a small fixed limit (108 bytes on Linux) that has to hold the runtime
    // folder as well as this name.
    EXPECT_LE(name.size(), 48);
    // programServerName builds a full path that ends in '/' plus the name for the current real
    // user id, taken from getuid.
    const QString program = LocalDeepLinks::programServerName(a);
    EXPECT_TRUE(program.endsWith(QLatin1Char('/') +
                                 LocalDeepLinks::serverNameFor(QString::number(::getuid()), a)))
        << program.toStdString();
}

} // namespace
