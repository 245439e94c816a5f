/*
 * Maps side-bar menu labels to icon-font code points, one for the regular font and one for the
 * filled font, all held in a single static table; both the glyph lookup and the label list read
 * that table in its written order, so row order is menu order.
 */
#include "theme/sidebar_icons.h"

#include <QList>

namespace {

// The label must equal the menu text exactly; regular and filled are code points in the Regular
// and Filled fonts, and several rows give the same point for both.
struct MenuIconRow {
    QString label;
    char32_t regular;
    char32_t filled;
};

// A function-local static, so the table is built once, on the first call, with initialisation that
// C++ makes thread-safe. Labels should stay unique: menuIcon returns the first matching row, so a
// later duplicate would never be reached.
const QList<MenuIconRow>& rows() {
    static const QList<MenuIconRow> table = {
        {QStringLiteral("Início"), 0xF481, 0xF488},
        {QStringLiteral("Carteira de crédito"), 0xEE2D, 0xEE2D},
        {QStringLiteral("Cobranças"), 0xE81D, 0xE82B},
        {QStringLiteral("Etapas do crédito"), 0xE639, 0xE646},
        {QStringLiteral("Financiamento"), 0xE558, 0xE564},
        {QStringLiteral("Análise financeira"), 0xF340, 0xF340},
        {QStringLiteral("Aprovar crédito"), 0xF299, 0xF299},
        {QStringLiteral("Autorizar crédito"), 0xF6DD, 0xF6E6},
        {QStringLiteral("Desembolso"), 0xF550, 0xF55A},
        {QStringLiteral("Estado do crédito"), 0xE35E, 0xE373},
        {QStringLiteral("Reestruturação do crédito"), 0xF172, 0xF172},
        {QStringLiteral("Clientes"), 0xF5A9, 0xF5B3},
        {QStringLiteral("Indivíduos"), 0xF5BE, 0xF5C8},
        {QStringLiteral("Empresas"), 0xF205, 0xF205},
        {QStringLiteral("Fiadores"), 0xEAC9, 0xEAD2},
        {QStringLiteral("Co-assinantes"), 0xF5B9, 0xF5C3},
        {QStringLiteral("Relatórios"), 0xF017C, 0xF017C},
        {QStringLiteral("Exportações"), 0xF75E, 0xF776},
        {QStringLiteral("Registos"), 0xF403, 0xF402},
        {QStringLiteral("Cartas"), 0xF507, 0xF511},
        {QStringLiteral("Carta para BM"), 0xE20E, 0xE222},
        {QStringLiteral("Créditos"), 0xEE33, 0xEE33},
        {QStringLiteral("Financeiros"), 0xE2DE, 0xE2F2},
        {QStringLiteral("Diversos"), 0xF134, 0xF134},
        {QStringLiteral("Simulador"), 0xE233, 0xE247},
        {QStringLiteral("Central de risco"), 0xF6C3, 0xF6CC},
        {QStringLiteral("Financeiro"), 0xF5A5, 0xF5AF},
        {QStringLiteral("Saldos"), 0xEE2D, 0xEE2D},
        {QStringLiteral("Estornos"), 0xF19A, 0xF19A},
        {QStringLiteral("Receitas"), 0xE11D, 0xE11D},
        {QStringLiteral("Despesas"), 0xF14B, 0xF14B},
        {QStringLiteral("Desembolsos"), 0xF550, 0xF55A},
        {QStringLiteral("Reembolsos"), 0xE9FF, 0xEA07},
        {QStringLiteral("Vencimentos"), 0xF21E, 0xF21E},
        {QStringLiteral("Vencidos"), 0xF86A, 0xF882},
        {QStringLiteral("A vencer"), 0xF21E, 0xF21E},
        {QStringLiteral("Ganhos"), 0xE45E, 0xE46A},
        {QStringLiteral("Ativos"), 0xE1BC, 0xE1D0},
        {QStringLiteral("Parametrização"), 0xF6AA, 0xF6B3},
        {QStringLiteral("Produtos de crédito"), 0xE179, 0xE18D},
        {QStringLiteral("Definições institucionais"), 0xE20E, 0xE222},
        {QStringLiteral("Gestão de logs"), 0xF47F, 0xF486},
        {QStringLiteral("Auditoria"), 0xF3AF, 0xF3AF},
        {QStringLiteral("Administração"), 0xE790, 0xE79E},
        {QStringLiteral("Contabilidade"), 0xE467, 0xE473},
        {QStringLiteral("Sincronização"), 0xF191, 0xF191},
        {QStringLiteral("Alertas AML"), 0xF6BF, 0xF6C8},
        {QStringLiteral("Gerir utilizadores"), 0xE908, 0xE91A},
        {QStringLiteral("Cópias de segurança"), 0xE38E, 0xE3A3},
        {QStringLiteral("Definições gerais"), 0xF6AA, 0xF6B3},
    };
    return table;
}

} // namespace

IconGlyph menuIcon(const QString& label, const IconGlyph& fallback, bool filled) {
    // A linear scan over the fifty rows with an exact, case-sensitive comparison: "início" or a
    // label with a trailing space finds nothing and gets the fallback. The font follows `filled`
    // even in rows whose two points are equal, so those rows still switch fonts.
    for (const MenuIconRow& row : rows()) {
        if (row.label == label) {
            // Only the expenses arrow points somewhere that right-to-left text must mirror.
            return IconGlyph{filled ? row.filled : row.regular,
                             filled ? IconFont::Filled : IconFont::Regular,
                             label == QLatin1String("Despesas")};
        }
    }
    // The fallback comes back unchanged, with its own font and mirroring flag.
    return fallback;
}

const QStringList& menuLabels() {
    // Built once, on the first call, by a lambda that runs immediately; the returned reference
    // stays valid for the rest of the program, and the labels keep the table's order.
    static const QStringList labels = [] {
        QStringList all;
        for (const MenuIconRow& row : rows()) {
            all << row.label;
        }
        return all;
    }();
    return labels;
}
