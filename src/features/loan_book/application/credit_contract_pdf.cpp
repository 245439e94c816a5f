#include "features/loan_book/application/credit_contract_pdf.h"

#include "core/domain/failures.h"
#include "features/loan_book/application/client_contract_documents.h"
#include "features/loan_book/domain/credit_contract_data.h"

// The loan id is taken by value, so it stays alive in the coroutine across the suspension at the
// load below.
QCoro::Task<QByteArray> buildCreditContractPdf(Repository& repository, QString loanId) {
    // Load keeps a failed loan read in loanFailure instead of throwing. A failed or malformed plan
    // or client read becomes an empty plan, or a client built from the loan's own client fields.
    const CreditContractData data = co_await CreditContractData::load(repository, loanId);
    // Only the loan's failure stops the contract. An empty plan or a fallback client still yields
    // a document, and its annex is then drawn from an empty list of rows.
    if (data.loanFailure) {
        // The message carries load's user-facing text: either the failed read's message or the
        // note that the server sent no loan. The caller gets a StateError rather than a contract
        // built from missing data.
        throw StateError(
            QStringLiteral("Não foi possível ler os dados do crédito: %1").arg(*data.loanFailure));
    }
    // The frame is created here on each call, so each contract picks up the institution settings
    // as they stand at this moment. The client record loaded above is handed to the documents
    // object.
    const ClientContractDocuments documents(InstitutionDocument::create(), data.client);
    // Nothing suspends from here on: the whole layout and rendering run synchronously before the
    // task completes.
    co_return documents.creditContract(data.schedule, data.loan);
}

