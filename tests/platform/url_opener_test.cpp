/*
 * Checks opening URLs: DesktopUrlOpener passes absolute URLs to QDesktopServices and refuses
 * empty, relative or unparseable ones. The process-wide urlOpener() gives the desktop opener
 * unless a ScopedUrlOpener replaces it while the scope lasts.
 */
#include "platform/native/desktop_url_opener.h"
#include "platform/url_opener.h"
#include "support/fake_url_opener.h"

#include <gtest/gtest.h>

#include <QDesktopServices>

namespace {

// Stands for the system's handler of one made-up scheme, so nothing is really opened.
class SchemeHandler : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

TEST(DesktopUrlOpener, HandsAbsoluteAddressesToTheSystemsHandler) {
    SchemeHandler handler;
    // With a handler registered for a made-up scheme, QDesktopServices calls handler.open instead
    // of the system, so nothing is launched.
    QDesktopServices::setUrlHandler(QStringLiteral("tolvenar-teste"), &handler, "open");
    DesktopUrlOpener opener;
    const QUrl url(QStringLiteral("tolvenar-teste://transferir/tolvenar-macos?build=13"));
    EXPECT_TRUE(opener.openUrl(url));
    for (const QUrl& refused : {QUrl(), QUrl(QStringLiteral("transferir/tolvenar.dmg")),
                                QUrl(QStringLiteral("http://[x"))}) {
        EXPECT_FALSE(opener.openUrl(refused)) << refused.toString().toStdString();
    }
    // The handler is unset before the assertions, so a failed ASSERT that returns early cannot
    // leave it registered.
    QDesktopServices::unsetUrlHandler(QStringLiteral("tolvenar-teste"));
    ASSERT_EQ(handler.opened.size(), 1);
    EXPECT_EQ(handler.opened.first(), url);
}

TEST(UrlOpenerAccessor, TheSystemsUnlessReplaced) {
    EXPECT_NE(qobject_cast<DesktopUrlOpener*>(urlOpener().get()), nullptr);
    auto fake = std::make_shared<FakeUrlOpener>();
    {
        ScopedUrlOpener scope(fake);
        // With accepts false, openUrl returns false, yet the fake still records the URL it was
        // given.
        fake->accepts = false;
        const QUrl link(QStringLiteral("https://wa.me/258841234567"));
        EXPECT_FALSE(urlOpener()->openUrl(link));
        EXPECT_EQ(fake->opened, QList<QUrl>{link});
    }
    // When the scope ends, the desktop opener is back.
    EXPECT_NE(qobject_cast<DesktopUrlOpener*>(urlOpener().get()), nullptr);
}

} // namespace

#include "url_opener_test.moc"
