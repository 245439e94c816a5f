/*
 * Shows a 240-pixel panel with one checkable button per section that the access test allows, in a
 * scroll area. setAccess rebuilds the buttons only when the list of allowed paths differs from the
 * last one. setCurrentRoute moves the check mark from the old route's button to the new one's. A
 * click only reports its path to onSelect and leaves the mark to setCurrentRoute.
 */
#include "features/workspace/presentation/workspace_navigation.h"

#include "app/theme/app_theme.h"
#include "app/theme/theme_follow.h"
#include "core/widgets/transparent_scroll.h"
#include "features/workspace/domain/workspace_sections.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

WorkspaceNavigation::WorkspaceNavigation(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workspace-navigation"));
    setFixedWidth(240);
    auto* content = new QWidget();
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(12, 16, 12, 16);
    m_list->setSpacing(2);
    // The stretch stays last. Buttons are inserted before it at count() - 1, so they pack at the
    // top.
    m_list->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(transparentScroll(content, this));
    followTheme(this, [this] { update(); });
}

void WorkspaceNavigation::setAccess(const std::function<bool(const QString&)>& canAccess) {
    QStringList routes;
    // The sections are computed twice: once to compare paths with the previous set, then again to
    // build the buttons.
    for (const WorkspaceSection& section : workspaceSections(canAccess)) {
        routes.append(section.path);
    }
    if (routes == m_routes) {
        return;
    }
    m_routes = routes;
    qDeleteAll(m_entries);
    m_entries.clear();
    for (const WorkspaceSection& section : workspaceSections(canAccess)) {
        auto* button = new QPushButton(section.title, this);
        button->setObjectName(QStringLiteral("nav-") + section.path);
        button->setProperty("kind", QStringLiteral("text"));
        button->setCheckable(true);
        // A rebuild checks the button of the route already current, so the mark survives a change
        // of access.
        button->setChecked(section.path == m_current);
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 10px;"));
        const QString key = section.path;
        // A checkable button flips its own check on click. Setting it back to key == m_current
        // undoes that until the shell confirms through setCurrentRoute.
        connect(button, &QPushButton::clicked, this, [this, key] {
            // The shell decides whether the route changes; the mark follows its answer.
            if (QPushButton* entry = m_entries.value(key)) {
                entry->setChecked(key == m_current);
            }
            if (onSelect) {
                onSelect(key);
            }
        });
        m_list->insertWidget(m_list->count() - 1, button);
        m_entries.insert(key, button);
    }
}

void WorkspaceNavigation::setCurrentRoute(const QString& route) {
    if (route == m_current) {
        return;
    }
    // A route with no button unchecks the previous one and checks none. The route is still stored,
    // so a later setAccess marks its button if it appears.
    if (QPushButton* previous = m_entries.value(m_current)) {
        previous->setChecked(false);
    }
    m_current = route;
    if (QPushButton* next = m_entries.value(route)) {
        next->setChecked(true);
    }
}

void WorkspaceNavigation::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), activeTokens().surface);
}
