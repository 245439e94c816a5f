/*
 * Turns the shared API activity counts into on-screen feedback after a delay. ActivityListener
 * watches the changed signal of apiActivity() and starts a single-shot timer on the first non-zero
 * count after idle. If work is still counted when the timer fires, it calls its builder and from
 * then on passes every change straight through. A return to zero stops the timer and, if anything
 * was shown, calls the builder with (0, 0). ApiActivityBar and SavingIndicator each own one
 * listener and route its calls into their own rebuild(): the bar shows or hides an indeterminate
 * progress bar, and the indicator shows its pill only while writes are counted.
 */
#include "kit/api_activity_indicator.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/widgets/tolvenar_progress_indicator.h"
#include "data/api/api_activity.h"
#include "kit/kit_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

ActivityListener::ActivityListener(Builder rebuild, QObject* parent,
                                   std::chrono::milliseconds delay)
    : QObject(parent), m_rebuild(std::move(rebuild)) {
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the delay is a promise of at least 250 ms.
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(delay);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The timeout shows only when reads plus writes are still positive. m_visible then makes
        // changed() rebuild at once instead of waiting for another delay.
        const ApiActivity& activity = apiActivity();
        if (activity.reads() + activity.writes() > 0) {
            m_visible = true;
            m_rebuild(activity.reads(), activity.writes());
        }
    });
    connect(&apiActivity(), &Notifier::changed, this, &ActivityListener::changed);
    // Runs once at construction, so activity already counted when the listener is made also starts
    // the delay.
    changed();
}

ActivityListener::~ActivityListener() {
    // Disconnecting and stopping first keeps a late change signal or timeout from calling
    // m_rebuild while the listener is being torn down.
    disconnect(&apiActivity(), nullptr, this, nullptr);
    m_timer->stop();
}

bool ActivityListener::isWaiting() const {
    return m_timer->isActive();
}

std::chrono::milliseconds ActivityListener::delay() const {
    return m_timer->intervalAsDuration();
}

std::chrono::milliseconds ActivityListener::remaining() const {
    return m_timer->isActive() ? m_timer->remainingTimeAsDuration() : std::chrono::milliseconds(0);
}

void ActivityListener::changed() {
    const ApiActivity& activity = apiActivity();
    // When idle, a pending delay is dropped, so a burst shorter than the delay never shows. The
    // (0, 0) rebuild is sent only if something was shown, so hiding happens once.
    if (activity.reads() + activity.writes() <= 0) {
        m_timer->stop();
        if (m_visible) {
            m_visible = false;
            m_rebuild(0, 0);
        }
        return;
    }
    // Once shown, every count change goes to the builder at once: going from 2 reads to 1 read and
    // 1 write switches the bar's label without a new delay.
    if (m_visible) {
        m_rebuild(activity.reads(), activity.writes());
        return;
    }
    // The delay counts from the first change after idle.
    if (!m_timer->isActive()) {
        m_timer->start();
    }
}

ApiActivityBar::ApiActivityBar(bool alwaysVisible, QWidget* parent, std::chrono::milliseconds delay)
    : QWidget(parent), m_alwaysVisible(alwaysVisible) {
    setObjectName(QStringLiteral("api-activity-bar"));
    setFixedHeight(3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("api-activity-progress"));
    // A range of 0 to 0 makes QProgressBar draw its busy animation instead of a percentage.
    m_bar->setRange(0, 0);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(3);
    m_bar->setStyleSheet(
        QStringLiteral("QProgressBar { min-height: 3px; max-height: 3px; border-radius: 0; }"));
    layout->addWidget(m_bar);
    m_listener = new ActivityListener([this](int r, int w) { rebuild(r, w); }, this, delay);
    rebuild(0, 0);
}

void ApiActivityBar::setAlwaysVisible(bool alwaysVisible) {
    m_alwaysVisible = alwaysVisible;
    // Reapplies the last counts so the bar follows the new rule without waiting for activity.
    rebuild(m_reads, m_writes);
}

void ApiActivityBar::rebuild(int reads, int writes) {
    m_reads = reads;
    m_writes = writes;
    // The bar shows while anything is counted or when it is always visible. The label becomes "A
    // guardar" as soon as one write is counted and is "A carregar" otherwise, even while the bar
    // is hidden.
    const bool shown = m_alwaysVisible || reads + writes >= 1;
    m_bar->setVisible(shown);
    m_bar->setAccessibleName(writes < 1 ? QStringLiteral("A carregar")
                                        : QStringLiteral("A guardar"));
}

bool ApiActivityBar::barShown() const {
    return !m_bar->isHidden();
}

QString ApiActivityBar::barLabel() const {
    return m_bar->accessibleName();
}

namespace {

// The pill itself: inverse-surface colour, radius 20, spinner and caption.
class SavingPill : public QWidget {
public:
    explicit SavingPill(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("saving-indicator-pill"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const ThemeTokens& t = activeTokens();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 8, 14, 8);
        row->setSpacing(10);
        row->addWidget(new TolvenarProgressIndicator(14, 2.0, t.scheme.onInverseSurface, this));
        m_label = kitLabel(QStringLiteral("A guardar…"), 13, 500, t.scheme.onInverseSurface,
                           Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, this);
        m_label->setWordWrap(false);
        m_label->setObjectName(QStringLiteral("saving-indicator-text"));
        row->addWidget(m_label);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The path is inset by 1, and by 2 at the bottom, so the copy shifted down by 1 for the
        // shadow stays inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -2), 20, 20);
        painter.fillPath(path.translated(0, 1), withOpacity(Qt::black, 0.12));
        painter.fillPath(path, activeTokens().scheme.inverseSurface);
    }

private:
    QLabel* m_label = nullptr;
};

} // namespace

SavingIndicator::SavingIndicator(QWidget* parent, std::chrono::milliseconds delay)
    : QWidget(parent) {
    setObjectName(QStringLiteral("saving-indicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    m_pill = new SavingPill(this);
    m_pill->hide();
    if (parent != nullptr) {
        // Watching the parent's resizes lets place() keep the overlay at the parent's size and the
        // pill centred.
        parent->installEventFilter(this);
    }
    m_listener = new ActivityListener([this](int r, int w) { rebuild(r, w); }, this, delay);
    place();
}

bool SavingIndicator::pillShown() const {
    return !m_pill->isHidden();
}

void SavingIndicator::rebuild(int, int writes) {
    // Reads alone never show the pill. Raising on each appearance puts the overlay above siblings
    // created after it.
    m_pill->setVisible(writes > 0);
    if (writes > 0) {
        raise();
        place();
    }
}

void SavingIndicator::place() {
    if (parentWidget() != nullptr) {
        setGeometry(parentWidget()->rect());
    }
    m_pill->adjustSize();
    // The pill is centred horizontally, 12 from the top: a parent 800 wide and a pill 120 wide put
    // it at x 340.
    m_pill->move((width() - m_pill->width()) / 2, 12);
}

bool SavingIndicator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}
