#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Route keys name the workspace's screens ("dashboard", "credit-approval", "admin-users"); they
// are compared exactly. This file reads the key families and how each key's data is read from the
// route registry.

// The credit stage modules, in workflow order.
const QStringList& creditStageRouteKeys();

// True when the workspace reads only the pending writes when the key's route loads.
bool routeLoadsOwnData(const QString& key);

// True when the key's screen reads its own data and shows its own loading and failure, while the
// workspace checks the session and reads the notifications and pending writes beside it.
bool routeScreenReadsData(const QString& key);

// The GET path of a page of 50 rows of a list route: "/<key>?limit=50&offset=<offset>&q=<query>"
// with the (already trimmed) search text encoded as a query component. The key itself is encoded
// as a path segment: keys also arrive from the back end's route scopes, and none may reshape the
// path.
QString routeEndpoint(const QString& key, int offset, const QString& query);
