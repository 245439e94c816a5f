#include "main.h"

#include "app.h"
#include "app/bootstrap/root.h"
#include "theme/icon_fonts.h"
#include "theme/widgets/brand_logo.h"
#include "features/auth/presentation/login_brand_panel.h"
#include "features/settings/application/appearance_cache.h"
#include "platform/deep_links.h"
#include "platform/file_dialogs.h"
#include "platform/key_value_store.h"
#include "platform/keychain_service.h"
#include "platform/platform_registry.h"
#include "platform/url_opener.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QTimer>

namespace {

Q_LOGGING_CATEGORY(startLog, "tolvenar.start")

template <typename T> std::shared_ptr<T> take(const PlatformRegistry& registry, const char* name) {
    const QString key = QString::fromLatin1(name);
    std::shared_ptr<T> service = registry.service<T>(key);
    if (!service) {
        // The library's own default serves in its place.
        qCWarning(startLog) << "the host did not hand over" << key;
    }
    return service;
}

// The host's services become the process's for the run of the program and are handed back
// afterwards, so that they end with the host's registry, while the application object exists.
class InstalledServices {
public:
    explicit InstalledServices(const PlatformRegistry& registry) {
        if (auto links = take<DeepLinks>(registry, PlatformServiceNames::deepLinks)) {
            setDeepLinks(std::move(links));
            m_deepLinks = true;
        }
        if (auto dialogs = take<FileDialogs>(registry, PlatformServiceNames::fileDialogs)) {
            setFileDialogs(std::move(dialogs));
            m_fileDialogs = true;
        }
        if (auto keychain = take<KeychainService>(registry, PlatformServiceNames::secureStorage)) {
            setKeychainService(std::move(keychain));
            m_keychain = true;
        }
        if (auto store = take<KeyValueStore>(registry, PlatformServiceNames::preferences)) {
            setPreferencesStore(std::move(store));
            m_preferences = true;
        }
        if (auto opener = take<UrlOpener>(registry, PlatformServiceNames::urlOpener)) {
            setUrlOpener(std::move(opener));
            m_urlOpener = true;
        }
    }

    ~InstalledServices() {
        if (m_deepLinks) {
            setDeepLinks(nullptr);
        }
        if (m_fileDialogs) {
            setFileDialogs(nullptr);
        }
        if (m_keychain) {
            setKeychainService(nullptr);
        }
        if (m_preferences) {
            setPreferencesStore(nullptr);
        }
        if (m_urlOpener) {
            setUrlOpener(nullptr);
        }
    }

    InstalledServices(const InstalledServices&) = delete;
    InstalledServices& operator=(const InstalledServices&) = delete;

private:
    bool m_deepLinks = false;
    bool m_fileDialogs = false;
    bool m_keychain = false;
    bool m_preferences = false;
    bool m_urlOpener = false;
};

// How long a start may take to settle its session before the window shows the progress screen.
constexpr int kProgressDelayMs = 100;

// The window opens on its first screen: a start whose session is settled within a moment (no
// stored session, or none to renew) shows the sign-in page or the workspace as its first frame,
// without a flash of the progress screen; a longer one shows the progress screen after that
// moment.
void showOnFirstScreen(QMainWindow* window, Root* root) {
    const auto show = [window] {
        if (!window->isVisible()) {
            window->show();
        }
    };
    if (root->state() != Root::State::connecting) {
        show();
        return;
    }
    QObject::connect(root, &Root::pageChanged, window, show, Qt::SingleShotConnection);
    QTimer::singleShot(kProgressDelayMs, window, show);
}

} // namespace

void tolvenarPrepare() {
    IconFonts::prepareBeforeApplication();
}

void tolvenarPrepareWithApplication() {
    preloadAuthBackground();
    preloadBuiltInLogo();
}

void tolvenarFinishPreparation() {
    awaitAuthBackground();
    awaitBuiltInLogo();
    IconFonts::finishPreparation();
}

int tolvenarMain(PlatformRegistry& registry) {
    QMainWindow* window = registry.window();
    if (window == nullptr) {
        return 1;
    }
    InstalledServices services(registry);
    // Before anything reads the fonts, the icon fonts have joined their configuration.
    IconFonts::finishPreparation();
    // The first frame already has the institution's colours and mode.
    applyCachedAppearance();
    auto* app = new TolvenarApp();
    // The window keeps the frame it had when its content changes.
    const QRect frame = window->geometry();
    window->setCentralWidget(app);
    window->setGeometry(frame);
    window->setWindowTitle(TolvenarApp::title());
    // While the keychain looks for a stored session, at the window's size.
    app->root()->prepareSignIn();
    showOnFirstScreen(window, app->root());
    const int code = QApplication::exec();
    // The session and its pages end while the host's services are still installed.
    delete app;
    return code;
}
