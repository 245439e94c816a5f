// The page of the current route: the loading text stands in for the screen while nothing is
// shown yet, and a screen is kept across the routes that share it. Which screen a route shows is
// the route registry's answer.

#include "core/async/detached.h"
#include "host/route_registry.h"
#include "features/clients/record_list_routes.h"
#include "shell_model/application/workspace_controller.h"
#include "shell_model/domain/workspace_sections.h"
#include "shell/presentation/workspace.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

void Workspace::updatePage() {
    const WorkspaceController& c = *m_controller;
    const QString current = c.route();
    if (routeShowsLoadingState(current, c.loading())) {
        m_loadingText->setText(loadingMessageForRoute(current));
        m_content->setCurrentWidget(m_loadingState);
        return;
    }
    const RouteSpec spec = routeRegistry().resolve(current);
    // The argument of the selection that led here while its route stays; the registered one
    // otherwise.
    const QString argument = m_selected.route == current && !m_selected.argument.isEmpty()
                                 ? m_selected.argument
                                 : spec.argument;
    const bool keep = m_screen && m_screenId == spec.screen &&
                      (argument == m_screenArgument || !m_setArgument || m_setArgument(argument));
    if (keep) {
        m_screenArgument = argument;
    } else {
        ScreenInstance built;
        if (spec.create) {
            built = spec.create(ScreenBuild{*this, current, argument, m_content});
        }
        if (!built.widget) {
            built = recordListScreen(ScreenBuild{*this, current, current, m_content});
        }
        if (m_screen) {
            m_content->removeWidget(m_screen);
            m_screen->deleteLater();
        }
        m_screen = built.widget;
        m_setArgument = std::move(built.setArgument);
        m_mayLeave = std::move(built.mayLeave);
        m_reload = std::move(built.reload);
        m_searchSubmit = std::move(built.search);
        m_screenId = spec.screen;
        m_screenArgument = argument;
        m_content->addWidget(m_screen);
        orderFocusChain();
    }
    // The screen's own data is reloaded with the route.
    m_controller->setScreenReload(m_reload);
    m_content->setCurrentWidget(m_screen);
}

void Workspace::renewScreen() {
    if (!m_screen) {
        return;
    }
    m_content->removeWidget(m_screen);
    m_screen->deleteLater();
    m_screen = nullptr;
    m_screenId.clear();
    m_screenArgument.clear();
    m_setArgument = {};
    m_reload = {};
    m_searchSubmit = {};
    m_mayLeave = {};
    m_controller->setScreenReload({});
    updatePage();
}
