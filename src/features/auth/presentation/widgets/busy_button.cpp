/*
 * A push button whose own paintEvent draws its background, with a centred row laid over it that
 * holds an icon, a hidden spinner and a caption. setBusy disables the button, swaps the icon for
 * the spinner and swaps the idle caption for the busy one. paintEvent picks the fill for each
 * state. restyle runs now and on every theme change through followTheme, and recolours the icon
 * and the caption.
 */
#include "features/auth/presentation/widgets/busy_button.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/widgets/tolvenar_progress_indicator.h"
#include "kit/icon_view.h"
#include "kit/kit_text.h"
#include "theme/theme_follow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

BusyButton::BusyButton(const QString& key, const IconGlyph& icon, const QString& caption,
                       const QString& busyCaption, QWidget* parent)
    : QPushButton(parent), m_idle(caption), m_busyCaption(busyCaption) {
    setObjectName(key);
    setAccessibleName(caption);
    setProperty("kind", QStringLiteral("filled"));
    setFixedHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);
    row->addStretch(1);
    m_icon = new IconView(icon, 18, QColor(Qt::white), this);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_spinner = new TolvenarProgressIndicator(16, 2.0, QColor(Qt::white), this);
    m_spinner->hide();
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_caption = kitLabel(caption, 15, 600, Qt::white, Qt::AlignCenter);
    m_caption->setParent(this);
    m_caption->setWordWrap(false);
    m_caption->setObjectName(key + QStringLiteral("-caption"));
    // The caption lets mouse events pass through, so a press over the text still reaches the
    // button and its down and hover states.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_caption, 0, Qt::AlignVCenter);
    row->addStretch(1);
    followTheme(this, [this] { restyle(); });
}

void BusyButton::setBusy(bool busy) {
    m_busy = busy;
    // Disabling blocks repeated clicks while busy, and it also makes paintEvent pick the dimmed
    // fill.
    setEnabled(!busy);
    m_icon->setVisible(!busy);
    m_spinner->setVisible(busy);
    m_caption->setText(busy ? m_busyCaption : m_idle);
    // The accessible name tracks whichever caption is on show.
    setAccessibleName(m_caption->text());
}

QString BusyButton::caption() const {
    return m_caption->text();
}

void BusyButton::restyle() {
    const ThemeTokens& t = activeTokens();
    m_icon->setColor(t.onPrimary);
    setLabelColor(m_caption, t.onPrimary);
    update();
}

void BusyButton::paintEvent(QPaintEvent*) {
    const ThemeTokens& t = activeTokens();
    QColor fill = t.primary;
    // Disabled wins over pressed, and pressed wins over hover or focus. For example, a pressed
    // button gets the primary blended with white by 0.16.
    if (!isEnabled()) {
        // While busy the button keeps the brand colour, dimmed, so that the white spinner shows.
        fill = blend(t.primary, t.bg, 0.35);
    } else if (isDown()) {
        fill = blend(t.primary, Qt::white, 0.16);
    } else if (underMouse() || hasFocus()) {
        fill = blend(t.primary, Qt::white, 0.08);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(FluentTokens::shape(QRectF(rect()), 12), fill);
}
