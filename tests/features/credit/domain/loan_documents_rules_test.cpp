/*
 * Tests the rules for loan documents. It covers file names built from client text, the fixed list
 * of document kinds with their labels, file prefixes and sources, gender-agreeing outcome titles,
 * and which credit case the credit report uses.
 */
#include "features/credit/domain/loan_documents_rules.h"

#include <gtest/gtest.h>

namespace {

// Builds a case with only id and client set, which is enough for the selection checks.
CreditCase namedCase(const QString& id, const QString& client) {
    CreditCase c;
    c.id = id;
    c.client = client;
    return c;
}

} // namespace

// safeFilename lower-cases the text and turns each run of characters outside a–z and 0–9, accented
// letters included, into one underscore. It then strips underscores at the ends, so path parts
// such as ../ vanish. When nothing is left the name is credito.
TEST(LoanDocumentsRules, SafeFilenameKeepsOnlyLowerCaseLettersAndDigitsWithSingleUnderscores) {
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("  Amélia Macuácua  "), QStringLiteral("am_lia_macu_cua")},
        {QStringLiteral("João  da-Silva, Lda."), QStringLiteral("jo_o_da_silva_lda")},
        {QStringLiteral("__Loja 24/7__"), QStringLiteral("loja_24_7")},
        {QStringLiteral("ZITA"), QStringLiteral("zita")},
        {QStringLiteral("Çã — Ñ!"), QStringLiteral("credito")},
        {QStringLiteral("   "), QStringLiteral("credito")},
        {QString(), QStringLiteral("credito")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("etc_passwd")},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(safeFilename(text), expected) << text.toStdString();
    }
    // A document file name is the prefix, an underscore, the safe name and .pdf.
    EXPECT_EQ(loanDocumentFileName(QStringLiteral("confissao_divida"), QStringLiteral("!!")),
              QStringLiteral("confissao_divida_credito.pdf"));
}

// The six kinds come in a fixed order; two are generated on the device and the rest come from the
// api source.
TEST(LoanDocumentsRules, SixKindsWithTheirLabelsPrefixesAndSources) {
    QStringList rows;
    for (const LoanDocumentKind& k : loanDocumentKinds()) {
        rows.append(QStringList{k.kind, k.label, k.prefix,
                                k.source == LoanDocumentSource::device ? QStringLiteral("device")
                                                                       : QStringLiteral("api")}
                        .join(QLatin1Char('|')));
    }
    EXPECT_EQ(rows,
              (QStringList{
                  QStringLiteral("disbursement-receipt|Recibo de desembolso|recibo_desembolso|api"),
                  QStringLiteral("repayment-receipt|Recibo de reembolso|recibo_reembolso|api"),
                  QStringLiteral("contract|Contrato de crédito|contrato_credito|device"),
                  QStringLiteral("guarantee|Contrato de garantia|contrato_garantia|api"),
                  QStringLiteral("debt-confession|Confissão de dívida|confissao_divida|device"),
                  QStringLiteral("credit-statement|Estado do crédito|estado_credito|api"),
              }));
    // The credit report reuses the credit-statement kind with its own label and file prefix. An
    // unknown kind yields nothing.
    EXPECT_EQ(creditReportDocument().kind, QStringLiteral("credit-statement"));
    EXPECT_EQ(creditReportDocument().label, QStringLiteral("Relatório de crédito"));
    EXPECT_EQ(creditReportDocument().prefix, QStringLiteral("relatorio_credito"));
    EXPECT_EQ(loanDocumentKind(QStringLiteral("advance")), std::nullopt);
}

// The outcome titles agree with each document's noun: the confession is the one feminine name.
TEST(LoanDocumentsRules, OutcomeTitlesAgreeWithTheDocumentsNoun) {
    QStringList titles;
    QList<LoanDocumentKind> documents = loanDocumentKinds();
    documents.append(creditReportDocument());
    // The report document is appended so its titles are checked along with the six kinds; each
    // gives a saved title and then a failed title.
    for (const LoanDocumentKind& document : documents) {
        titles << loanDocumentSavedTitle(document) << loanDocumentFailedTitle(document);
    }
    EXPECT_EQ(titles, (QStringList{
                          QStringLiteral("Recibo de desembolso guardado"),
                          QStringLiteral("Recibo de desembolso não gerado"),
                          QStringLiteral("Recibo de reembolso guardado"),
                          QStringLiteral("Recibo de reembolso não gerado"),
                          QStringLiteral("Contrato de crédito guardado"),
                          QStringLiteral("Contrato de crédito não gerado"),
                          QStringLiteral("Contrato de garantia guardado"),
                          QStringLiteral("Contrato de garantia não gerado"),
                          QStringLiteral("Confissão de dívida guardada"),
                          QStringLiteral("Confissão de dívida não gerada"),
                          QStringLiteral("Estado do crédito guardado"),
                          QStringLiteral("Estado do crédito não gerado"),
                          QStringLiteral("Relatório de crédito guardado"),
                          QStringLiteral("Relatório de crédito não gerado"),
                      }));
}

// creditReportCase looks the selection up in the visible list and returns the listed copy. When
// the selection is not in view, or there is none, it falls back to the list only when the list
// holds one case. Otherwise it gives nothing.
TEST(LoanDocumentsRules, CreditReportCaseIsTheVisibleSelectionElseTheOnlyVisibleCase) {
    const CreditCase a = namedCase(QStringLiteral("a"), QStringLiteral("Ana"));
    const CreditCase b = namedCase(QStringLiteral("b"), QStringLiteral("Bento"));
    CreditCase staleB = b;
    staleB.client = QStringLiteral("Bento (antes)");

    EXPECT_EQ(creditReportCase(b, {a, b}), b);
    // The listed case, not the copy the selection kept.
    EXPECT_EQ(creditReportCase(staleB, {a, b}), b);
    EXPECT_EQ(creditReportCase(std::nullopt, {a, b}), std::nullopt);
    // A selection filtered out of view does not count.
    EXPECT_EQ(creditReportCase(b, {a}), a);
    EXPECT_EQ(creditReportCase(b, {}), std::nullopt);
    EXPECT_EQ(creditReportCase(std::nullopt, {a}), a);
}
