/*
 * Builds a page header whose action widgets move between the end of the title row and a wrapping
 * block beneath it, depending on the header's width. The constructor lays out the fixed part of
 * the row, counts its items and takes the actions as children; arrange then places the actions,
 * first at construction and again whenever a resize or a new breakpoint puts the width on the
 * other side of the breakpoint. setActionShown keeps a list of left-out actions that arrange
 * applies again after every move.
 */
#include "kit/responsive_header.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "kit/kit_text.h"
#include "kit/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

// Both labels start empty for the page to fill; the block has no parent, so the caller's layout
// must take it. Title and description are stacked 2 px apart with no outer margin.
HeaderTitles headerTitles(const QString& name) {
    const ThemeTokens& t = activeTokens();
    HeaderTitles titles;
    titles.block = new QWidget();
    auto* column = new QVBoxLayout(titles.block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const TextStyle& headline = t.text.headlineSmall;
    titles.title = kitLabel(QString(), headline.size, headline.weight, headline.color,
                            Qt::AlignLeft | Qt::AlignVCenter, headline.letterSpacing);
    titles.title->setObjectName(name + QStringLiteral("-title"));
    const TextStyle& body = t.text.bodyMedium;
    titles.description = kitLabel(QString(), body.size, body.weight, t.muted,
                                  Qt::AlignLeft | Qt::AlignVCenter, body.letterSpacing);
    titles.description->setObjectName(name + QStringLiteral("-description"));
    titles.description->setWordWrap(true);
    column->addWidget(titles.title);
    column->addWidget(titles.description);
    return titles;
}

ResponsiveHeader::ResponsiveHeader(QWidget* leading, QWidget* titleBlock, QList<QWidget*> actions,
                                   int breakpoint, Qt::Alignment crossAlignment, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_breakpoint(breakpoint) {
    setObjectName(QStringLiteral("responsive-header"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_row = new QHBoxLayout();
    m_row->setSpacing(0);
    if (leading != nullptr) {
        m_row->addWidget(leading, 0, crossAlignment);
        m_row->addSpacing(12);
    }
    if (titleBlock != nullptr) {
        m_row->addWidget(titleBlock, 1, crossAlignment);
    } else {
        m_row->addStretch(1);
    }
    column->addLayout(m_row);
    // The fixed items (the leading widget with its 12 px gap, then the title block or a stretch)
    // are counted so arrange can strip everything after them; a leading widget and a title block
    // give 3.
    m_baseCount = m_row->count();
    m_wrapHost = new QWidget(this);
    m_wrap = new WrapLayout(m_wrapHost, 10, 10, Qt::AlignLeft);
    column->addWidget(m_wrapHost);
    m_wrapHost->hide();
    // The actions belong to the header itself, so they stay owned while they sit in neither
    // layout; arrange puts each into one.
    for (QWidget* action : m_actions) {
        action->setParent(this);
    }
    // m_arranged is still false, so this first call always lays out, whatever width() reads before
    // the first resize.
    arrange(width());
}

void ResponsiveHeader::arrange(int width) {
    // With no actions the header always counts as inline, so the wrap host never shows. With the
    // default 560 breakpoint, width 559 wraps and 560 stays inline.
    const bool wantInline = m_actions.isEmpty() || width >= m_breakpoint;
    // Resizes that stay on the same side of the breakpoint return here and move nothing.
    if (m_arranged && wantInline == m_inline) {
        return;
    }
    m_arranged = true;
    m_inline = wantInline;
    for (QWidget* action : m_actions) {
        // Each action is taken out of both layouts; the one that doesn't hold it is left
        // unchanged.
        m_row->removeWidget(action);
        m_wrap->removeWidget(action);
    }
    // Drop the gaps of a previous inline arrangement: everything after the base row.
    while (m_row->count() > m_baseCount) {
        delete m_row->takeAt(m_row->count() - 1);
    }
    if (m_inline) {
        for (QWidget* action : m_actions) {
            // A 10 px gap before each action, the same as the wrap layout's spacing.
            m_row->addSpacing(10);
            m_row->addWidget(action);
        }
        m_wrapHost->hide();
    } else {
        for (QWidget* action : m_actions) {
            m_wrap->addWidget(action);
        }
        m_wrapHost->setVisible(!m_actions.isEmpty());
    }
    // Moving an action between the row and the wrap hides it; those left out stay hidden.
    for (QWidget* action : m_actions) {
        action->setVisible(!m_left.contains(action));
    }
}

void ResponsiveHeader::setBreakpoint(int breakpoint) {
    if (breakpoint == m_breakpoint) {
        return;
    }
    m_breakpoint = breakpoint;
    // Clearing m_arranged makes arrange lay out again even when the new breakpoint leaves the
    // width on the same side.
    m_arranged = false;
    arrange(width());
}

void ResponsiveHeader::setActionShown(QWidget* action, bool shown) {
    // Widgets that are not among the header's actions are ignored.
    if (!m_actions.contains(action)) {
        return;
    }
    if (shown) {
        m_left.removeAll(action);
    } else if (!m_left.contains(action)) {
        m_left.append(action);
    }
    // Applied at once; m_left carries the choice through later arrangements.
    action->setVisible(shown);
}

void ResponsiveHeader::resizeEvent(QResizeEvent* event) {
    // Arranging before the base handler uses the event's new width rather than the current
    // width().
    arrange(event->size().width());
    QWidget::resizeEvent(event);
}
