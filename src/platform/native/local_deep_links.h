#pragma once

#include "platform/platform_export.h"

#include "platform/native/native_deep_links.h"

#include <QString>
#include <QStringList>

#include <chrono>

class QLocalServer;
class QLocalSocket;

// Deep links on desktops that start the program once per link (Linux: the link handler runs
// "tolvenar <link>"). The first start listens on a local socket; a later start hands its link to
// it and ends, so that the links reach the one running program. A message is the link's encoded
// form and a line end; an empty line only asks the running program to come forward.
class TOLVENAR_PLATFORM_API LocalDeepLinks : public NativeDeepLinks {
    Q_OBJECT
public:
    enum class Start {
        Listening,  // this process receives the links
        HandedOver, // the program already runs and took this start's link: end this process
        Alone,      // no socket could be used; this process runs without later links
    };

    struct Timeouts {
        std::chrono::milliseconds handOver = std::chrono::seconds(3);
        // A connection that sends no complete message in this time is dropped.
        std::chrono::milliseconds message = std::chrono::seconds(5);
    };

    LocalDeepLinks(QString serverName, QUrl initialLink, QObject* parent = nullptr);
    LocalDeepLinks(QString serverName, QUrl initialLink, Timeouts timeouts,
                   QObject* parent = nullptr);
    ~LocalDeepLinks() override;

    QUrl initialLink() const override { return m_initialLink; }
    const QString& serverName() const { return m_serverName; }

    // Becomes the receiver of the program's links, or hands this start's link to the program
    // that already receives them. Call once.
    Start start();

    // A socket name of the program for one user and one configuration (the services it talks
    // to), so that builds for different services never take each other's links.
    static QString serverNameFor(const QString& user, const QString& configuration);
    // The socket of this user's program for `configuration`, in the user's private runtime
    // folder.
    static QString programServerName(const QString& configuration);
    // The link among the program's arguments: the first absolute URL after the program's name.
    static QUrl linkFromArguments(const QStringList& arguments);

    // The longest message accepted; links are far shorter.
    static constexpr qsizetype maxMessageSize = 64 * 1024;

signals:
    // A later start asked the running program to come forward (with or without a link).
    void activationRequested();

private:
    bool handOver(QLocalSocket& socket);
    void accept();
    void receive(QLocalSocket* socket);

    QString m_serverName;
    QUrl m_initialLink;
    Timeouts m_timeouts;
    QLocalServer* m_server = nullptr;
};
