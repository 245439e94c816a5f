/*
 * Maps a back-end error's message and HTTP status to a fixed sentence in Portuguese or English.
 * The message is first flattened to one text and then tested against rules in a fixed order, by
 * status and by lower-cased phrases. The first rule that matches wins. A message that no rule
 * recognises is shown as it came, and a blank one gets a generic sentence.
 */
#include "data/localization/user_messages.h"

#include "data/localization/app_locale.h"

#include <QRegularExpression>
#include <QStringList>

namespace user_messages_detail {

// Arrays flatten recursively, one line per non-empty item; null gives an empty text, and any other
// value gives its text form.
QString flatten(const Json& value) {
    if (value.is_array()) {
        QStringList parts;
        for (const Json& item : value) {
            const QString part = flatten(item);
            if (!part.isEmpty()) {
                parts.append(part);
            }
        }
        return parts.join(QLatin1Char('\n'));
    }
    if (value.is_null()) {
        return {};
    }
    QString text = textForm(value);
    // Only the first "Exception: " is removed; 11 is that marker's length.
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0) {
        text.remove(at, 11);
    }
    return text;
}

std::optional<QString> invalidUuidField(const QString& text) {
    // Tried in order; the captured word is the one before "must be a UUID", or the first word on a
    // line that holds "isUuid". For example, "clientId must be a UUID" gives "clientId". The
    // patterns are built once, on the first call.
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"(property\s+([A-Za-z][A-Za-z0-9_]*)\s+must be a UUID)"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(([A-Za-z][A-Za-z0-9_]*)\s+must be a UUID)"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(([A-Za-z][A-Za-z0-9_]*)[^\n]*isUuid)"),
                           QRegularExpression::CaseInsensitiveOption),
    };
    for (const auto& pattern : patterns) {
        const auto match = pattern.match(text);
        if (match.hasMatch()) {
            return match.captured(1);
        }
    }
    return std::nullopt;
}

} // namespace user_messages_detail

namespace {

// Plain, case-sensitive substring search; the needles are lower case because callers test the
// lower-cased message.
bool containsAny(const QString& text, std::initializer_list<const char*> needles) {
    for (const char* needle : needles) {
        if (text.contains(QString::fromUtf8(needle))) {
            return true;
        }
    }
    return false;
}

} // namespace

