/*
 * Factories for kit push buttons and chips, plus a busy state that paints a turning arc spinner as
 * the button's icon. The busy state is a ButtonSpinner child object found by object name.
 * setButtonBusy creates or finishes one, and isButtonBusy checks whether one exists. The spinner
 * keeps the button's own icon, paints a frame for each animation value, pauses while the button is
 * hidden, and gives the icon back on finish.
 */
#include "kit/kit_button.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/widgets/tolvenar_progress_indicator.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVariantAnimation>

namespace {

// spinnerOf finds a live spinner by this name. finish clears the name so that a spinner awaiting
// deletion no longer counts.
const char* const kSpinnerName = "kit-button-spinner";

// The spinner of a busy button: frames of the arc painted into the button's icon, so that the
// text keeps its place, and the button's own icon kept for afterwards.
class ButtonSpinner : public QObject {
public:
    // Parented to the button, so it is destroyed with the button.
    explicit ButtonSpinner(QPushButton* button) : QObject(button), m_button(button) {
        setObjectName(QLatin1String(kSpinnerName));
        // Kept so finish can restore it.
        m_idle = button->icon();
        m_animation = arcSpinnerTurn(this);
        connect(m_animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { paintFrame(value.toDouble()); });
        // The filter follows show, hide and enabled changes of the button.
        button->installEventFilter(this);
        // Paints a frame at once, so the icon is replaced even while the button is hidden and the
        // animation has not started.
        paintFrame(0);
        if (button->isVisible()) {
            m_animation->start();
        }
    }

    // Gives the button its own icon back; the spinner goes with the next event loop turn.
    void finish() {
        m_animation->stop();
        m_button->removeEventFilter(this);
        m_button->setIcon(ownIcon());
        // With the name cleared, isButtonBusy is false at once, and a new setButtonBusy(true)
        // creates a fresh spinner before this one is deleted.
        setObjectName(QString());
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_button) {
            if (event->type() == QEvent::Show) {
                // A spinner made while hidden stays stopped until Show, which starts it. After a
                // Hide, Show resumes it.
                if (m_animation->state() == QAbstractAnimation::Paused) {
                    m_animation->resume();
                } else if (m_animation->state() == QAbstractAnimation::Stopped) {
                    m_animation->start();
                }
            } else if (event->type() == QEvent::Hide &&
                       m_animation->state() == QAbstractAnimation::Running) {
                m_animation->pause();
            } else if (event->type() == QEvent::EnabledChange) {
                // Repaints the current frame so it switches to or from the muted colour.
                paintFrame(m_progress);
            }
        }
        // Returns the base result, so the button still receives every event.
        return QObject::eventFilter(watched, event);
    }

private:
    // An icon the program set while busy replaces the one kept.
    QIcon ownIcon() const {
        const QIcon current = m_button->icon();
        // If the icon still has the last frame's cache key, the program has not replaced it, so
        // the kept icon is returned. Otherwise the program's newer icon wins.
        return current.cacheKey() == m_frameKey ? m_idle : current;
    }

    QColor color() const {
        const ThemeTokens& t = activeTokens();
        if (!m_button->isEnabled()) {
            // Disabled uses muted, "filled" uses onPrimary, and every other kind uses primary.
            return t.muted;
        }
        return m_button->property("kind").toString() == QLatin1String("filled") ? t.onPrimary
                                                                                : t.primary;
    }

    void paintFrame(double progress) {
        // Re-read before each frame, so an icon the program set between frames is kept before
        // being painted over.
        m_idle = ownIcon();
        m_progress = progress;
        const QSize size = m_button->iconSize();
        const qreal ratio = m_button->devicePixelRatioF();
        // The pixmap is sized in device pixels: a 16x16 icon at ratio 2 gives 32x32.
        QPixmap frame(size * ratio);
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        {
            QPainter painter(&frame);
            const double side = std::min(size.width(), size.height());
            const QColor ink = color();
            // Draws in a square of the smaller side, centred: a 20x16 icon size gives side 16,
            // shifted 2 px right.
            painter.translate((size.width() - side) / 2, (size.height() - side) / 2);
            paintArcSpinner(painter, side, progress, ink, withOpacity(ink, 0.14),
                            arcSpinnerStroke(side));
        }
        QIcon icon;
        // The same frame in every mode: a disabled button would otherwise grey it out of sight.
        icon.addPixmap(frame, QIcon::Normal);
        icon.addPixmap(frame, QIcon::Disabled);
        m_button->setIcon(icon);
        // Recorded so ownIcon can tell its own frame from an icon the program set.
        m_frameKey = m_button->icon().cacheKey();
    }

    QPushButton* m_button;
    QIcon m_idle;
    qint64 m_frameKey = 0;
    double m_progress = 0;
    QVariantAnimation* m_animation = nullptr;
};

ButtonSpinner* spinnerOf(const QPushButton* button) {
    return button->findChild<ButtonSpinner*>(QLatin1String(kSpinnerName),
                                             Qt::FindDirectChildrenOnly);
}

} // namespace

QPushButton* kitButton(const QString& text, const QString& name, const QString& kind) {
    auto* push = new QPushButton(text);
    push->setObjectName(name);
    push->setProperty("kind", kind);
    push->setCursor(Qt::PointingHandCursor);
    return push;
}

QPushButton* kitChip(const QString& text, const QString& name) {
    QPushButton* chip = kitButton(text, name, QStringLiteral("outlined"));
    chip->setCheckable(true);
    chip->setAutoDefault(false);
    // Keeps "kind" in step with the checked state, for both user clicks and setChecked calls.
    QObject::connect(chip, &QPushButton::toggled, chip, [chip](bool checked) {
        chip->setProperty("kind", checked ? QStringLiteral("filled") : QStringLiteral("outlined"));
        // The style sheet reads the property only when the widget is polished again.
        chip->style()->unpolish(chip);
        chip->style()->polish(chip);
    });
    return chip;
}

void setButtonBusy(QPushButton* button, bool busy) {
    ButtonSpinner* spinner = spinnerOf(button);
    // Busy with a spinner already present, or idle with none, does nothing, so repeated calls are
    // harmless.
    if (busy && spinner == nullptr) {
        new ButtonSpinner(button);
    } else if (!busy && spinner != nullptr) {
        spinner->finish();
    }
}

bool isButtonBusy(const QPushButton* button) {
    return spinnerOf(button) != nullptr;
}
