/*
 * Lays out a debt confession as PDF bytes from a client, a loan and its instalment rows already in
 * memory. It holds a title with the operation number, a summary table, the debtor's first-person
 * declaration and three clauses. The amortisation plan follows in the same page flow, then
 * signatures for the creditor's acknowledgment and for the debtor.
 */
#include "features/loan_book/application/client_contract_documents.h"

QByteArray ClientContractDocuments::debtConfession(const QList<Json>& schedule,
                                                   const std::optional<Json>& loan) const {
    // Number, amount and rate are read once, so the title, the summary and clause 1 show the same
    // values. The term is called inline because only the summary uses it.
    const QString number = ClientContractDocuments::number(loan);
    const QString amount = ClientContractDocuments::amount(loan);
    const QString rate = ClientContractDocuments::rate(loan);
    // The creditor's name comes from the frame's settings through institutionDocumentName and
    // fills both the Credor row and clause 1.
    const QString institution = institutionDocumentName(m_frame.settings());

    pdf::Document doc = pdfDocument(QStringLiteral("Confissão de dívida"));
    // The client's phone serves twice: as the mobile wallet of the disbursement row and as the
    // contact in the declaration. The declaration's eight values are substituted in one pass, with
    // documentIssue() directly after the document number.
    doc.body
        << m_frame.title(QStringLiteral("Confissão de dívida"),
                         QStringLiteral("Operação n.º %1  ·  %2, %3").arg(number, place(), today()))
        << summary({{QStringLiteral("Devedor(a)"), clientName()},
                    {QStringLiteral("Credor"), institution},
                    {QStringLiteral("Montante em dívida"), amount},
                    {QStringLiteral("Taxa de juro"), rate},
                    {QStringLiteral("Prazo"), term(loan)},
                    {QStringLiteral("Conta para desembolso"),
                     QStringLiteral("Carteira móvel  ·  ") + phone()}})
        << pdf::gap(12)
        << paragraph(QStringLiteral("Eu, %1, maior, %2, de nacionalidade %3, natural de %4, "
                                    "residente em %5, portador(a) do documento de identificação "
                                    "n.º %6%7, contacto %8, declaro, para todos os efeitos "
                                    "legais, o seguinte:")
                         .arg(clientName(), maritalStatus(), nationality(), birthplace(), address(),
                              document(), documentIssue(), phone()))
        << clause(1, QStringLiteral("Reconhecimento da dívida"),
                  {QStringLiteral("Reconheço e confesso ser devedor(a) a %1 da quantia de %2, "
                                  "correspondente ao crédito concedido no âmbito da operação "
                                  "n.º %3.")
                       .arg(institution, amount, number),
                   QStringLiteral("Sobre esta quantia incidem juros à taxa de %1, bem como os "
                                  "encargos e impostos legalmente devidos.")
                       .arg(rate)})
        << clause(2, QStringLiteral("Forma de pagamento"),
                  {QStringLiteral("Obrigo-me a pagar a dívida em prestações, nas datas e montantes "
                                  "indicados no plano de amortização abaixo, através dos canais "
                                  "de pagamento autorizados pelo credor."),
                   QStringLiteral("A falta de pagamento de qualquer prestação importa o "
                                  "vencimento imediato das restantes, acrescidas de juros de "
                                  "mora e penalidades nos termos legais.")})
        << clause(3, QStringLiteral("Declarações finais"),
                  {QStringLiteral("Declaro que a presente confissão é feita livremente e de "
                                  "boa-fé, constituindo título bastante para a cobrança da "
                                  "dívida, e que tomei conhecimento integral das condições do "
                                  "crédito.")})
        << pdf::gap(12)
        << pdf::text(QStringLiteral("Plano de amortização"),
                     pdf::TextStyle{.size = 11, .bold = true, .color = QColor(0x26, 0x32, 0x38)})
        << pdf::gap(8) << this->schedule(loan, schedule)
        << signatures(QStringLiteral("Confissão de dívida"),
                      QStringLiteral("Tomou conhecimento, pelo Credor"),
                      QStringLiteral("O(A) Devedor(a)"));
    // Unlike the credit contract, no page break precedes the plan. A bold heading and gaps
    // separate it from the clauses before pdf::render turns the blocks into bytes.
    return pdf::render(doc);
}
