#include "app/bootstrap/root.h"

#include "app/bootstrap/route_registration.h"
#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "theme/widgets/brand_logo.h"
#include "theme/widgets/premium_processing_screen.h"
#include "data/application/failure_message.h"
#include "kit/icon_view.h"
#include "kit/kit_text.h"
#include "session/application/session_service.h"
#include "features/auth/presentation/login_brand_panel.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/password_recovery_page.h"
#include "features/auth/presentation/widgets/auth_card.h"
#include "shell/presentation/workspace.h"
#include "platform/deep_links.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

// Off unless the developer log rules ask for it ("tolvenar.startup.info=true").
Q_LOGGING_CATEGORY(tolvenarStartup, "tolvenar.startup", QtWarningMsg)

namespace {

const QString kProgressKey = QStringLiteral("progress");
const QString kErrorKey = QStringLiteral("error");
const QString kPasswordKey = QStringLiteral("password");
const QString kSignInKey = QStringLiteral("sign-in");

// The screen of a failed start: centred, at most 520 wide.
class ConnectionError : public QWidget {
public:
    ConnectionError(const QString& failure, std::function<void()> retry, QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("connection-error"));
        auto* column = new QWidget(this);
        column->setMaximumWidth(520);
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(0);
        layout->addWidget(new IconView(fluentIcon(QStringLiteral("ErrorCircle24Regular")), 56,
                                       QColor::fromRgba(0xFFFF3B30), column),
                          0, Qt::AlignHCenter);
        layout->addSpacing(20);
        QLabel* title = kitLabel(QStringLiteral("Não foi possível ligar ao Tolvenar"), 22, 700,
                                 activeTokens().ink, Qt::AlignCenter, -0.4, column);
        title->setObjectName(QStringLiteral("connection-error-title"));
        layout->addWidget(title);
        layout->addSpacing(10);
        QLabel* message =
            kitLabel(failure, 15, 400, activeTokens().ink2, Qt::AlignCenter, std::nullopt, column);
        message->setObjectName(QStringLiteral("connection-error-message"));
        message->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(message);
        layout->addSpacing(26);
        auto* button = new QPushButton(QStringLiteral("Tentar novamente"), column);
        button->setObjectName(QStringLiteral("connection-retry"));
        button->setProperty("kind", QStringLiteral("filled"));
        button->setIcon(iconOf(fluentIcon(QStringLiteral("ArrowClockwise24Regular")),
                               activeTokens().onPrimary, 18));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, std::move(retry));
        layout->addWidget(button, 0, Qt::AlignHCenter);
        // Up to 520 wide, centred; narrower windows get all of their width.
        column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* row = new QHBoxLayout();
        row->addStretch(1);
        row->addWidget(column, 1000);
        row->addStretch(1);
        auto* outer = new QVBoxLayout(this);
        outer->addStretch(1);
        outer->addLayout(row);
        outer->addStretch(1);
        followTheme(this, [title, message, button] {
            const ThemeTokens& t = activeTokens();
            setLabelColor(title, t.ink);
            setLabelColor(message, t.ink2);
            button->setIcon(
                iconOf(fluentIcon(QStringLiteral("ArrowClockwise24Regular")), t.onPrimary, 18));
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), activeTokens().bg);
    }
};

} // namespace

// Runs one attempt of the composition root and hands its outcome to the root, if the root is
// still there; an outcome nobody takes is let go here.
class RootConnection {
public:
    static QCoro::Task<> attempt(QPointer<Root> root, Root::Connector connector, int attempt) {
        std::unique_ptr<AppSession> session;
        std::optional<QString> failure;
        try {
            auto made = co_await connector();
            session = std::move(made);
        } catch (...) {
            failure = feedbackMessage(std::current_exception());
        }
        if (root) {
            root->settle(attempt, std::move(session), std::move(failure));
        }
    }
};

QString workspaceKey(const Json& profile) {
    return textForm(member(profile, "id")) + QLatin1Char(':') + textForm(member(profile, "role"));
}

Root::Root(std::function<void(ThemeMode)> onThemeChanged, Connector connector, QWidget* parent)
    : QWidget(parent), m_onThemeChanged(std::move(onThemeChanged)),
      m_connector(std::move(connector)) {
    registerRoutes();
    setObjectName(QStringLiteral("root"));
    if (!m_connector) {
        m_connector = [] { return connectSession(SessionSetup::forProgram(deepLinks().get())); };
    }
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Most starts end on the sign-in page: its picture decodes and its card's shadows are drawn
    // on other threads, and the page itself is built while the keychain looks for a stored
    // session.
    preloadAuthBackground();
    preloadBuiltInLogo();
    preloadAuthCardShadows();
    startConnect();
    rebuild();
    if (m_state == State::connecting) {
        QTimer::singleShot(0, this, [this] { prepareSignIn(); });
    }
}

Root::~Root() {
    // The pages hold the session; they go first.
    delete m_preparedSignIn;
    m_preparedSignIn = nullptr;
    delete m_page;
    m_page = nullptr;
    if (m_session) {
        m_session->dispose();
    }
}

void Root::retry() {
    startConnect();
}

