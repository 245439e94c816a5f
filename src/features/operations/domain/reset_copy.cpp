/*
 * Holds the reset texts in three languages and checks the typed confirmation phrase against the
 * selected set. resetCopyFor maps a locale code to one of three function-local static sets.
 * resetPhraseMatches normalises both the typed text and the set's phrase the same way before
 * comparing them, so only case and spacing are forgiven.
 */
#include "features/operations/domain/reset_copy.h"

#include <QRegularExpression>

namespace {

// The aggregate is filled by position, so these strings must follow the field order of ResetCopy
// exactly. The consequences list sits in eighth place. The static is built on first call,
// thread-safely, and the returned reference stays valid for the life of the program.
const ResetCopy& english() {
    static const ResetCopy copy{
        QStringLiteral("Danger zone"),
        QStringLiteral("Reset the system to start over. All operational data of this "
                       "organisation will be permanently deleted."),
        QStringLiteral("Reset system"),
        QStringLiteral("Reset the entire system?"),
        QStringLiteral("This action is permanent and cannot be undone."),
        QStringLiteral("To confirm, type the sentence below exactly:"),
        QStringLiteral("I agree that I want to reset my system"),
        {QStringLiteral("Clients, companies, guarantors and co-signers will be deleted."),
         QStringLiteral("Credit requests, contracts, instalments and payments will be deleted."),
         QStringLiteral("Treasury, accounting, documents and reports will be deleted."),
         QStringLiteral("Institution settings return to factory defaults."),
         QStringLiteral("Create a backup first if you may need this data again.")},
        QStringLiteral("Confirmation sentence"),
        QStringLiteral("The sentence does not match."),
        QStringLiteral("Cancel"),
        QStringLiteral("Reset system"),
        QStringLiteral("System reset"),
        QStringLiteral("The organisation data was deleted and settings restored."),
        QStringLiteral("Reset not completed"),
        QStringLiteral("The server does not support system reset yet."),
    };
    return copy;
}

// Chosen only for the exact code "pt_PT". Same positional order as the English set, with five
// consequence lines, so the first kResetLossCount are losses here too.
const ResetCopy& european() {
    static const ResetCopy copy{
        QStringLiteral("Zona de perigo"),
        QStringLiteral("Reponha o sistema para recomeçar. Todos os dados operacionais desta "
                       "organização serão eliminados definitivamente."),
        QStringLiteral("Repor sistema"),
        QStringLiteral("Repor todo o sistema?"),
        QStringLiteral("Esta acção é definitiva e não pode ser anulada."),
        QStringLiteral("Para confirmar, escreva exactamente a frase abaixo:"),
        QStringLiteral("Concordo que quero repor o meu sistema"),
        {QStringLiteral("Clientes, empresas, fiadores e co-assinantes serão eliminados."),
         QStringLiteral("Pedidos de crédito, contratos, prestações e pagamentos serão "
                        "eliminados."),
         QStringLiteral("Tesouraria, contabilidade, documentos e relatórios serão eliminados."),
         QStringLiteral("As definições institucionais voltam aos valores de fábrica."),
         QStringLiteral("Crie primeiro uma cópia de segurança se puder precisar destes dados.")},
        QStringLiteral("Frase de confirmação"),
        QStringLiteral("A frase não corresponde."),
        QStringLiteral("Cancelar"),
        QStringLiteral("Repor sistema"),
        QStringLiteral("Sistema reposto"),
        QStringLiteral("Os dados da organização foram eliminados e as definições repostas."),
        QStringLiteral("Reposição não concluída"),
        QStringLiteral("O servidor ainda não suporta a reposição do sistema."),
    };
    return copy;
}

// Fallback set: every locale code other than exactly "en" or "pt_PT" lands here, including an
// empty code or one like "pt_BR".
const ResetCopy& mozambican() {
    static const ResetCopy copy{
        QStringLiteral("Zona de perigo"),
        QStringLiteral("Resete o sistema para recomeçar. Todos os dados operacionais desta "
                       "organização serão apagados definitivamente."),
        QStringLiteral("Resetar sistema"),
        QStringLiteral("Resetar todo o sistema?"),
        QStringLiteral("Esta acção é definitiva e não pode ser desfeita."),
        QStringLiteral("Para confirmar, escreva exactamente a frase abaixo:"),
        QStringLiteral("Concordo que quero resetar meu sistema"),
        {QStringLiteral("Clientes, empresas, fiadores e co-assinantes serão apagados."),
         QStringLiteral("Pedidos de crédito, contratos, prestações e pagamentos serão apagados."),
         QStringLiteral("Tesouraria, contabilidade, documentos e relatórios serão apagados."),
         QStringLiteral("As definições institucionais voltam aos valores de fábrica."),
         QStringLiteral("Crie primeiro uma cópia de segurança se puder precisar destes dados.")},
        QStringLiteral("Frase de confirmação"),
        QStringLiteral("A frase não corresponde."),
        QStringLiteral("Cancelar"),
        QStringLiteral("Resetar sistema"),
        QStringLiteral("Sistema resetado"),
        QStringLiteral("Os dados da organização foram apagados e as definições repostas."),
        QStringLiteral("Reset não concluído"),
        QStringLiteral("O servidor ainda não suporta o reset do sistema."),
    };
    return copy;
}

// Trimmed, every run of white space (Unicode spaces included) one blank, lower case.
QString normalise(const QString& text) {
    // Compiled once and reused. With the Unicode option, \s also matches non-ASCII spaces such as
    // a no-break space, so a phrase pasted from formatted text still compares equal.
    static const QRegularExpression spaces(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString result = text.trimmed();
    // Trimming first leaves no edge runs, so every run left is inside the text. For example, "
    // Concordo \t que  " becomes "Concordo que" before lower-casing.
    result.replace(spaces, QStringLiteral(" "));
    return result.toLower();
}

} // namespace

// The comparison is exact and case-sensitive: "EN" or "en_GB" falls to the third set.
const ResetCopy& resetCopyFor(const QString& locale) {
    if (locale == QLatin1String("en")) {
        return english();
    }
    if (locale == QLatin1String("pt_PT")) {
        return european();
    }
    return mozambican();
}

bool resetPhraseMatches(const QString& typed, const QString& locale) {
    // Both sides pass through the same normalisation, so a phrase typed as "  I AGREE that i want
    // to reset   my system " matches the English phrase. A missing accent or extra punctuation
    // does not.
    return normalise(typed) == normalise(resetCopyFor(locale).phrase);
}
