/*
 * Lays out a page header in one row: a 32-pixel icon, 14 pixels of space, and a column with the
 * title in the theme's small headline style over the subtitle in muted body text. An optional
 * action widget goes at the end of the row. The text column takes all spare width, which pushes
 * the action to the right edge.
 */
#include "kit/page_title_row.h"

#include "theme/app_theme.h"
#include "kit/icon_view.h"
#include "kit/kit_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

PageTitleRow::PageTitleRow(IconGlyph icon, const QString& title, const QString& subtitle,
                           std::optional<QColor> color, QWidget* action, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("page-title-row"));
    const ThemeTokens& t = activeTokens();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_icon = new IconView(icon, 32, color, this);
    m_icon->setObjectName(QStringLiteral("page-title-icon"));
    row->addWidget(m_icon);
    // Fixed gap between the icon and the texts; the row itself has no spacing.
    row->addSpacing(14);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    const TextStyle& headline = t.text.headlineSmall;
    QLabel* titleLabel = kitLabel(title, headline.size, headline.weight, headline.color,
                                  Qt::AlignLeft | Qt::AlignVCenter, headline.letterSpacing, this);
    titleLabel->setObjectName(QStringLiteral("page-title"));
    column->addWidget(titleLabel);
    const TextStyle& body = t.text.bodyMedium;
    QLabel* subtitleLabel = kitLabel(subtitle, body.size, body.weight, t.muted,
                                     Qt::AlignLeft | Qt::AlignVCenter, body.letterSpacing, this);
    subtitleLabel->setObjectName(QStringLiteral("page-subtitle"));
    column->addWidget(subtitleLabel);
    // Stretch 1: the texts take the remaining width, so the action sits at the far end.
    row->addLayout(column, 1);
    // Without an action the row holds only the icon and the texts.
    if (action != nullptr) {
        row->addWidget(action);
    }
}
