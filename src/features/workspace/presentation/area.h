#pragma once

#include "theme/icon_fonts.h"
#include "host/route_area.h"

#include <QList>
#include <QString>


// Every area in declaration order.
const QList<Area>& allAreas();

namespace AreaMeta {
// The label of the area as a top-level side-bar entry ("Início", "Carteira de crédito").
QString label(Area area);
// The area's default icon. Some areas share one: the requests and financing, the loan book and
// the loan states, collections and disbursement, the two settings; the administration areas,
// treasury, accounts, audit and financial analysis share a common fallback.
IconGlyph icon(Area area);
} // namespace AreaMeta