void Root::startConnect() {
    const int attempt = ++m_attempt;
    m_state = State::connecting;
    RootConnection::attempt(QPointer<Root>(this), m_connector, attempt);
}

void Root::settle(int attempt, std::unique_ptr<AppSession> session,
                  std::optional<QString> failure) {
    // Only the latest attempt counts; an earlier one that ends later is let go.
    if (attempt != m_attempt || m_state == State::connected) {
        return;
    }
    if (failure || !session) {
        m_state = State::failed;
        m_failure = failure.value_or(QStringLiteral("Erro desconhecido."));
        // A second failure replaces the one on show.
        m_pageKey.clear();
        rebuild();
        return;
    }
    m_state = State::connected;
    m_failure.reset();
    m_session = std::move(session);
    connect(m_session.get(), &Notifier::changed, this, &Root::scheduleRebuild);
    rebuild();
}

void Root::scheduleRebuild() {
    // After the notifying operation has returned to whoever awaited it: a page that awaited the
    // change is still there to finish (and report) before it is replaced.
    if (m_rebuildPending) {
        return;
    }
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        m_rebuildPending = false;
        rebuild();
    });
}

LoginPage* Root::buildSignIn() {
    LoginOperations operations;
    operations.login = [this](QString email, QString password) {
        return m_session->service().login(std::move(email), std::move(password));
    };
    operations.recoverPassword = [this](QString email) {
        return m_session->service().recoverPassword(std::move(email));
    };
    operations.enterGuest = [this] { m_session->service().enterGuest(); };
    operations.register_ = [this](QString name, QString email, QString password,
                                  QString organization) {
        return m_session->service().register_(std::move(name), std::move(email),
                                              std::move(password), std::move(organization));
    };
    auto* page = new LoginPage(std::move(operations), this);
    connect(page, &LoginPage::firstPainted, this, [] {
        static bool told = false;
        if (!told) {
            told = true;
            qCInfo(tolvenarStartup, "first sign-in frame painted");
        }
    });
    return page;
}

void Root::prepareSignIn() {
    if (m_state != State::connecting || m_preparedSignIn != nullptr || m_attempt != 1) {
        return;
    }
    m_preparedSignIn = buildSignIn();
    m_preparedSignIn->hide();
    // Laid out at the size it will have (the window's layouts run from the top down, as they
    // would when it shows), so that showing it costs little more than its paint.
    QWidgetList chain;
    for (QWidget* widget = this; widget != nullptr; widget = widget->parentWidget()) {
        chain.prepend(widget);
    }
    for (QWidget* widget : chain) {
        if (widget->layout() != nullptr) {
            widget->layout()->activate();
        }
    }
    m_preparedSignIn->resize(size());
    m_preparedSignIn->prepare();
}

void Root::dropPreparedSignIn() {
    if (m_preparedSignIn != nullptr) {
        m_preparedSignIn->deleteLater();
        m_preparedSignIn = nullptr;
    }
}

void Root::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The progress screen waits until the view is first shown (see rebuild()).
    if (m_page == nullptr) {
        rebuild();
    }
}

QString Root::wantedKey() const {
    switch (m_state) {
    case State::connecting:
        return m_failure ? kErrorKey : kProgressKey;
    case State::failed:
        return kErrorKey;
    case State::connected:
        break;
    }
    if (m_session->service().passwordRecoveryPending()) {
        return kPasswordKey;
    }
    if (!m_session->profile()) {
        return kSignInKey;
    }
    return QStringLiteral("workspace:") + workspaceKey(*m_session->profile());
}

void Root::rebuild() {
    const QString key = wantedKey();
    if (key == m_pageKey && m_page != nullptr) {
        return;
    }
    // Before the view is first shown there is nothing to show progress on: a start whose session
    // is settled by then goes straight to its page and never builds the progress screen.
    if (key == kProgressKey && m_page == nullptr && !isVisible()) {
        m_pageKey = key;
        return;
    }
    QWidget* next = nullptr;
    if (key == kSignInKey && m_preparedSignIn != nullptr) {
        next = std::exchange(m_preparedSignIn, nullptr);
    } else {
        dropPreparedSignIn();
        next = buildPage(key);
    }
    if (m_page != nullptr) {
        m_layout->removeWidget(m_page);
        m_page->hide();
        // It may be the page whose call brought us here.
        m_page->deleteLater();
    }
    m_page = next;
    m_pageKey = key;
    m_layout->addWidget(m_page);
    m_page->show();
    emit pageChanged();
}

QWidget* Root::buildPage(const QString& key) {
    if (key == kProgressKey) {
        return new PremiumProcessingScreen(
            QStringLiteral("A ligar ao servidor seguro…"),
            QStringLiteral("A validar a sua sessão e a organização."), this);
    }
    if (key == kErrorKey) {
        return new ConnectionError(
            m_failure.value_or(QString()), [this] { retry(); }, this);
    }
    AppSession* session = m_session.get();
    if (key == kPasswordKey) {
        return new PasswordRecoveryPage(
            [session](QString password) {
                return session->service().updatePassword(std::move(password));
            },
            this);
    }
    if (key == kSignInKey) {
        return buildSignIn();
    }
    return new Workspace(*session, m_onThemeChanged, QStringLiteral("dashboard"), this);
}
