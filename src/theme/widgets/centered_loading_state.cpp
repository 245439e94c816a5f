/*
 * Shows a spinner over a wrapped caption, centred vertically by equal stretches above and below.
 * sizeHint keeps the layout's width but reports the fixed fallback height. Inside an unbounded
 * scroll area it therefore gets that height, while the Expanding policy lets it fill any larger
 * space.
 */
#include "theme/widgets/centered_loading_state.h"

#include "theme/widgets/tolvenar_progress_indicator.h"

#include <QLabel>
#include <QVBoxLayout>

CenteredLoadingState::CenteredLoadingState(const QString& message, int fallbackHeight,
                                           QWidget* parent)
    : QWidget(parent), m_fallbackHeight(fallbackHeight) {
    setObjectName(QStringLiteral("centered-loading-state"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addStretch(1);
    column->addWidget(new TolvenarProgressIndicator(42, std::nullopt, std::nullopt, this), 0,
                      Qt::AlignHCenter);
    m_message = new QLabel(message, this);
    // Plain text, so any markup in the message is shown literally.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    column->addStretch(1);
}

QString CenteredLoadingState::message() const {
    return m_message->text();
}

QSize CenteredLoadingState::sizeHint() const {
    return {QWidget::sizeHint().width(), m_fallbackHeight};
}
