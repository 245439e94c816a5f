/*
 * Builds a pager row: outlined "Anterior" and "Seguinte" buttons around a plain-text page label,
 * kept at the left by a trailing stretch. Button clicks are passed on as previousRequested and
 * nextRequested. The owner sets the label text and which buttons are enabled; the widget keeps no
 * page number of its own.
 */
#include "kit/pager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QPushButton* pagerButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setProperty("kind", QStringLiteral("outlined"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

Pager::Pager(const QString& namePrefix, QWidget* parent) : QWidget(parent) {
    setObjectName(namePrefix + QStringLiteral("-pager"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_previous =
        pagerButton(QStringLiteral("Anterior"), namePrefix + QStringLiteral("-previous"), this);
    m_page = new QLabel(this);
    m_page->setObjectName(namePrefix + QStringLiteral("-page-label"));
    // Plain text, so a page text is never read as rich-text markup.
    m_page->setTextFormat(Qt::PlainText);
    m_next = pagerButton(QStringLiteral("Seguinte"), namePrefix + QStringLiteral("-next"), this);
    row->addWidget(m_previous);
    row->addWidget(m_page);
    row->addWidget(m_next);
    // The trailing stretch keeps the three controls at the left edge.
    row->addStretch(1);
    connect(m_previous, &QPushButton::clicked, this, &Pager::previousRequested);
    connect(m_next, &QPushButton::clicked, this, &Pager::nextRequested);
}

void Pager::setPageText(const QString& text) {
    // An unchanged text is not set again.
    if (m_page->text() != text) {
        m_page->setText(text);
    }
}

void Pager::setEnabledWays(bool previous, bool next) {
    m_previous->setEnabled(previous);
    m_next->setEnabled(next);
}

QString Pager::pageText() const {
    return m_page->text();
}
