#pragma once

#include "core/domain/json.h"
// The credit stage screen is built; the shell places it beside these.
#include "features/dashboard/domain/dashboard_period.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class Repository;
class RouteRegistry;
class WorkspaceSession;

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

class EarningsView : public UnavailableScreen {
    Q_OBJECT
public:
    explicit EarningsView(Repository& repository, QWidget* parent = nullptr);
};

// One finance area by its label ("Saldos", "Vencidos", ...).
class FinanceView : public UnavailableScreen {
    Q_OBJECT
public:
    FinanceView(const QString& area, Repository& repository, QWidget* parent = nullptr);
    void setArea(const QString& area);
};

// One report kind by its label ("Carta para BM", "Créditos", ...).
class ReportView : public UnavailableScreen {
    Q_OBJECT
public:
    ReportView(const QString& kind, Repository& repository, QWidget* parent = nullptr);
    void setKind(const QString& kind);
};

// One administration kind: "accounting", "sync", "aml", "users" or "backup".
class AdminView : public UnavailableScreen {
    Q_OBJECT
public:
    AdminView(const QString& kind, Repository& repository, bool manager, QWidget* parent = nullptr);
    void setKind(const QString& kind);
};

class DashboardView : public UnavailableScreen {
    Q_OBJECT
public:
    DashboardView(WorkspaceSession& session, Json metrics, DashboardPeriod period,
                  std::function<void(DashboardPeriod)> onPeriod,
                  std::function<bool(const QString&)> canAccess,
                  std::function<void(const QString&)> select, bool flag = false,
                  QWidget* parent = nullptr);
};

// Registers the routes of the screens that come later as placeholders, one line per route: a
// feature that brings its screen replaces its lines with its own registration.
void registerPlaceholderRoutes(RouteRegistry& registry);
