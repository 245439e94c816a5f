#pragma once

#include "host/navigation.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ScreenHost;
class QWidget;

// What the shell reads when a route loads; the screen always reads its own data.
enum class RouteData {
    // The shell re-reads the pending writes only, and shows the route's loading text while it
    // does (unless the screen shows its own).
    own,
    // The shell checks the session and reads the notifications and the pending writes beside
    // the screen's own load (its reload); the screen shows its own loading and failure.
    screen,
};

// What a screen factory gets: the host, the route's argument and the widget to parent it to.
struct ScreenBuild {
    ScreenHost& host;
    QString route{};
    QString argument{};
    QWidget* parent = nullptr;
};

// A built screen and the setter that hands it a new argument when the user moves to another
// route of the same screen (another finance area, another stage module). The setter answers false
// when the screen cannot take the argument, and the shell then builds it anew. A screen that
// follows its route on its own leaves the setter empty.
//
// A screen that reads its own data gives its reload: the shell runs it when the route is loaded
// (opened, after a write, on a retry, back in the foreground). A screen that searches with the
// shell's search field gives its search: the shell runs it when the field is submitted or emptied.
struct ScreenInstance {
    QWidget* widget = nullptr;
    std::function<bool(const QString& argument)> setArgument{};
    std::function<QCoro::Task<>()> reload{};
    std::function<QCoro::Task<>()> search{};
    // Asked before the shell leaves the screen for another route (unsaved changes); the move
    // goes ahead only on true. Empty for a screen that may always be left.
    std::function<QCoro::Task<bool>()> mayLeave{};
};

using ScreenFactory = std::function<ScreenInstance(const ScreenBuild&)>;

// One route of the workspace, registered by the feature that owns its screen.
struct RouteSpec {
    QString key{};
    // The page title; empty for a route the top bar names "Início".
    QString title{};
    // Whether the route is one of the search dialog's destinations, which list in registration
    // order with their title and glyph. A destination's title shows only to users who may open
    // it.
    bool destination = false;
    int icon = 0;
    bool secondIconFont = false;
    // The side-bar entry that opens the route; none for a route the side bar does not list.
    std::optional<MenuEntry> menu{};
    // For a route without an entry of its own: the entry that lights while it is open. None
    // lights when it names none.
    MenuKey lights{};
    // Whether a manager may grant the route to a scoped role, and where the role-scope card
    // offers it.
    RouteGrant grant{};
    // The text under the spinner while its first data is on its way.
    QString loadingText = QStringLiteral("A carregar dados…");
    // The roles ("manager", "analyst", "guarantor", "operator") that open it without a scope.
    QStringList roles{};
    RouteData data = RouteData::screen;
    // Whether the page shows the search field above the screen.
    bool searchField = true;
    // The screen shows its own loading, so the shell never shows its loading text instead.
    bool ownLoading = false;
    // Routes with the same screen id share one screen: moving between them keeps it and calls
    // its argument setter.
    QString screen{};
    QString argument{};
    ScreenFactory create{};
};

// Every route of the workspace, as the features registered them. The shell looks routes up here
// and knows no screen itself.
class RouteRegistry {
public:
    // Adds a route; a later registration of the same key replaces the earlier one in its place.
    void add(RouteSpec spec);
    // Serves the keys that begin with `prefix` and have no entry of their own.
    void addFamily(QString prefix, std::function<RouteSpec(const QString& key)> family);
    // Serves every other key.
    void setFallback(std::function<RouteSpec(const QString& key)> fallback);

    // The route's own entry; null for a key registered by none.
    const RouteSpec* find(const QString& key) const;
    // The entry that serves a key: its own, its family's, else the fallback's.
    RouteSpec resolve(const QString& key) const;
    // The registered routes in registration order.
    const QList<RouteSpec>& routes() const { return m_routes; }
    bool empty() const { return m_routes.isEmpty(); }

private:
    QList<RouteSpec> m_routes;
    QList<std::pair<QString, std::function<RouteSpec(const QString&)>>> m_families;
    std::function<RouteSpec(const QString&)> m_fallback;
};

// The routes the side bar lists, in its order: by place, then by order within the place, then by
// registration.
QList<RouteSpec> menuRoutes(const RouteRegistry& registry);

// The program's registry, filled once by the composition root before the first workspace.
RouteRegistry& routeRegistry();

// A call of one of a screen controller's loads (`load`, `firstPage`): nothing once the controller
// is gone.
template <class C, class B, class R>
QCoro::Task<> callThrough(QPointer<C> controller, QCoro::Task<R> (B::*step)()) {
    if (controller) {
        co_await (controller.data()->*step)();
    }
}
// The reload of a screen whose data a controller of type C reads with `load()`.
template <class C> std::function<QCoro::Task<>()> reloadOf(C* controller) {
    return [held = QPointer<C>(controller)] { return callThrough(held, &C::load); };
}
// The search of a screen whose controller reads its first page again with `firstPage()`.
template <class C> std::function<QCoro::Task<>()> searchOf(C* controller) {
    return [held = QPointer<C>(controller)] { return callThrough(held, &C::firstPage); };
}

// A screen of type T whose argument setter is one of its members.
template <class T> ScreenInstance screenWithSetter(T* widget, void (T::*setter)(const QString&)) {
    return {widget, [widget, setter](const QString& argument) {
                (widget->*setter)(argument);
                return true;
            }};
}
