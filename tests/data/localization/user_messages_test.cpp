/*
 * Tests userMessage, which turns a server reply's message and HTTP status into the sentence shown
 * to the user, in Portuguese or English depending on the locale at the moment of the call. One
 * shared table pairs each status and message with either the expected sentence or the trimmed text
 * that should pass through. The table is checked under two Portuguese locales and under English.
 * The helpers flatten and invalidUuidField are tested on their own.
 */
#include "data/localization/app_locale.h"
#include "data/localization/user_messages.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The two translations of one expected sentence, chosen by the locale under test.
struct Sentence {
    const char* portuguese;
    const char* english;
};

const Sentence kSession = {"A sua sessão expirou. Entre novamente para continuar.",
                           "Your session has expired. Sign in again to continue."};
const Sentence kPermission = {"Não possui permissão para realizar esta operação.",
                              "You do not have permission to perform this action."};
const Sentence kServerVersion = {
    "Esta função ainda não está disponível no servidor. Actualize o servidor para a versão mais "
    "recente.",
    "This feature is not available on the server yet. Update the server to the latest version."};
const Sentence kNotFound = {"O registo solicitado não foi encontrado ou já não está disponível.",
                            "The requested record was not found or is no longer available."};
const Sentence kConflict = {
    "Este registo foi alterado por outra operação. Actualize os dados e tente novamente.",
    "This record was changed by another operation. Refresh the data and try again."};
const Sentence kTooMany = {"Foram efectuados muitos pedidos. Aguarde um momento e tente novamente.",
                           "Too many requests were made. Wait a moment and try again."};
const Sentence kClient = {"Seleccione um cliente válido antes de continuar.",
                          "Select a valid client before continuing."};
const Sentence kProduct = {"Seleccione um produto de crédito válido antes de continuar.",
                           "Select a valid credit product before continuing."};
const Sentence kRequestIdField = {
    "O campo \"requestId\" possui um identificador inválido. Seleccione o registo novamente e "
    "tente outra vez.",
    "The field \"requestId\" has an invalid identifier. Select the record again and retry."};
const Sentence kIdsField = {
    "O campo \"ids\" possui um identificador inválido. Seleccione o registo novamente e tente "
    "outra vez.",
    "The field \"ids\" has an invalid identifier. Select the record again and retry."};
const Sentence kSelected = {
    "Um dos registos seleccionados é inválido. Seleccione-o novamente e tente outra vez.",
    "One of the selected records is invalid. Select it again and retry."};
const Sentence kForm = {"Revise os campos do formulário e introduza informações válidas.",
                        "Review the form fields and enter valid information."};
const Sentence kDuplicate = {"Já existe um registo com as mesmas informações.",
                             "A record with the same information already exists."};
const Sentence kInUse = {
    "Esta operação não pode ser concluída porque o registo está a ser utilizado noutro local.",
    "This operation cannot be completed because the record is being used elsewhere."};
const Sentence kUnavailable = {
    "O serviço está temporariamente indisponível. Tente novamente dentro de alguns instantes.",
    "The service is temporarily unavailable. Try again in a few moments."};
const Sentence kFallback = {
    "Não foi possível concluir a operação. Reveja as informações e tente novamente.",
    "The operation could not be completed. Review the information and try again."};

struct Case {
    int status;
    Json message;
    std::optional<Sentence> sentence; // nothing: the message comes back as given (trimmed)
    // The expected text when sentence is empty; it is ignored when a sentence is set.
    const char* passedThrough = nullptr;
};

