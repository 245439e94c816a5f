#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Route keys name the workspace's screens ("dashboard", "credit-approval", "admin-users"); they
// are compared exactly. This file reads the key families and how each key's data is read from the
// route registry.

// The credit stage modules, in workflow order.
const QStringList& creditStageRouteKeys();

// True for the routes whose data is one map of figures ("dashboard", "simulator", "reports").
bool routeShowsMetrics(const QString& key);

// True when the key's screen reads its own data, so the workspace reads only the pending writes
// for it.
bool routeLoadsOwnData(const QString& key);

// The GET path of the data the workspace reads for `key` ("pending" is never asked): the
// endpoint of a route of figures (given the dashboard period's query), else a page of 50 rows
// "/<key>?limit=50&offset=<offset>&q=<query>" with the (already trimmed) search text encoded as a
// query component. The key itself is encoded as a path segment: keys also arrive from the back
// end's route scopes, and none may reshape the path.
QString routeEndpoint(const QString& key, int offset, const QString& periodQuery,
                      const QString& query);
