#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The ten finance areas. Code decides on these; the Portuguese names are only shown.
enum class FinanceArea {
    earnings,
    balances,
    reversals,
    income,
    expenses,
    disbursements,
    refunds,
    overdue,
    upcoming,
    assets,
};

// What differs between the finance areas.
struct FinanceSpec {
    FinanceArea area;
    // The area's key: the key of its route, and the argument the route gives its screen
    // ("finance-balances").
    QString key;
    // The area's name as the side bar shows it ("Vencidos").
    QString label;
    QString title;
    QString description;
    // The header icon's name in the icon font.
    QString icon;
    // (header label, cell key), in table order.
    QList<std::pair<QString, QString>> columns;
    // The area's primary button; none when it has none.
    std::optional<QString> actionLabel;
};

// The ten areas in their order: "Ganhos", "Saldos", "Estornos", "Receitas", "Despesas",
// "Desembolsos", "Reembolsos", "Vencidos", "A vencer", "Ativos".
const QList<FinanceSpec>& financeSpecs();
const FinanceSpec& financeSpec(FinanceArea area);
// The area of a key; none for a key no area has.
std::optional<FinanceArea> financeAreaOf(const QString& key);
// The area a finance screen shows for a key no area has: "Saldos".
inline constexpr FinanceArea kFallbackFinanceArea = FinanceArea::balances;
