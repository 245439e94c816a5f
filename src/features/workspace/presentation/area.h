#pragma once

#include "app/theme/icon_fonts.h"

#include <QList>
#include <QString>

// The places of the side bar's navigation: what an entry stands for and what the current screen
// belongs to. Declaration order is the table order of the navigation.
enum class Area {
    dashboard,
    simulator,
    products,
    clients,
    applications,
    portfolio,
    collections,
    reports,
    risk,
    treasury,
    accounts,
    accounting,
    sync,
    aml,
    users,
    backup,
    audit,
    settings,
    generalSettings,
    financialAnalysis,
    creditFinancing,
    creditApproval,
    creditAuthorization,
    creditDisbursement,
    creditStatus,
    creditRestructuring,
};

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
