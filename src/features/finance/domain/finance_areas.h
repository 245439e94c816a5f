#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What differs between the ten finance areas, named by their Portuguese names: "Ganhos",
// "Saldos", "Estornos", "Receitas", "Despesas", "Desembolsos", "Reembolsos", "Vencidos",
// "A vencer", "Ativos".
struct FinanceSpec {
    QString title;
    QString description;
    // The header icon's name in the icon font.
    QString icon;
    // (header label, cell key), in table order.
    QList<std::pair<QString, QString>> columns;
    // The area's primary button; none when it has none.
    std::optional<QString> actionLabel;
};

// The ten areas in their order.
const QList<std::pair<QString, FinanceSpec>>& financeSpecs();
// The spec of an area; the "Saldos" spec for a name the table does not hold.
const FinanceSpec& financeSpec(const QString& area);