QString userMessage(const Json& message, int status) {
    using namespace user_messages_detail;
    // The locale is read at each call, so a changed locale applies from the next message on.
    const bool en = localeIsEnglish();
    auto pick = [en](const char* pt, const char* english) {
        return QString::fromUtf8(en ? english : pt);
    };
    const QString m = flatten(message).trimmed();
    const QString t = m.toLower();

    // Rules run top to bottom, and a status alone or a phrase alone can select one, so order
    // decides the sentence for a message with several cues.
    if (status == 401 || containsAny(t, {"token bearer", "unauthorized"})) {
        return pick("A sua sessão expirou. Entre novamente para continuar.",
                    "Your session has expired. Sign in again to continue.");
    }
    // A 403 from the approval rules carries the back end's own explanation, which is shown
    // untouched instead of the generic permission sentence.
    if (status == 403 &&
        containsAny(t, {"maker-checker", "criador do pedido", "responsável pelo pedido",
                        "aprovador já votou", "exige aprovação de gestão", "duplo controlo"})) {
        return m;
    }
    if (status == 403 || t.contains(QLatin1String("forbidden"))) {
        return pick("Não possui permissão para realizar esta operação.",
                    "You do not have permission to perform this action.");
    }
    // Matches replies such as "Cannot POST /loans". This rule comes before the not-found rule, so
    // a missing endpoint is not reported as a missing record.
    static const QRegularExpression unknownRoute(
        QStringLiteral("cannot (get|post|put|patch|delete) /"));
    if (unknownRoute.match(t).hasMatch()) {
        return pick("Esta função ainda não está disponível no servidor. Actualize o servidor para "
                    "a versão mais recente.",
                    "This feature is not available on the server yet. Update the server to the "
                    "latest version.");
    }
    if (status == 404 || containsAny(t, {"not found", "não encontrado"})) {
        return pick("O registo solicitado não foi encontrado ou já não está disponível.",
                    "The requested record was not found or is no longer available.");
    }
    // A 409 that gives its own reason (a loan with nothing owed, a closed period) is shown with
    // it: refreshing the data cannot help there. Only a bare 409, or one that speaks of a version
    // or a conflict, is the record changed by another operation.
    const bool versionConflict =
        status == 409 && (m.isEmpty() || containsAny(t, {"version", "versão", "conflito"}));
    // A "conflict" anywhere in the text counts at any status: status 400 with "Conflict detected"
    // gives the changed-record sentence.
    if (versionConflict || containsAny(t, {"conflict", "noutra máquina"})) {
        return pick("Este registo foi alterado por outra operação. Actualize os dados e tente "
                    "novamente.",
                    "This record was changed by another operation. Refresh the data and try "
                    "again.");
    }
    if (status == 429 || containsAny(t, {"rate limit", "demasiados pedidos"})) {
        return pick("Foram efectuados muitos pedidos. Aguarde um momento e tente novamente.",
                    "Too many requests were made. Wait a moment and try again.");
    }
    // Checked before the generic UUID rules so the client and product pickers get a specific hint;
    // "clientId must be a UUID" lands here.
    if (t.contains(QLatin1String("clientid")) && t.contains(QLatin1String("uuid"))) {
        return pick("Seleccione um cliente válido antes de continuar.",
                    "Select a valid client before continuing.");
    }
    if (t.contains(QLatin1String("productid")) && t.contains(QLatin1String("uuid"))) {
        return pick("Seleccione um produto de crédito válido antes de continuar.",
                    "Select a valid credit product before continuing.");
    }
    // Searches m, not t, so the field keeps its case: "loanId must be a UUID" names "loanId".
    if (const auto field = invalidUuidField(m)) {
        return en ? QStringLiteral("The field \"%1\" has an invalid identifier. Select the record "
                                   "again and retry.")
                        .arg(*field)
                  : QStringLiteral("O campo \"%1\" possui um identificador inválido. Seleccione o "
                                   "registo novamente e tente outra vez.")
                        .arg(*field);
    }
    if (containsAny(t, {"must be a uuid", "isuuid"})) {
        return pick("Um dos registos seleccionados é inválido. Seleccione-o novamente e tente "
                    "outra vez.",
                    "One of the selected records is invalid. Select it again and retry.");
    }
    // Comes after the UUID rules because "must be a UUID" also contains "must be".
    if (containsAny(t, {"must be", "should not be empty"})) {
        return pick("Revise os campos do formulário e introduza informações válidas.",
                    "Review the form fields and enter valid information.");
    }
    if (containsAny(t, {"duplicate", "unique constraint"})) {
        return pick("Já existe um registo com as mesmas informações.",
                    "A record with the same information already exists.");
    }
    if (containsAny(t, {"foreign key", "violates"})) {
        return pick("Esta operação não pode ser concluída porque o registo está a ser utilizado "
                    "noutro local.",
                    "This operation cannot be completed because the record is being used "
                    "elsewhere.");
    }
    // Reached only when no phrase rule matched, so a 500 whose text speaks of a duplicate still
    // gets the duplicate sentence.
    if (status >= 500) {
        return pick("O serviço está temporariamente indisponível. Tente novamente dentro de "
                    "alguns instantes.",
                    "The service is temporarily unavailable. Try again in a few moments.");
    }
    // An unrecognised non-empty message is shown as it came; flattening has already removed
    // "Exception: ".
    if (!m.isEmpty()) {
        return m;
    }
    return pick("Não foi possível concluir a operação. Reveja as informações e tente novamente.",
                "The operation could not be completed. Review the information and try again.");
}

QString userMessage(const QString& message, int status) {
    // A null QString is passed as JSON null, which flattens to an empty text.
    return userMessage(message.isNull() ? Json() : Json(ss(message)), status);
}

QString invalidIdentifierMessage() {
    return QStringLiteral("O registo seleccionado não possui um identificador válido. Actualize a "
                          "lista e tente novamente.");
}
