#pragma once

#include "features/workspace/presentation/area.h"

#include <QString>
#include <QStringList>

#include <optional>

// The area a route key belongs to: exact keys, plus every "report-" key for the reports; any
// other key, the empty one included, belongs to the dashboard.
Area areaForRoute(const QString& route);
// The route key an area's side-bar entry opens.
QString routeForArea(Area area);

// The client categories of the clients screen, as the side bar lists them.
const QStringList& clientCategoryLabels();
// The list a client category opens: "Empresas" the businesses, "Fiadores" the guarantors,
// "Co-assinantes" the co-signers, any other label the individuals ("clients").
QString clientCategoryRoute(const QString& label);

// What a side-bar sub-entry chosen by its label does.
struct SubmoduleSelection {
    // The route to open; empty when the label opens nothing.
    QString route;
    // The client category to make current before opening the route (for a client label only).
    std::optional<QString> clientCategory;

    bool operator==(const SubmoduleSelection&) const = default;
};

// The first finance area with the label, else the first report kind with it, else one of the
// four client categories; nothing for any other label. "Clientes" is a report kind.
SubmoduleSelection submoduleSelection(const QString& label);
