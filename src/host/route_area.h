#pragma once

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
