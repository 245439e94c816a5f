/*
 * Turns a queued write (method, path, body, creation time) into labels for the pending-writes
 * display: an event description, a date, an urgency and an amount. pendingEvent splits the path
 * into lower-cased segments and checks them against a fixed sequence of route shapes. The first
 * shape that matches wins, so the order of the checks decides the result. Unknown routes fall back
 * to a generic verb and, when the segment is a known workspace page, its title. pendingAmount is
 * shared by several event texts through withAmount.
 */
#include "features/pending_writes/application/pending_write_display.h"

#include "core/domain/money.h"
#include "core/domain/status_labels.h"
#include "shell_model/domain/workspace_sections.h"

#include <QDate>

#include <algorithm>
#include <initializer_list>

#include <utility>

namespace {

// The body's text member `key`, trimmed; the first of `keys` that is not blank.
QString bodyText(const Json& body, std::initializer_list<const char*> keys) {
    // Keys are tried in order, and a key whose text is blank after trimming is skipped. For
    // example, {"name":" ","email":"a@b"} with keys name, email gives "a@b".
    for (const char* key : keys) {
        const QString text = readText(body, key).trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return QString();
}

// "<what> <name>", or what alone when the body names nobody.
QString named(const QString& what, const QString& name) {
    return name.isEmpty() ? what : what + QLatin1Char(' ') + name;
}

// "<what> de <amount>", or what alone when the body carries no amount.
QString withAmount(const QString& what, const PendingWrite& write) {
    // The amount comes from the body's amountCents. When that is absent, the event text stands
    // alone.
    const std::optional<QString> amount = pendingAmount(write);
    return amount ? what + QStringLiteral(" de ") + *amount : what;
}

// The record kinds of the client pages and the catalogue: a new one, a change, a removal.
struct RecordWords {
    const char* segment;
    const char* created;
    const char* changed;
    const char* removed;
};

// Matched against the lower-cased first segment, so these entries must stay lower case.
constexpr RecordWords kRecordWords[] = {
    {"clients", "Novo cliente", "Alteração do cliente", "Remoção do cliente"},
    {"businesses", "Nova empresa", "Alteração da empresa", "Remoção da empresa"},
    {"co-signers", "Novo co-assinante", "Alteração do co-assinante", "Remoção do co-assinante"},
    {"client-guarantors", "Novo fiador", "Alteração do fiador", "Remoção do fiador"},
    {"products", "Novo produto de crédito", "Alteração do produto de crédito",
     "Remoção do produto de crédito"},
    {"credit-types", "Novo tipo de crédito", "Alteração do tipo de crédito",
     "Remoção do tipo de crédito"},
    {"users", "Novo utilizador", "Alteração de acesso do utilizador", "Remoção de utilizador"},
};

// DELETE is always named without the record's name. POST adds the name when there is one. Any
// other method is a change, unless the body carries archived set to true.
QString recordEvent(const RecordWords& words, const QString& method, const Json& body) {
    // The first non-blank of these gives the name, so a body with both tradingName and email shows
    // the trading name.
    const QString name = bodyText(body, {"name", "tradingName", "legalName", "fullName", "email"});
    if (method == QLatin1String("DELETE")) {
        return QString::fromUtf8(words.removed);
    }
    if (method == QLatin1String("POST")) {
        return named(QString::fromUtf8(words.created), name);
    }
    if (member(body, "archived") == Json(true)) {
        return named(QStringLiteral("Arquivo do cliente"), name);
    }
    return named(QString::fromUtf8(words.changed), name);
}

// A stage step of a credit request: "/requests/<id>/<step>".
QString requestEvent(const QString& step, const PendingWrite& write) {
    if (step == QLatin1String("stage")) {
        const QString stage = readText(write.body, "stage").trimmed();
        return stage.isEmpty()
                   ? QStringLiteral("Mudança de etapa do pedido de crédito")
                   : QStringLiteral("Pedido de crédito movido para ") + statusLabel(stage);
    }
    if (step == QLatin1String("financial-analysis")) {
        return QStringLiteral("Análise financeira do pedido de crédito");
    }
    if (step == QLatin1String("authorization")) {
        return QStringLiteral("Autorização de crédito");
    }
    if (step == QLatin1String("disburse")) {
        return withAmount(QStringLiteral("Desembolso de crédito"), write);
    }
    if (step == QLatin1String("archive")) {
        return QStringLiteral("Arquivo do pedido de crédito");
    }
    if (step == QLatin1String("terms")) {
        return QStringLiteral("Condições do pedido de crédito");
    }
    return QStringLiteral("Operação no pedido de crédito");
}

QString loanEvent(const QStringList& segments, const PendingWrite& write) {
    // Segments are counted from the resource, so for "/loans/42/disburse" index 2 is "disburse". A
    // path with no step gives an empty string, which falls through to the generic loan text.
    const QString step = segments.value(2).toLower();
    if (step == QLatin1String("disburse")) {
        return withAmount(QStringLiteral("Desembolso de crédito"), write);
    }
    if (step == QLatin1String("topup")) {
        return QStringLiteral("Reforço do empréstimo");
    }
    if (step == QLatin1String("resolve")) {
        return QStringLiteral("Resolução do empréstimo");
    }
    if (step == QLatin1String("resolutions")) {
        return QStringLiteral("Anulação de resolução do empréstimo");
    }
    return QStringLiteral("Operação no empréstimo");
}

// What a write does when its kind is not named above: the verb of its method, and where.
QString genericEvent(const QString& method, const QString& segment) {
    QString what = QStringLiteral("Operação");
    QString sent = QStringLiteral("Operação enviada ao servidor");
    if (method == QLatin1String("POST")) {
        what = QStringLiteral("Registo");
        sent = QStringLiteral("Registo enviado ao servidor");
    } else if (method == QLatin1String("PUT") || method == QLatin1String("PATCH")) {
        what = QStringLiteral("Alteração");
        sent = QStringLiteral("Alteração enviada ao servidor");
    } else if (method == QLatin1String("DELETE")) {
        what = QStringLiteral("Remoção");
        sent = QStringLiteral("Remoção enviada ao servidor");
    }
    // A segment is known when it is the path of a workspace section or a key of the route title
    // map. Only a known segment gets a page title; anything else gets the "sent to the server"
    // text.
    const auto& sections = allWorkspaceSections();
    const auto& titles = routeTitleMap();
    const bool known =
        std::any_of(sections.begin(), sections.end(),
                    [&](const WorkspaceSection& section) { return section.path == segment; }) ||
        std::any_of(titles.begin(), titles.end(),
                    [&](const auto& entry) { return entry.first == segment; });
    if (!known) {
        return sent;
    }
    // The predicate accepts every title, so pageTitle is not restricted by any access rule here.
    return what + QStringLiteral(" em ") + pageTitle(segment, [](const QString&) { return true; });
}

} // namespace

QString pendingEvent(const PendingWrite& write) {
    // Upper-casing lets "post" or "Delete" match the method checks.
    const QString method = write.method.toUpper();
    // The query string is dropped before splitting. mid(1) then removes the leading slash, so
    // "/requests/7/stage?x=1" gives the segments requests, 7, stage.
    const QString bare = write.path.section(QLatin1Char('?'), 0, 0);
    const QStringList segments = bare.mid(1).split(QLatin1Char('/'));
    const QString first = segments.value(0).toLower();
    // Left empty for a single-segment path, so "/payments" is never taken as a reverse and
    // "/clients" never as an import.
    const QString last = segments.size() > 1 ? segments.last().toLower() : QString();
    const Json& body = write.body;

    if (first == QLatin1String("payments")) {
        return last == QLatin1String("reverse") ? QStringLiteral("Estorno de pagamento")
                                                : withAmount(QStringLiteral("Pagamento"), write);
    }
    // Checked before the record table, because "/clients/import" has two segments and would
    // otherwise be read as a client change. For example, three entries give "Importação de 3
    // clientes". A missing or non-array clients member counts as 0 and gives "Importação de 0
    // clientes".
    if (first == QLatin1String("clients") && segments.size() == 2 &&
        last == QLatin1String("import")) {
        const qsizetype count = member(body, "clients").is_array() ? body["clients"].size() : 0;
        return count == 1 ? QStringLiteral("Importação de 1 cliente")
                          : QStringLiteral("Importação de %1 clientes").arg(count);
    }
    if (first == QLatin1String("clients") && last == QLatin1String("kyc")) {
        return QStringLiteral("Revisão de identificação do cliente");
    }
    // Only the collection or a single record, such as "/clients" or "/clients/5", counts as a
    // record event. Deeper paths fall through to the checks below.
    for (const RecordWords& words : kRecordWords) {
        if (first == QLatin1String(words.segment) && segments.size() <= 2) {
            return recordEvent(words, method, body);
        }
    }
    if (first == QLatin1String("requests")) {
        // "/requests" alone is a new request. Otherwise the step is at index 2, so "/requests/7"
        // passes an empty step and gets the generic request text.
        return segments.size() == 1
                   ? withAmount(QStringLiteral("Novo pedido de financiamento"), write)
                   : requestEvent(segments.value(2).toLower(), write);
    }
    if (first == QLatin1String("loans")) {
        return loanEvent(segments, write);
    }
    if (first == QLatin1String("loan-adjustments")) {
        return QStringLiteral("Reestruturação de empréstimo");
    }
    if (first == QLatin1String("cash-entries")) {
        return withAmount(QStringLiteral("Movimento de caixa"), write);
    }
    if (first == QLatin1String("account-transfers")) {
        return withAmount(QStringLiteral("Transferência entre contas"), write);
    }
    if (first == QLatin1String("notifications")) {
        if (last == QLatin1String("archive")) {
            return QStringLiteral("Arquivo de notificação");
        }
        if (last == QLatin1String("restore")) {
            return QStringLiteral("Restauro de notificação");
        }
        return QStringLiteral("Notificação marcada como lida");
    }
    if (first == QLatin1String("accounting-periods")) {
        // The second segment must be in yyyy-MM form. It is then shown as MM/yyyy; any other value
        // gives the text without a period.
        const QDate month = QDate::fromString(segments.value(1), QStringLiteral("yyyy-MM"));
        return month.isValid() ? QStringLiteral("Fecho do período contabilístico ") +
                                     month.toString(QStringLiteral("MM/yyyy"))
                               : QStringLiteral("Fecho de período contabilístico");
    }
    if (first == QLatin1String("me")) {
        return QStringLiteral("Alteração do perfil");
    }
    // Other organization routes fall through the checks below to genericEvent.
    if (first == QLatin1String("organizations")) {
        if (last == QLatin1String("select")) {
            return QStringLiteral("Mudança de organização");
        }
        if (last == QLatin1String("invite")) {
            return named(QStringLiteral("Convite de membro"), bodyText(body, {"email"}));
        }
    }
    if (first == QLatin1String("role-scopes")) {
        return method == QLatin1String("DELETE")
                   ? QStringLiteral("Reposição das rotas de um perfil")
                   : QStringLiteral("Alteração das rotas de um perfil");
    }
    if (first == QLatin1String("organization-settings")) {
        return QStringLiteral("Gravação das definições da instituição");
    }
    if (first == QLatin1String("organization-reset")) {
        return QStringLiteral("Reposição da organização");
    }
    return genericEvent(method, first);
}

QString pendingDateTime(const PendingWrite& write) {
    const std::optional<QDateTime> created = write.createdInstant();
    // A write with no creation instant and one with an invalid instant both show the same fallback
    // text.
    if (!created || !created->isValid()) {
        return QStringLiteral("Data indisponível");
    }
    // Converted to the machine's local time before formatting, as "dd/MM/yyyy às HH:mm".
    const QDateTime local = created->toLocalTime();
    return local.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ") +
           local.toString(QStringLiteral("HH:mm"));
}

bool isUrgentPending(const PendingWrite& write) {
    // Substring matching on the lower-cased full path, query included, so "/loans/9/disburse" and
    // "/requests/3/authorization" are both urgent.
    const QString path = write.path.toLower();
    for (const char* fragment : {"/disburse", "/payments", "/cash-entries", "/account-transfers",
                                 "/loan-adjustments", "/authorization"}) {
        if (path.contains(QLatin1String(fragment))) {
            return true;
        }
    }
    return false;
}

QString pendingCriticality(const PendingWrite& write) {
    return isUrgentPending(write) ? QStringLiteral("Crítico") : QStringLiteral("Moderado");
}

std::optional<QString> pendingAmount(const PendingWrite& write) {
    const Json& amount = member(write.body, "amountCents");
    // Only a null amountCents member gives no amount; any other value goes through intOf as cents
    // and is formatted by Money.
    if (amount.is_null()) {
        return std::nullopt;
    }
    return Money(intOf(amount)).toString();
}
