#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What one report kind is: its title and description, its icon (a code point of the design
// language's icon font, drawn through `mdl2Icon`) and the columns shown while it has no row.
struct ReportSpec {
    QString title;
    QString description;
    char32_t icon = 0;
    QStringList defaultColumns;
};

// The eight kinds by name, in the order of the side bar.
const QList<QPair<QString, ReportSpec>>& reportSpecs();
// The columns and texts of a kind; a name outside the table gets those of "Créditos".
const ReportSpec& reportSpec(const QString& kind);

// The kinds that are letters: a PDF only, no CSV.
bool reportIsPdfOnly(const QString& kind);

namespace ReportKinds {
inline QString exports() {
    return QStringLiteral("Exportações");
}
inline QString records() {
    return QStringLiteral("Registos");
}
inline QString letters() {
    return QStringLiteral("Cartas");
}
inline QString centralBank() {
    return QStringLiteral("Carta para BM");
}
inline QString credits() {
    return QStringLiteral("Créditos");
}
inline QString clients() {
    return QStringLiteral("Clientes");
}
inline QString financial() {
    return QStringLiteral("Financeiros");
}
inline QString misc() {
    return QStringLiteral("Diversos");
}
} // namespace ReportKinds

// The thirteen columns of the central bank's prudential report, in order.
const QStringList& centralBankColumns();
