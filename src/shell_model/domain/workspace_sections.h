#pragma once

#include <QList>
#include <QString>

#include <functional>

// One workspace section: a route key with its page title and glyph. The glyph is a code point of
// the kit's main icon font, or of the regular system-icon font when `secondFont` is set.
struct WorkspaceSection {
    QString path;
    QString title;
    int icon = 0;
    bool secondFont = false;
};

// Tells whether the signed-in user may open a route key.
using RouteAccessTest = std::function<bool(const QString&)>;

class RouteRegistry;

// The program's 41 sections: its registered search destinations, in registration order.
const QList<WorkspaceSection>& allWorkspaceSections();
// The search destinations of a registry, in registration order.
QList<WorkspaceSection> workspaceSectionsOf(const RouteRegistry& registry);
// The sections whose route the access test accepts, in that order.
QList<WorkspaceSection> workspaceSections(const RouteAccessTest& canAccess);

// The titles of the route keys that have no section of their own.
const QList<QPair<QString, QString>>& routeTitleMap();

// The top bar's title: the first accessible section of the route, else the title map's entry,
// else "Início".
QString pageTitle(const QString& route, const RouteAccessTest& canAccess);

// The text under the spinner while a route's first data is on its way.
QString loadingMessageForRoute(const QString& route);