// The table is built once as a function-local static, and every locale test reads it through this
// reference.
const std::vector<Case>& cases() {
    // Worked readings of the rows below. A 401 means the session whatever its text, and so does
    // any text naming the token. A 403 about dual control passes its own text instead of the
    // permission sentence. A 409 with a reason shows that reason, but a duplicate-key text still
    // gives the duplicate sentence even under 409. Arrays of UUID errors pick the first field the
    // rules name. Leading "Exception:" is stripped, empty and null items are dropped, lines are
    // joined by newlines, a number becomes its digits, and empty, blank or missing text falls
    // back.
    static const std::vector<Case> table = {
        {401, Json("Saldo insuficiente."), kSession},
        {0, Json("Unauthorized"), kSession},
        {400, Json("missing token bearer"), kSession},
        {403, Json("  O pedido exige duplo controlo: outro gestor tem de aprovar.  "), std::nullopt,
         "O pedido exige duplo controlo: outro gestor tem de aprovar."},
        {403, Json("Maker-checker: o criador do pedido não pode aprovar."), std::nullopt,
         "Maker-checker: o criador do pedido não pode aprovar."},
        {400, Json("Duplo controlo exigido."), std::nullopt, "Duplo controlo exigido."}, // only 403
        {403, Json("Access denied"), kPermission},
        {400, Json("Forbidden resource"), kPermission},
        {404, Json("Cannot POST /loans/x/top-up"), kServerVersion},
        {0, Json("Error: cannot delete /users/1"), kServerVersion},
        {404, Json("Loan 12"), kNotFound},
        {400, Json("Registo não encontrado"), kNotFound},
        // A 409 with its own reason shows that reason; only a bare one, or one that speaks of a
        // version or a conflict, is the record changed elsewhere.
        {409, Json("O crédito não tem valores em dívida."), std::nullopt,
         "O crédito não tem valores em dívida."},
        {409, Json::array({"O período já está fechado."}), std::nullopt,
         "O período já está fechado."},
        {409, Json(), kConflict},
        {409, Json("  "), kConflict},
        {409, Json("Version mismatch: expected 3, got 2"), kConflict},
        {409, Json("A VERSÃO do registo mudou."), kConflict},
        {409, Json("Conflict"), kConflict},
        {409, Json("Conflito de escrita."), kConflict},
        {409, Json("duplicate key value violates unique constraint"), kDuplicate},
        {400, Json("Write conflict"), kConflict},
        {400, Json("Versão alterada noutra máquina"), kConflict},
        {429, Json(), kTooMany},
        {400, Json("Rate limit exceeded"), kTooMany},
        {400, Json::array({"clientId must be a UUID", "amount must be a number"}), kClient},
        {400, Json("productId must be a UUID"), kProduct},
        {400, Json("property requestId must be a UUID"), kRequestIdField},
        {400, Json("each value in ids must be a UUID"), kIdsField},
        // The field is the first word on the line that holds "isUuid".
        {400, Json::array({Json::array({"a should not be empty"}), "requestId isUuid failed"}),
         kRequestIdField},
        {400, Json("!! must be a uuid"), kSelected},
        {400, Json("name should not be empty"), kForm},
        {400, Json("duplicate key value violates unique constraint"), kDuplicate},
        {400, Json("update or delete on table violates foreign key constraint"), kInUse},
        {502, Json("Bad gateway"), kUnavailable},
        {500, Json(), kUnavailable},
        {400, Json("Saldo insuficiente."), std::nullopt, "Saldo insuficiente."},
        {400, Json("Exception: Saldo insuficiente."), std::nullopt, "Saldo insuficiente."},
        {400, Json::array({"", Json(), "Primeiro.", "Segundo."}), std::nullopt,
         "Primeiro.\nSegundo."},
        {400, Json(12), std::nullopt, "12"},
        {400, Json(), kFallback},
        {0, Json("   "), kFallback},
        {0, Json::array(), kFallback},
    };
    return table;
}

// Every test here changes the shared locale, so TearDown puts it back for the tests that follow.
class UserMessages : public ::testing::Test {
protected:
    void TearDown() override { localeCode().setValue(QStringLiteral("pt_MZ")); }

    // For each case the expected string is the locale's translation, or the pass-through text.
    // Each failure is tagged with the status, the raw JSON and the current locale.
    static void check(bool english) {
        for (const Case& c : cases()) {
            const QString expected =
                c.sentence
                    ? QString::fromUtf8(english ? c.sentence->english : c.sentence->portuguese)
                    : QString::fromUtf8(c.passedThrough);
            EXPECT_EQ(userMessage(c.message, c.status), expected)
                << c.status << " " << c.message.dump() << " in "
                << localeCode().value().toStdString();
        }
    }
};

} // namespace

TEST_F(UserMessages, PortugueseLocales) {
    // Both Portuguese locales must give the Portuguese sentences.
    for (const char* locale : {"pt_MZ", "pt_PT"}) {
        localeCode().setValue(QString::fromUtf8(locale));
        check(false);
    }
}

TEST_F(UserMessages, EnglishLocaleAtTheMomentOfTheCall) {
    localeCode().setValue(QStringLiteral("en"));
    check(true);
    localeCode().setValue(QStringLiteral("pt_MZ"));
    // Switching back and calling again gives Portuguese, so the language is read on each call and
    // not fixed earlier.
    EXPECT_EQ(userMessage(Json(), 401), QString::fromUtf8(kSession.portuguese));
}

TEST_F(UserMessages, TextOverloadAndHelpers) {
    EXPECT_EQ(userMessage(QStringLiteral("Saldo insuficiente."), 400),
              QStringLiteral("Saldo insuficiente."));
    // Empty text with status 0 reaches the fallback sentence, as the empty JSON cases do.
    EXPECT_EQ(userMessage(QString(), 0), QString::fromUtf8(kFallback.portuguese));
    using user_messages_detail::flatten;
    using user_messages_detail::invalidUuidField;
    // Only the first "Exception: " is removed, even mid-text: "a Exception: b Exception: c" keeps
    // its second one.
    EXPECT_EQ(flatten(Json("a Exception: b Exception: c")), QStringLiteral("a b Exception: c"));
    // Nested arrays are walked in order, empty strings and nulls are dropped, and the rest is
    // joined with newlines, giving "x" then "y".
    EXPECT_EQ(flatten(Json::array({"x", Json::array({"", "y"}), Json()})), QStringLiteral("x\ny"));
    // The field is the first word of the line holding "isUuid", here the second line, not the
    // first line of the text.
    EXPECT_EQ(invalidUuidField(QStringLiteral("first\nloanId isUuid")),
              std::optional<QString>(QStringLiteral("loanId")));
    // Matching ignores case, but the returned field keeps the case it had.
    EXPECT_EQ(invalidUuidField(QStringLiteral("PROPERTY accountId MUST BE A UUID")),
              std::optional<QString>(QStringLiteral("accountId")));
    EXPECT_EQ(invalidUuidField(QStringLiteral("nothing here")), std::nullopt);
}
