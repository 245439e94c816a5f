/*
 * A framed notice with a word-wrapped plain-text message and a "Tentar novamente" button whose
 * click is re-emitted as retryRequested. The shape chooses the arrangement: stacked puts the
 * button under the text, left-aligned; otherwise both share a row, the text taking the spare
 * width.
 */
#include "kit/failure_notice.h"

#include "theme/app_theme.h"
#include "kit/kit_text.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

FailureNotice::FailureNotice(Shape shape, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("failure-notice"));
    const bool stacked = shape == Shape::stacked;
    auto* layout = new QBoxLayout(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    // Stacked uses 12 on every side; the row form keeps 12 on the left and 8 elsewhere.
    layout->setContentsMargins(12, stacked ? 12 : 8, stacked ? 12 : 8, stacked ? 12 : 8);
    layout->setSpacing(10);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("failure-notice-text"));
    // Plain text shows the message exactly as given, with no rich-text markup applied.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    layout->addWidget(m_text, stacked ? 0 : 1);
    m_retry = new QPushButton(QStringLiteral("Tentar novamente"), this);
    m_retry->setObjectName(QStringLiteral("failure-notice-retry"));
    m_retry->setCursor(Qt::PointingHandCursor);
    if (stacked) {
        layout->addWidget(m_retry, 0, Qt::AlignLeft);
    } else {
        layout->addWidget(m_retry);
    }
    connect(m_retry, &QPushButton::clicked, this, &FailureNotice::retryRequested);
}

void FailureNotice::setMessage(const QString& message) {
    m_text->setText(message);
}

QString FailureNotice::message() const {
    return m_text->text();
}

void FailureNotice::setMessageStyle(double pixelSize, int weight, const QColor& color) {
    const ThemeTokens& t = activeTokens();
    m_text->setFont(brandFont(t.fontFamily, pixelSize, weight));
    setLabelColor(m_text, color);
}

void FailureNotice::setPartNames(const QString& text, const QString& retry) {
    // These replace the names given to both parts in the constructor.
    m_text->setObjectName(text);
    m_retry->setObjectName(retry);
}
