/*
 * Holds the help centre's fixed content and the filtering over it: ten questions in four
 * categories, the category chips headed by the all-categories name, and four credit steps. Each
 * list is a function-local static, built on its first call and returned by reference, so every
 * caller shares one copy for the life of the program. helpMatches walks the questions in order and
 * keeps the indexes that helpQuestionMatches accepts. The view builds tile i from
 * helpQuestions()[i] and shows a tile when i is among the matches, so tiles and questions stay
 * paired only while both read this same ordered list.
 */
#include "features/help/application/help_centre_faq.h"

const QList<HelpQuestion>& helpQuestions() {
    // Each entry is {category, question, answer}, in that field order. A category string must
    // equal one of the helpCategories entries exactly, because helpQuestionMatches compares them
    // with plain equality.
    static const QList<HelpQuestion> questions = {
        {QStringLiteral("Primeiros passos"), QStringLiteral("Por onde devo começar?"),
         QStringLiteral("1. Nas definições institucionais, confirme os dados da empresa.\n2. "
                        "Configure os produtos de crédito.\n3. Registe o cliente e confira os "
                        "documentos.\n4. Simule as condições antes de iniciar o financiamento.")},
        {QStringLiteral("Clientes e crédito"),
         QStringLiteral("Como registar e preparar um cliente?"),
         QStringLiteral("Abra Clientes e escolha a categoria adequada. Preencha os dados de "
                        "identificação e contacto e reúna os documentos necessários. Confirme a "
                        "validade documental antes de avançar com o pedido.")},
        {QStringLiteral("Clientes e crédito"), QStringLiteral("Quais são as etapas de um crédito?"),
         QStringLiteral("O processo passa pelo financiamento, análise financeira, aprovação, "
                        "autorização e desembolso. Em cada etapa, confira as condições e as "
                        "evidências disponíveis. As acções permitidas dependem do seu perfil de "
                        "acesso.")},
        {QStringLiteral("Clientes e crédito"),
         QStringLiteral("O que devo verificar antes do desembolso?"),
         QStringLiteral("Confirme a aprovação, a autorização, os dados do beneficiário, o "
                        "montante e as condições acordadas. Após o desembolso, acompanhe o "
                        "estado do contrato e o plano de prestações.")},
        {QStringLiteral("Cobranças e risco"),
         QStringLiteral("Onde acompanho prestações e pagamentos?"),
         QStringLiteral("Consulte Cobranças para acompanhar vencimentos e recuperação. Confira "
                        "o contrato, o valor e o canal de pagamento antes de registar um "
                        "recebimento. Consulte os recibos e os movimentos para confirmar o "
                        "registo.")},
        {QStringLiteral("Cobranças e risco"),
         QStringLiteral("Como interpretar a Central de risco?"),
         QStringLiteral("A Central de risco apresenta exposição, faixas de atraso e sinais que "
                        "precisam de acompanhamento. PAR > 30 e PAR > 90 medem a proporção do "
                        "capital em aberto de contratos acima desses limiares. Verifique sempre "
                        "a abrangência dos dados indicada no painel e abra a análise para "
                        "consultar a acção sugerida.")},
        {QStringLiteral("Cobranças e risco"),
         QStringLiteral("O que fazer quando um cliente entra em atraso?"),
         QStringLiteral("Confirme os pagamentos e vencimentos, contacte o cliente e avalie a "
                        "capacidade de regularização. Acompanhe a cobrança e, quando aplicável, "
                        "submeta uma reestruturação ao processo de análise e autorização da "
                        "instituição.")},
        {QStringLiteral("Administração"),
         QStringLiteral("Como alterar o nome e a identidade da empresa?"),
         QStringLiteral("Abra o menu do perfil e seleccione Definições da conta. Nas definições "
                        "institucionais, actualize o nome comercial e a identidade visual. "
                        "Guarde as alterações para as aplicar à apresentação da aplicação.")},
        {QStringLiteral("Administração"),
         QStringLiteral("Onde encontro relatórios e o histórico de operações?"),
         QStringLiteral("No menu Relatórios, escolha o tipo de informação pretendido. Em Gestão "
                        "de logs > Auditoria, consulte as operações registadas, os responsáveis "
                        "e os detalhes de cada evento.")},
        {QStringLiteral("Administração"),
         QStringLiteral("Porque não consigo realizar uma operação?"),
         QStringLiteral("Confirme o seu perfil de acesso, a etapa do processo e os campos "
                        "obrigatórios. Se uma operação falhar, verifique a mensagem apresentada "
                        "e confirme o estado do registo antes de tentar novamente. Para rever "
                        "permissões, contacte o administrador da instituição.")},
    };
    return questions;
}

// This name works both as the first chip's text and as the wildcard in helpQuestionMatches.
// refresh compares chip texts with the selected category, so changing it here changes both at
// once.
QString helpAllCategories() {
    return QStringLiteral("Todos");
}

const QStringList& helpCategories() {
    static const QStringList categories = {
        helpAllCategories(),
        QStringLiteral("Primeiros passos"),
        QStringLiteral("Clientes e crédito"),
        QStringLiteral("Cobranças e risco"),
        QStringLiteral("Administração"),
    };
    return categories;
}

const QStringList& helpSteps() {
    // The view shows these as chips numbered 1 to 4, in this order.
    static const QStringList steps = {
        QStringLiteral("Registar cliente"),
        QStringLiteral("Analisar crédito"),
        QStringLiteral("Autorizar e desembolsar"),
        QStringLiteral("Acompanhar pagamentos"),
    };
    return steps;
}

bool helpQuestionMatches(const HelpQuestion& entry, const QString& category,
                         const QString& filter) {
    if (category != helpAllCategories() && category != entry.category) {
        return false;
    }
    // An empty or all-space filter trims to an empty string, and QString::contains is true for an
    // empty string, so every question in the category matches.
    const QString wanted = filter.trimmed().toLower();
    // The question and answer are joined by a space and lowered together. For example, the filter
    // "  PAR > 30 " becomes "par > 30" and matches the risk-centre answer. toLower keeps accents,
    // so "credito" does not find "crédito".
    return (entry.question + QLatin1Char(' ') + entry.answer).toLower().contains(wanted);
}

QList<int> helpMatches(const QString& category, const QString& filter) {
    // Indexes are appended in ascending order, one per matching question, and none are repeated.
    QList<int> matches;
    const QList<HelpQuestion>& questions = helpQuestions();
    for (int i = 0; i < questions.size(); ++i) {
        if (helpQuestionMatches(questions[i], category, filter)) {
            matches.append(i);
        }
    }
    return matches;
}

QString helpCountText(int count) {
    // There is no singular form: a count of 1 gives "1 perguntas" and 0 gives "0 perguntas".
    return QStringLiteral("%1 perguntas").arg(count);
}