// The loan arrives as an optional and is passed on unchanged to each field helper. The schedule
// rows are handed only to the annex table.
QByteArray ClientContractDocuments::creditContract(const QList<Json>& schedule,
                                                   const std::optional<Json>& loan) const {
    // Each loan figure is read once and reused wherever it appears, so the summary and the clauses
    // cannot disagree. The amount goes to the summary and clause 1, the rate to the summary and
    // clause 2, and the number to the subtitle and the annex title.
    const QString amount = ClientContractDocuments::amount(loan);
    const QString rate = ClientContractDocuments::rate(loan);
    // The term as the loan counts it: days for a loan in days, else months.
    const QString term = ClientContractDocuments::term(loan);
    const QString number = ClientContractDocuments::number(loan);
    // The purpose appears both in the Finalidade summary row and in clause 1's sentence on what
    // the credit is for.
    const QString purpose = ClientContractDocuments::purpose(loan);
    // The institution's name fills both the Mutuante summary row and the first party's paragraph,
    // which institutionNuit, institutionAddress, representative and representativeRole complete.
    const QString institution = this->institution();

    // The same title text names the PDF document and heads its first page.
    pdf::Document doc = pdfDocument(QStringLiteral("Contrato de concessão de crédito"));
    // Each multi-value arg call substitutes its placeholders in one pass, so a client or
    // institution value that itself contains %1 or %2 is not substituted again. In the second
    // party's text, %6%7 places documentIssue() directly after the document number, with nothing
    // inserted between them.
    doc.body << m_frame.title(
                    QStringLiteral("Contrato de concessão de crédito"),
                    QStringLiteral("Operação n.º %1  ·  %2, %3").arg(number, place(), today()))
             << summary({{QStringLiteral("Mutuante"), institution},
                         {QStringLiteral("Mutuário(a)"), clientName()},
                         {QStringLiteral("Montante do crédito"), amount},
                         {QStringLiteral("Taxa de juro"), rate},
                         {QStringLiteral("Prazo"), term},
                         {QStringLiteral("Finalidade"), purpose}})
             << pdf::gap(12)
             << party(QStringLiteral("Primeiro Outorgante (Mutuante)"),
                      QStringLiteral("%1, registada na Conservatória das Entidades Legais, NUIT "
                                     "%2, com sede em %3, neste acto representada por %4, na "
                                     "qualidade de %5.")
                          .arg(institution, institutionNuit(), institutionAddress(),
                               representative(), representativeRole()))
             << party(QStringLiteral("Segundo Outorgante (Mutuário)"),
                      QStringLiteral("%1, maior, %2, de nacionalidade %3, natural de %4, "
                                     "residente em %5, portador(a) do documento de identificação "
                                     "n.º %6%7, contacto %8.")
                          .arg(clientName(), maritalStatus(), nationality(), birthplace(),
                               address(), document(), documentIssue(), phone()))
             << pdf::gap(2)
             << paragraph(QStringLiteral("É livremente e de boa-fé celebrado o presente contrato "
                                         "de concessão de crédito, que se rege pelas cláusulas "
                                         "seguintes:"));

    // Clause numbers are written by hand and the text refers to them: clause 9 names Cláusula 5.ª
    // and clause 3 names Anexo I. Inserting or reordering a clause means updating those
    // references. Clause 11 repeats place() and today() from the title block, and the signature
    // block after it is labelled Contrato like the one that closes the annex.
    doc.body
        << clause(1, QStringLiteral("Objecto e finalidade"),
                  {QStringLiteral("O Mutuante concede ao Mutuário um crédito no montante de %1, "
                                  "que este aceita, destinado a %2.")
                       .arg(amount, purpose),
                   QStringLiteral("O Mutuário obriga-se a aplicar o crédito exclusivamente à "
                                  "finalidade indicada; o desvio de finalidade constitui "
                                  "incumprimento do contrato.")})
        << clause(2, QStringLiteral("Juros e encargos"),
                  {QStringLiteral("Sobre o capital em dívida incide juro à taxa de %1, calculado "
                                  "e cobrado nas datas de vencimento das prestações.")
                       .arg(rate),
                   QStringLiteral("São devidos os encargos, comissões e impostos legalmente "
                                  "aplicáveis, nos termos do preçário em vigor e divulgado pelo "
                                  "Mutuante.")})
        << clause(3, QStringLiteral("Prazo, desembolso e reembolso"),
                  {QStringLiteral("O contrato tem a duração de %1, contados da data do "
                                  "desembolso, e vigora até ao cumprimento integral das "
                                  "obrigações dele resultantes.")
                       .arg(term),
                   QStringLiteral("O reembolso do capital, juros e encargos é feito em "
                                  "prestações, nas datas e montantes constantes do plano de "
                                  "amortização (Anexo I), que faz parte integrante deste "
                                  "contrato."),
                   QStringLiteral("O Mutuário pode reembolsar antecipadamente, no todo ou em "
                                  "parte, o capital em dívida, sendo o plano de amortização "
                                  "recalculado em conformidade.")})
        << clause(4, QStringLiteral("Meios de pagamento"),
                  {QStringLiteral("Os pagamentos são efectuados por depósito, transferência "
                                  "bancária, carteira móvel ou outro canal autorizado pelo "
                                  "Mutuante, considerando-se realizados na data em que o valor "
                                  "for creditado na conta deste."),
                   QStringLiteral("O Mutuário deve conservar os comprovativos de pagamento e "
                                  "apresentá-los sempre que solicitado.")})
        << clause(5, QStringLiteral("Mora e incumprimento"),
                  {QStringLiteral("A falta de pagamento de qualquer prestação na data do "
                                  "vencimento constitui o Mutuário em mora, independentemente "
                                  "de interpelação, e sujeita-o aos juros moratórios e "
                                  "penalidades previstos nas políticas do Mutuante e na lei."),
                   QStringLiteral("O incumprimento reiterado, a falsidade das informações "
                                  "prestadas ou o desvio de finalidade conferem ao Mutuante o "
                                  "direito de declarar o vencimento antecipado de toda a dívida "
                                  "e exigir o seu pagamento imediato.")})
        << clause(6, QStringLiteral("Obrigações e direitos das partes"),
                  {QStringLiteral("O Mutuante obriga-se a disponibilizar o crédito nas condições "
                                  "aprovadas, a emitir os recibos dos pagamentos e a informar o "
                                  "Mutuário de quaisquer alterações relevantes."),
                   QStringLiteral("O Mutuário obriga-se a reembolsar pontualmente as prestações, "
                                  "a manter actualizados os seus dados e documentos e a "
                                  "comunicar qualquer facto que afecte a sua capacidade de "
                                  "pagamento."),
                   QStringLiteral("O Mutuário pode solicitar informação sobre a sua dívida, "
                                  "segundas vias de recibos e a renegociação das condições, "
                                  "ficando esta sujeita à aprovação do Mutuante.")})
        << clause(7, QStringLiteral("Garantias"),
                  {QStringLiteral("O cumprimento das obrigações emergentes deste contrato pode "
                                  "ser assegurado por garantias pessoais ou reais, constituídas "
                                  "por contrato próprio devidamente assinado e, quando "
                                  "aplicável, registado.")})
        << clause(8, QStringLiteral("Dados pessoais e comunicações"),
                  {QStringLiteral("O Mutuário autoriza o tratamento dos seus dados pessoais para "
                                  "a gestão deste contrato e a sua comunicação à Central de "
                                  "Registo de Crédito do Banco de Moçambique, nos termos da "
                                  "lei."),
                   QStringLiteral("As comunicações entre as partes fazem-se por escrito, para os "
                                  "endereços e contactos indicados neste contrato, podendo ainda "
                                  "ser utilizados o correio electrónico e mensagens de "
                                  "telemóvel.")})
        << clause(9, QStringLiteral("Cessação"),
                  {QStringLiteral("O contrato cessa com o cumprimento integral das obrigações, "
                                  "podendo ainda ser resolvido nos termos legais após a "
                                  "regularização das quantias exigíveis, sem prejuízo do "
                                  "disposto na Cláusula 5.ª.")})
        << clause(10, QStringLiteral("Lei aplicável e foro"),
                  {QStringLiteral("O presente contrato rege-se pela legislação moçambicana "
                                  "aplicável às instituições de crédito e sociedades financeiras "
                                  "e, subsidiariamente, pelo Código Civil."),
                   QStringLiteral("As partes privilegiam a resolução amigável e a mediação de "
                                  "eventuais litígios, sem prejuízo do recurso aos tribunais "
                                  "judiciais competentes.")})
        << clause(11, QStringLiteral("Disposições finais"),
                  {QStringLiteral("O presente contrato é feito em dois exemplares de igual "
                                  "valor, ficando um em poder de cada uma das partes, que o "
                                  "lêem, compreendem e assinam livremente, em %1, aos %2.")
                       .arg(place(), today())})
        << signatures(QStringLiteral("Contrato"));

    // Annex I on a page of its own.
    doc.body << pdf::pageBreak()
             << m_frame.title(QStringLiteral("Anexo I - Plano de amortização"),
                              QStringLiteral("Parte integrante do contrato de concessão de "
                                             "crédito n.º ") +
                                  number)
             << this->schedule(loan, schedule) << signatures(QStringLiteral("Contrato"));
    // pdf::render turns the assembled blocks, contract pages and annex page alike, into the
    // returned bytes.
    return pdf::render(doc);
}
