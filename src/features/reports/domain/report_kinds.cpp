/*
 * Holds the fixed table of the eight report kinds and the lookups over it. reportSpecs builds the
 * table once, on its first call, as a function-local static, and every later call hands out a
 * reference to it. reportSpec scans that table in side-bar order. centralBankColumns supplies both
 * the central bank kind's default columns and the columns its rows carry, so the two lists cannot
 * drift apart.
 */
#include "features/reports/domain/report_kinds.h"

const QStringList& centralBankColumns() {
    // Built once. The central bank's rows take this same list as their columns, and the table
    // below takes it as that kind's defaults.
    static const QStringList columns{QStringLiteral("Nº Operação"),
                                     QStringLiteral("Cliente"),
                                     QStringLiteral("Desembolso"),
                                     QStringLiteral("Montante"),
                                     QStringLiteral("Finalidade"),
                                     QStringLiteral("Prestação"),
                                     QStringLiteral("Periodicidade"),
                                     QStringLiteral("Vencimento"),
                                     QStringLiteral("Taxa"),
                                     QStringLiteral("Em dívida"),
                                     QStringLiteral("Em atraso"),
                                     QStringLiteral("Dias atraso"),
                                     QStringLiteral("PPE")};
    return columns;
}

const QList<QPair<QString, ReportSpec>>& reportSpecs() {
    // Each entry is the kind's name, then its title, description, icon code point and the columns
    // shown before any row exists. The export kind's four defaults differ from the seven columns
    // of the credit rows it is built with, so its header changes once rows arrive.
    static const QList<QPair<QString, ReportSpec>> specs{
        {ReportKinds::exports(),
         {QStringLiteral("Exportações de relatórios"),
          QStringLiteral("Gere documentos em PDF ou dados em CSV para análise e arquivo."),
          0xED86,
          {QStringLiteral("Crédito"), QStringLiteral("Cliente"), QStringLiteral("Capital"),
           QStringLiteral("Estado")}}},
        {ReportKinds::records(),
         {QStringLiteral("Registos documentais"),
          QStringLiteral("Pedidos, pagamentos e documentos emitidos."),
          0xEF5B,
          {QStringLiteral("Documento"), QStringLiteral("Referência"), QStringLiteral("Data"),
           QStringLiteral("Estado")}}},
        {ReportKinds::letters(),
         {QStringLiteral("Cartas e comunicações"),
          QStringLiteral("Comunicações institucionais personalizadas e assinadas."),
          0xE715,
          {QStringLiteral("Referência"), QStringLiteral("Destinatário"), QStringLiteral("Assunto"),
           QStringLiteral("Estado")}}},
        {ReportKinds::centralBank(),
         {QStringLiteral("Carta e reporte para o Banco de Moçambique"),
          QStringLiteral("Reporte mensal ou trimestral segundo o modelo prudencial."), 0xE787,
          centralBankColumns()}},
        {ReportKinds::credits(),
         {QStringLiteral("Relatórios de créditos"),
          QStringLiteral("Carteira, taxas, prazos, estados e saldos."),
          0xE7BB,
          {QStringLiteral("Crédito"), QStringLiteral("Cliente"), QStringLiteral("Capital"),
           QStringLiteral("Taxa"), QStringLiteral("Prazo"), QStringLiteral("Estado"),
           QStringLiteral("Saldo")}}},
        {ReportKinds::clients(),
         {QStringLiteral("Relatórios de clientes"),
          QStringLiteral("Cadastro e estado dos clientes da instituição."),
          0xE716,
          {QStringLiteral("Cliente"), QStringLiteral("NUIT"), QStringLiteral("Telefone"),
           QStringLiteral("Estado"), QStringLiteral("Registo")}}},
        {ReportKinds::financial(),
         {QStringLiteral("Relatórios financeiros"),
          QStringLiteral("Contas, movimentos, receitas e despesas."),
          0xF5F1,
          {QStringLiteral("Tipo"), QStringLiteral("Referência"), QStringLiteral("Descrição"),
           QStringLiteral("Montante"), QStringLiteral("Data")}}},
        {ReportKinds::misc(),
         {QStringLiteral("Relatórios diversos"),
          QStringLiteral("Indicadores consolidados de operação e desempenho."),
          0xEE54,
          {QStringLiteral("Indicador"), QStringLiteral("Quantidade"), QStringLiteral("Montante")}}},
    };
    return specs;
}

const ReportSpec& reportSpec(const QString& kind) {
    // Remembers the credits entry while scanning, so an unknown name costs one pass and falls back
    // without a second lookup.
    const ReportSpec* credits = nullptr;
    for (const auto& [name, spec] : reportSpecs()) {
        if (name == kind) {
            return spec;
        }
        if (name == ReportKinds::credits()) {
            credits = &spec;
        }
    }
    // Reached only when no name matched. The loop has then passed every entry, "Créditos" among
    // them, so the pointer is set.
    return *credits;
}

bool reportIsPdfOnly(const QString& kind) {
    // Both letter kinds are exported as PDF only. Every other kind, an unknown name included,
    // allows CSV too.
    return kind == ReportKinds::letters() || kind == ReportKinds::centralBank();
}
