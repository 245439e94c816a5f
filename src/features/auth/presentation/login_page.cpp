#include "features/auth/presentation/login_page.h"

#include "theme/app_theme.h"
#include "theme/brand.h"
#include "theme/design_tokens.h"
#include "core/async/detached.h"
#include "kit/operation_feedback.h"
#include "features/auth/presentation/login_brand_panel.h"
#include "features/auth/presentation/sign_in_step.h"
#include "features/auth/presentation/widgets/auth_card.h"
#include "features/auth/presentation/widgets/auth_text_field.h"
#include "features/auth/presentation/widgets/busy_button.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>

namespace {

// The form side of the wide layout: a soft radial glow of the brand colour over the window
// background; transparent in the narrow layout, where the page paints the picture.
class FormSide : public QWidget {
public:
    explicit FormSide(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("login-form-side"));
    }
    bool glow = true;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!glow) {
            return;
        }
        const ThemeTokens& t = activeTokens();
        const QColor primary = brandPalette().value()->primary;
        QPainter painter(this);
        const QRectF area(rect());
        // Centre a little right of and above the middle; the radius is the shorter side.
        const QPointF centre(area.center().x() + area.width() * 0.1,
                             area.center().y() - area.height() * 0.1);
        QRadialGradient gradient(centre, std::min(area.width(), area.height()));
        gradient.setColorAt(0, blend(t.bg, primary, t.dark ? 0.10 : 0.06));
        gradient.setColorAt(1, t.bg);
        painter.fillRect(area, gradient);
    }
};

const QRegularExpression& emailPattern() {
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    return pattern;
}

} // namespace

LoginPage::LoginPage(LoginOperations operations, QWidget* parent)
    : QWidget(parent), m_operations(std::move(operations)) {
    setObjectName(QStringLiteral("login-page"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_brandPanel = new LoginBrandPanel(this);
    row->addWidget(m_brandPanel, 5);

    m_formSide = new FormSide(this);
    auto* sideLayout = new QVBoxLayout(m_formSide);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    // Built from the outside in, so that no control changes parent once made.
    m_frame = new AuthCardFrame(32, 400);
    m_scroll = AuthCardFrame::scrolling(m_frame, m_formSide);
    m_scroll->setObjectName(QStringLiteral("login-scroll"));
    sideLayout->addWidget(m_scroll);
    row->addWidget(m_formSide, 6);
    m_card = m_frame->card();
    m_card->setContent(formContent(m_card));

    setPasswordVisible(false);
    applyLayout(true);
}

LoginPage::~LoginPage() = default;

void LoginPage::prepare() {
    ensurePolished();
    const bool wide = width() >= kWideLayout;
    if (wide != m_wide) {
        applyLayout(wide);
    }
    layout()->activate();
    if (m_wide) {
        // Its headline's type follows its width, so the page is laid out again after it.
        m_brandPanel->prepare();
        layout()->activate();
    }
    // The form inside the scrolling area is laid out when the page shows; asking for its size
    // now loads its fonts.
    m_frame->sizeHint();
}

void LoginPage::applyLayout(bool wide) {
    m_wide = wide;
    m_brandPanel->setVisible(wide);
    static_cast<FormSide*>(m_formSide)->glow = wide;
    m_logoHeader->setVisible(!wide);
    // Narrow, the card is as wide as the window less 40: its room is those 20 on each side.
    m_card->setRoom(wide ? 40 : 20);
    m_frame->setCardWidth(wide ? std::optional<int>(400) : std::nullopt);
    update();
}

void LoginPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = width() >= kWideLayout;
    if (wide != m_wide) {
        applyLayout(wide);
    }
}

void LoginPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The scrolling area learns the form's size from a posted request; handled now, the first
    // frame shows the whole card rather than an empty one that grows a frame later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!m_focused) {
        m_focused = true;
        m_email->focusSoon();
    }
}

void LoginPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ThemeTokens& t = activeTokens();
    if (m_wide) {
        painter.fillRect(rect(), t.bg);
    } else {
        // The picture under its veil, scaled once per size and brightness.
        const QString key = QStringLiteral("%1x%2:%3").arg(width()).arg(height()).arg(t.dark);
        if (key != m_backgroundKey) {
            m_backgroundKey = key;
            m_background = QImage(size(), QImage::Format_RGB32);
            m_background.fill(Qt::black);
            QPainter into(&m_background);
            into.setRenderHint(QPainter::SmoothPixmapTransform);
            paintCovering(into, QRectF(rect()), authBackgroundImage());
            into.fillRect(rect(), withOpacity(Qt::black, t.dark ? 0.72 : 0.48));
        }
        painter.drawImage(0, 0, m_background);
    }
    // A card whose form is not laid out yet (still empty) does not count as the first frame.
    QWidget* form = m_card->content();
    if (!m_painted && isVisible() && form->height() >= form->minimumSizeHint().height()) {
        m_painted = true;
        // Told after this paint has been handed to the window.
        QTimer::singleShot(0, this, [this] { emit firstPainted(); });
    }
}

void LoginPage::setBusy(bool busy) {
    m_busy = busy;
    m_submit->setBusy(busy);
    m_forgot->setEnabled(!busy);
    m_guest->setEnabled(!busy);
    m_firstUser->setEnabled(!busy);
}

void LoginPage::setPasswordVisible(bool visible) {
    m_passwordVisible = visible;
    m_password->setConcealed(!visible);
    m_password->showVisibility(visible, QStringLiteral("Mostrar palavra-passe"),
                               QStringLiteral("Ocultar palavra-passe"));
}

QCoro::Task<> LoginPage::submit() {
    if (m_busy || !validateFields({m_email, m_password})) {
        co_return;
    }
    co_await runSignInStep(
        this, [this](bool busy) { setBusy(busy); },
        [this] { return m_operations.login(m_email->text().trimmed(), m_password->text()); },
        QStringLiteral("Não foi possível entrar"));
}

QCoro::Task<> LoginPage::recoverPassword() {
    if (m_busy) {
        co_return;
    }
    const QString email = m_email->text().trimmed();
    if (!emailPattern().match(email).hasMatch()) {
        FeedbackOptions info;
        info.kind = FeedbackKind::info;
        co_await showFeedbackDialog(DialogContext(this),
                                    QStringLiteral("Indique primeiro um email válido."), info);
        co_return;
    }
    co_await runSignInStep(
        this, [this](bool busy) { setBusy(busy); },
        [this, email] { return m_operations.recoverPassword(email); },
        QStringLiteral("Não foi possível recuperar o acesso"),
        SignInFeedback{FeedbackKind::info, QStringLiteral("Verifique o seu email"),
                       QStringLiteral("Enviámos as instruções de recuperação para o seu email.")});
}
