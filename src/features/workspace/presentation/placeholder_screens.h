#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class Repository;
class RouteRegistry;

// Screens that the workspace shows for routes whose own screens are not in this version yet. Each
// takes the arguments its real screen will take, so the shell places them as it will place
// those, and says that the area is not available yet under the area's title.

// The card of a screen not available yet: its title and the notice.
class UnavailableScreen : public QWidget {
    Q_OBJECT
public:
    explicit UnavailableScreen(const QString& title, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    static QString notice();

private:
    QLabel* m_title = nullptr;
};

// One administration kind: "accounting", "sync", "aml", "users" or "backup".
class AdminView : public UnavailableScreen {
    Q_OBJECT
public:
    AdminView(const QString& kind, Repository& repository, bool manager, QWidget* parent = nullptr);
    void setKind(const QString& kind);
};

// Registers the routes of the screens that come later as placeholders, one line per route: a
// feature that brings its screen replaces its lines with its own registration.
void registerPlaceholderRoutes(RouteRegistry& registry);
