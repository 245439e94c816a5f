/*
 * Serves the program's back-end requests from records held in memory, so the program can run
 * without a server. The constructor registers `read` as the fallback that answers GETs the
 * FakeBackend has no script for, and `apply` as the handler for writes, with the FakeBackend's
 * idempotent mode on. Both route on the first path segment: a few paths get computed answers
 * (dashboard, earnings, risk, loan terms, search, documents), and every other path falls through
 * to generic list, fetch, create, update and soft delete on `m_collections`, a map from collection
 * name to a list of JSON records. Writes go through `touch`, which bumps each record's version,
 * and `staleVersion` compares that version against the one a request sends. Requests move through
 * stages by `requestStep`, a disbursement builds a loan and its instalment plan through `addLoan`,
 * and `payment` spreads an amount over a loan's unpaid instalments.
 */
#include "demo/demo_backend.h"

#include "core/domain/money.h"
#include "core/domain/text_folding.h"
#include "shell_model/domain/route_access.h"

#include <QDate>
#include <QDateTime>
#include <QTextStream>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// A random UUID without braces; used as the id of new records, loans, instalments and settings
// rows.
QString newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The current UTC time in ISO form with milliseconds, used for created_at, updated_at, paid_at,
// deleted_at and the notification stamps.
std::string nowStamp() {
    return ss(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
}

// The refusal body has a single "message" member, which is the text the screens show, sent with
// the given HTTP status.
ScriptedReply refusal(const QString& message, int status) {
    return ScriptedReply::json(Json{{"message", ss(message)}}, status);
}

// Drops the leading slash and skips empty segments, so "/clients//7/" gives ["clients", "7"] and
// "/" gives an empty list, whose `value(0)` then reads as an empty head.
QStringList segmentsOf(const QString& path) {
    return path.mid(1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// "clientId" → "client_id": the screens filter with the request's names, the records keep the
// back end's.
std::string snakeCase(const QString& name) {
    QString out;
    for (const QChar c : name) {
        // Each upper-case letter becomes an underscore followed by its lower-case form. Names
        // already in snake_case contain no capitals and pass through unchanged, so converting a
        // body twice is harmless.
        if (c.isUpper()) {
            out += QLatin1Char('_');
            out += c.toLower();
        } else {
            out += c;
        }
    }
    return ss(out);
}

// The query of a request; a "+" in it stands for a blank, as in a form's encoding.
QUrlQuery queryOf(const RecordedRequest& request) {
    // Only the text after the first "?" is parsed, so a target without one gives an empty query.
    // The plus is replaced in the raw text before decoding, so "q=ana+silva" reads as "ana silva",
    // while an encoded %2B is left alone.
    return QUrlQuery(request.target.section(QLatin1Char('?'), 1)
                         .replace(QLatin1Char('+'), QStringLiteral("%20")));
}

// The program sends camelCase members and reads the back end's snake_case ones.
Json snakeCased(const Json& body) {
    // Arrays, strings and null come back as they are. Only the top-level member names are renamed;
    // nested objects keep their keys.
    if (!body.is_object()) {
        return body;
    }
    Json record = Json::object();
    for (auto it = body.begin(); it != body.end(); ++it) {
        record[snakeCase(qs(it.key()))] = it.value();
    }
    return record;
}

// A one-page PDF with one line of text: what the back end's documents stand in for here.
QByteArray documentPdf(const QString& line) {
    // Backslashes are escaped first so that the backslashes added for the parentheses are not
    // doubled again. Parentheses must be escaped because a PDF literal string is delimited by
    // them.
    QByteArray text = line.toLatin1();
    text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    // The content stream begins a text object, selects font F1 at 14 points, moves to 72,760 near
    // the top of the 595×842 page and shows the string.
    const QByteArray stream = "BT /F1 14 Tf 72 760 Td (" + text + ") Tj ET";
    // Objects are numbered by their position from 1, so the "n 0 R" references depend on this
    // order: catalog, pages, page, content stream, font. The stream's /Length is its byte count.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream +
            "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Each object's byte offset is recorded before the object is appended, because the
        // cross-reference table must point at its "n 0 obj" line.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    // The offset of the xref keyword, which startxref at the end must give.
    const qsizetype table = pdf.size();
    // The table has one entry more than there are objects: entry 0 is the head of the free list
    // with generation 65535.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        // Each entry is a 10-digit zero-padded offset, a 5-digit generation, "n", a space and a
        // newline, 20 bytes in all, as the PDF format requires.
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

// `remove` sets both markers. The lists, search and dashboard counts use this test to hide records
// without deleting them.
bool archived(const Json& record) {
    return readBool(record, "archived") || !member(record, "deleted_at").is_null();
}

// Cents from a number or a typed amount ("1.770,00").
qint64 centsOf(const Json& value) {
    // A JSON number is taken as cents directly. Text goes through `parsedCents`, and text that
    // does not parse gives 0, which `payment` refuses and `create` stores as is.
    if (value.is_number()) {
        return intOf(value);
    }
    return parsedCents(textForm(value)).value_or(0);
}

void setStage(Json& request, const QString& stage) {
    // Stage and status are kept equal, so screens that read either member see the same value.
    request["stage"] = ss(stage);
    request["status"] = ss(stage);
}

void touch(Json& record) {
    // A record without a version counts as 1, so its first touch makes it 2. Every write path ends
    // here, which is what lets `staleVersion` notice that someone else wrote in between.
    record["version"] = readInt(record, "version", 1) + 1;
    record["updated_at"] = nowStamp();
}

// A write that names a version is refused when the record has moved on since.
std::optional<ScriptedReply> staleVersion(const Json& record, const Json& body) {
    const Json& sent = member(body, "version");
    // No version in the body, or the same version as the record, lets the write go ahead. For
    // example, a record at version 3 refuses a body carrying 2 with 409.
    if (sent.is_null() || intOf(sent) == readInt(record, "version", 1)) {
        return std::nullopt;
    }
    return refusal(QStringLiteral("O registo foi alterado por outra pessoa. Actualize a lista e "
                                  "tente novamente."),
                   409);
}

} // namespace

DemoBackend::DemoBackend(FakeBackend& backend, FakeAuthServer& auth)
    : m_backend(backend), m_auth(auth) {
    // With idempotent mode on, the FakeBackend deals with operation keys itself, which is why
    // `read` leaves paths under "operations" unanswered.
    m_backend.setIdempotent(true);
    m_backend.setFallback([this](const RecordedRequest& request) { return read(request); });
    m_backend.setApplier([this](const RecordedRequest& request) { return apply(request); });
}

const QList<Json>& DemoBackend::records(const QString& collection) const {
    // A function-local static, so the reference returned for an unknown collection stays valid and
    // callers can iterate it without checking.
    static const QList<Json> none;
    const auto found = m_collections.constFind(collection);
    return found == m_collections.cend() ? none : *found;
}

// A linear scan that returns the first record with that id. The pointer aims into a QList, so it
// stays valid only until that list is changed, for example by `add` prepending to it.
Json* DemoBackend::find(const QString& collection, const QString& id) {
    auto found = m_collections.find(collection);
    if (found == m_collections.end()) {
        return nullptr;
    }
    for (Json& record : *found) {
        if (readText(record, "id") == id) {
            return &record;
        }
    }
    return nullptr;
}

const Json* DemoBackend::find(const QString& collection, const QString& id) const {
    // Delegates to the mutable overload and hands back a const pointer, so const callers cannot
    // change the record through it.
    return const_cast<DemoBackend*>(this)->find(collection, id);
}

Json& DemoBackend::add(const QString& collection, Json record) {
    // Missing bookkeeping members are filled in: a new id, version 1, created_at now, and
    // updated_at equal to created_at. Values the caller supplied are kept.
    if (readText(record, "id").isEmpty()) {
        record["id"] = ss(newId());
    }
    if (member(record, "version").is_null()) {
        record["version"] = 1;
    }
    if (member(record, "created_at").is_null()) {
        record["created_at"] = nowStamp();
    }
    if (member(record, "updated_at").is_null()) {
        record["updated_at"] = record["created_at"];
    }
    QList<Json>& list = m_collections[collection];
    // Prepending keeps the newest records first, which is the order the lists show and the order
    // the dashboard's "first seven" loops take.
    list.prepend(std::move(record));
    return list.first();
}

ScriptedReply DemoBackend::notFound(const RecordedRequest& request) {
    // The key is the method and the path without its query, so each unserved route is logged once
    // per run however its query varies; the log line shows the full target.
    if (!m_unserved.contains(request.method + QLatin1Char(' ') + request.path())) {
        m_unserved.insert(request.method + QLatin1Char(' ') + request.path());
        QTextStream(stderr) << "não servido: " << request.method << ' ' << request.target
                            << Qt::endl;
    }
    return refusal(QStringLiteral("Recurso não encontrado."), 404);
}

// ---- reads ----

std::optional<ScriptedReply> DemoBackend::read(const RecordedRequest& request) {
    // Anything but GET is left unanswered here; writes reach `apply` through the applier
    // registered in the constructor.
    if (request.method != "GET") {
        return std::nullopt;
    }
    const QStringList parts = segmentsOf(request.path());
    const QString head = parts.value(0);
    if (head == QLatin1String("operations")) {
        return std::nullopt; // the idempotent mode answers for its keys
    }
    // "/me" comes before the token check because `me` checks the token itself and also tells apart
    // a valid user who has no profile (403).
    if (head == QLatin1String("me") && parts.size() == 1) {
        return me(request);
    }
    // Every other read needs a token that the auth server maps to a user; otherwise the answer is
    // 401 "jwt expired".
    if (!m_auth.userBehind(request.header("authorization"))) {
        return refusal(QStringLiteral("jwt expired"), 401);
    }
    // The organization id is taken from the first profile in `m_profiles`' order; the name and
    // role in the answer are fixed.
    if (head == QLatin1String("organizations") && parts.value(1) == QLatin1String("mine")) {
        return ScriptedReply::json(
            Json::array({Json{{"id", ss(readText(m_profiles.cbegin().value(), "organization_id"))},
                              {"name", "Crédito Rápido Lda"},
                              {"role", "manager"}}}));
    }
    if (head == QLatin1String("dashboard")) {
        return ScriptedReply::json(dashboard());
    }
    if (head == QLatin1String("finance") && parts.value(1) == QLatin1String("earnings")) {
        // Missing or malformed from/to values give invalid QDates, which `earnings` treats as an
        // open end of the period.
        const QUrlQuery query = queryOf(request);
        return ScriptedReply::json(
            earnings(QDate::fromString(query.queryItemValue(QStringLiteral("from")), Qt::ISODate),
                     QDate::fromString(query.queryItemValue(QStringLiteral("to")), Qt::ISODate)));
    }
    if (head == QLatin1String("risk") && parts.value(1) == QLatin1String("clients")) {
        return ScriptedReply::json(clientRisks());
    }
    // The accounts a payment or a disbursement names are the institution's accounts.
    if (head == QLatin1String("payment-accounts") && parts.size() == 1) {
        return list(QStringLiteral("accounts"), request);
    }
    if (head == QLatin1String("search")) {
        const QUrlQuery query = queryOf(request);
        // The search text is fully decoded and then folded with `foldedText`, the same folding
        // applied to the fields it is compared with.
        const QString text =
            foldedText(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded));
        const QString scope = query.queryItemValue(QStringLiteral("scope"));
        // A missing or non-numeric limit reads as 0; the `std::max(limit, 1)` below turns that
        // into one result.
        const int limit = query.queryItemValue(QStringLiteral("limit")).toInt();
        Json found = Json::array();
        const auto look = [&](const QString& collection, const QString& path, const char* title,
                              const char* subtitle) {
            // An empty scope or "all" searches all three collections; any other scope searches
            // only the one whose path matches, e.g. "contracts" searches only loans.
            if (!scope.isEmpty() && scope != QLatin1String("all") && scope != path) {
                return;
            }
            for (const Json& record : records(collection)) {
                // `found` is shared across the three calls, so the limit counts results from all
                // collections together, and clients, searched first, fill it first.
                if (archived(record) || int(found.size()) >= std::max(limit, 1)) {
                    continue;
                }
                // A record matches on its title field, its code or its contract number. An empty
                // search text matches every record, since every string contains the empty string.
                if (foldedText(readText(record, title)).contains(text) ||
                    foldedText(readText(record, "code")).contains(text) ||
                    foldedText(readText(record, "contract_number")).contains(text)) {
                    found.push_back(Json{{"id", record["id"]},
                                         {"title", ss(readText(record, title))},
                                         {"subtitle", ss(readText(record, subtitle))},
                                         {"path", ss(path)}});
                }
            }
        };
        // The "contracts" path is served from the "loans" collection, with the contract number as
        // subtitle.
        look(QStringLiteral("clients"), QStringLiteral("clients"), "name", "phone");
        look(QStringLiteral("requests"), QStringLiteral("requests"), "client_name", "code");
        look(QStringLiteral("loans"), QStringLiteral("contracts"), "client_name",
             "contract_number");
        return ScriptedReply::json(Json{{"data", found}});
    }
    // Risk is computed even for an unknown client id: with no loans it scores 78, "Baixo", with
    // the no-history reason.
    if (head == QLatin1String("clients") && parts.size() == 3 &&
        parts.at(2) == QLatin1String("risk")) {
        return ScriptedReply::json(risk(parts.at(1)));
    }
    if (head == QLatin1String("requests") && parts.size() == 3 &&
        parts.at(2) == QLatin1String("terms")) {
        const Json* record = find(QStringLiteral("requests"), parts.at(1));
        return record ? ScriptedReply::json(terms(*record)) : notFound(request);
    }
    // "/loans/{id}/documents/{kind}" returns a one-page PDF whose line names the kind, the
    // contract number and the client.
    if (head == QLatin1String("loans") && parts.size() == 4 &&
        parts.at(2) == QLatin1String("documents")) {
        const Json* loan = find(QStringLiteral("loans"), parts.at(1));
        if (!loan) {
            return notFound(request);
        }
        return ScriptedReply::text(
            documentPdf(QStringLiteral("%1 - %2 - %3")
                            .arg(parts.at(3), readText(*loan, "contract_number"),
                                 readText(*loan, "client_name"))),
            200, "application/pdf");
    }
    if (head == QLatin1String("loans") && parts.size() == 3 &&
        parts.at(2) == QLatin1String("installments")) {
        Json rows = Json::array();
        for (const Json& row : records(QStringLiteral("installments"))) {
            if (readText(row, "loan_id") == parts.at(1)) {
                rows.push_back(row);
            }
        }
        // Instalments are sorted by number. An unknown loan gives an empty array rather than 404.
        std::sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
            return readInt(a, "number") < readInt(b, "number");
        });
        return ScriptedReply::json(rows);
    }
    // The generic routes come last so the special paths above take precedence: one segment lists a
    // collection, two fetch one record by id.
    if (parts.size() == 1 && m_collections.contains(head)) {
        return list(head, request);
    }
    if (parts.size() == 2 && m_collections.contains(head)) {
        const Json* record = find(head, parts.at(1));
        return record ? ScriptedReply::json(*record) : notFound(request);
    }
    return notFound(request);
}

// Builds one page of a collection from the query: filters, free-text search, optional sort, then
// offset and limit, answering with the page in "data" and the filtered count in "total".
ScriptedReply DemoBackend::list(const QString& collection, const RecordedRequest& request) const {
    const QUrlQuery query = queryOf(request);
    int limit = 100;
    int offset = 0;
    QString text;
    QString sort;
    bool descending = false;
    QList<std::pair<std::string, QString>> filters;
    // Parameters are read fully decoded, after `queryOf` has turned plus signs into blanks.
    for (const auto& [name, raw] : query.queryItems(QUrl::FullyDecoded)) {
        if (name == QLatin1String("limit")) {
            // The limit defaults to 100 and is clamped to 1..1000, so a non-numeric value (0)
            // becomes 1. A negative offset becomes 0.
            limit = std::clamp(raw.toInt(), 1, 1000);
        } else if (name == QLatin1String("offset")) {
            offset = std::max(0, raw.toInt());
        } else if (name == QLatin1String("q") || name == QLatin1String("search")) {
            text = foldedText(raw.trimmed());
        } else if (name == QLatin1String("sort")) {
            sort = raw;
        } else if (name == QLatin1String("direction")) {
            descending = raw == QLatin1String("desc");
        } else if (!raw.isEmpty()) {
            // Any other non-empty parameter is a field filter, its name converted to snake_case:
            // "clientId=7" filters on "client_id". Empty values are ignored.
            filters.append({snakeCase(name), raw});
        }
    }
    QList<Json> kept;
    for (const Json& record : records(collection)) {
        // Archived and deleted records are hidden from every collection except notifications.
        if (archived(record) && collection != QLatin1String("notifications")) {
            continue;
        }
        bool matches = true;
        for (const auto& [key, value] : filters) {
            const Json& field = member(record, key);
            // A record that lacks the filtered field is kept. Comparison is on the field's text
            // form, so the value must match exactly.
            if (!field.is_null() && textForm(field) != value) {
                matches = false;
            }
        }
        if (matches && !text.isEmpty()) {
            matches = false;
            // The search looks only at top-level string members and stops at the first one that
            // contains the folded text; numbers and nested objects are not searched.
            for (auto it = record.begin(); it != record.end() && !matches; ++it) {
                matches = it->is_string() && foldedText(qs(it->get<std::string>())).contains(text);
            }
        }
        if (matches) {
            kept.append(record);
        }
    }
    if (!sort.isEmpty()) {
        const std::string key = snakeCase(sort);
        // Two numbers compare numerically; anything else, including a number against text,
        // compares by folded text form.
        const auto before = [&](const Json& a, const Json& b) {
            const Json& x = member(a, key);
            const Json& y = member(b, key);
            return x.is_number() && y.is_number()
                       ? doubleOf(x) < doubleOf(y)
                       : foldedText(textForm(x)) < foldedText(textForm(y));
        };
        // `std::sort` is not stable, so records with equal sort keys can come out in any order.
        std::sort(kept.begin(), kept.end(), [&](const Json& a, const Json& b) {
            return descending ? before(b, a) : before(a, b);
        });
    }
    // Collections in `m_unpaged` ignore offset and limit and return the whole filtered list.
    if (m_unpaged.contains(collection)) {
        offset = 0;
        limit = int(kept.size());
    }
    Json page = Json::array();
    // An offset past the end gives an empty page. For example, 230 matches with offset 200 and
    // limit 100 give 30 rows with total 230.
    for (int i = offset; i < kept.size() && i < offset + limit; ++i) {
        page.push_back(kept.at(i));
    }
    return ScriptedReply::json(Json{{"data", page}, {"total", kept.size()}});
}

ScriptedReply DemoBackend::me(const RecordedRequest& request) const {
    const auto user = m_auth.userBehind(request.header("authorization"));
    if (!user) {
        return refusal(QStringLiteral("jwt expired"), 401);
    }
    // A valid token whose user has no profile gets 403, unlike the 401 for a missing or unknown
    // token.
    const auto found = m_profiles.constFind(*user);
    if (found == m_profiles.cend()) {
        return refusal(QStringLiteral("Utilizador sem organização."), 403);
    }
    return ScriptedReply::json(*found);
}

Json DemoBackend::risk(const QString& clientId) const {
    int overdue = 0;
    int loans = 0;
    for (const Json& loan : records(QStringLiteral("loans"))) {
        if (readText(loan, "client_id") == clientId) {
            ++loans;
            overdue += readText(loan, "status") == QLatin1String("overdue") ? 1 : 0;
        }
    }
    // 78, less 30 per overdue loan, plus 3 per loan, clamped to 5..95. For example, two loans with
    // one overdue give 78 − 30 + 6 = 54, "Médio"; eight overdue loans bottom out at 5.
    const int score = std::clamp(78 - overdue * 30 + loans * 3, 5, 95);
    Json reasons = Json::array();
    if (overdue > 0) {
        reasons.push_back("Prestações em atraso no histórico");
    }
    if (loans == 0) {
        reasons.push_back("Sem histórico de crédito na instituição");
    }
    // Labels by score: 70 and over "Baixo", 40 to 69 "Médio", below 40 "Alto".
    return Json{{"score", score},
                {"label", score >= 70   ? "Baixo"
                          : score >= 40 ? "Médio"
                                        : "Alto"},
                {"reasons", reasons}};
}

// What the institution earned between two dates: the interest share of the payments received,
// less the running costs, with the costs by category.
Json DemoBackend::earnings(const QDate& from, const QDate& to) const {
    // Only the date part of the stamp counts, and both ends are inclusive; an invalid bound leaves
    // that side of the period open.
    const auto within = [&](const QString& stamp) {
        const QDate day = QDateTime::fromString(stamp, Qt::ISODate).date();
        return (!from.isValid() || day >= from) && (!to.isValid() || day <= to);
    };
    qint64 gross = 0;
    qint64 received = 0;
    for (const Json& payment : records(QStringLiteral("payments"))) {
        if (within(readText(payment, "paid_at"))) {
            received += readInt(payment, "amount_cents");
        }
    }
    // The interest share of a declining-balance instalment early in the term: about a sixth.
    gross = received / 6;
    qint64 expenses = 0;
    QMap<QString, qint64> byCategory;
    for (const Json& entry : records(QStringLiteral("cash-entries"))) {
        // Only cash entries from manual withdrawals within the period count as expenses. They are
        // stored as negative amounts, hence the negation.
        if (readText(entry, "source") == QLatin1String("manual.withdrawal") &&
            within(readText(entry, "created_at"))) {
            const qint64 cents = -readInt(entry, "amount_cents");
            expenses += cents;
            const QString description = readText(entry, "description");
            // The category is the description's text before the first " — ", or the whole
            // description when there is none; e.g. "Água — Loja 2" counts under "Água".
            byCategory[description.section(QStringLiteral(" — "), 0, 0)] += cents;
        }
    }
    Json categories = Json::array();
    // QMap iterates in key order, so the categories come out sorted by name.
    for (auto it = byCategory.cbegin(); it != byCategory.cend(); ++it) {
        categories.push_back(Json{{"category", ss(it.key())}, {"cents", it.value()}});
    }
    // An open bound is an invalid QDate and is written as an empty string.
    return Json{{"from", ss(from.toString(Qt::ISODate))},
                {"to", ss(to.toString(Qt::ISODate))},
                {"grossCents", gross},
                {"receivedCents", received},
                {"expensesCents", expenses},
                {"netCents", gross - expenses},
                {"reversedCount", 0},
                {"expensesByCategory", categories}};
}

// Each client with loans: how many, how many settled, the longest delay and what is overdue now.
Json DemoBackend::clientRisks() const {
    // For each client, walks all loans and, for each of the client's loans, all instalments, so
    // the cost grows with clients × loans × instalments.
    const QDate today = QDate::currentDate();
    Json rows = Json::array();
    for (const Json& client : records(QStringLiteral("clients"))) {
        const QString id = readText(client, "id");
        int loans = 0;
        int settled = 0;
        qint64 maxLate = 0;
        qint64 overdueCents = 0;
        for (const Json& loan : records(QStringLiteral("loans"))) {
            if (readText(loan, "client_id") != id) {
                continue;
            }
            ++loans;
            // A loan counts as settled when its status is "paid".
            settled += readText(loan, "status") == QLatin1String("paid") ? 1 : 0;
            for (const Json& row : records(QStringLiteral("installments"))) {
                const QDate due = QDate::fromString(readText(row, "due_date"), Qt::ISODate);
                // An instalment is late when it still has money owing and its due date is before
                // today; `maxLate` keeps the longest such delay in days across all the client's
                // loans.
                if (readText(row, "loan_id") == readText(loan, "id") &&
                    readInt(row, "remaining_cents") > 0 && due < today) {
                    maxLate = std::max(maxLate, due.daysTo(today));
                    overdueCents += readInt(row, "remaining_cents");
                }
            }
        }
        // Clients with no loans are left out of the list.
        if (loans == 0) {
            continue;
        }
        const Json score = risk(id);
        // Risk class by the longest delay: over 60 days "bad", 1 to 60 "watch", none "good".
        rows.push_back(Json{{"clientId", ss(id)},
                            {"name", client["name"]},
                            {"code", client["document"]},
                            {"riskClass", maxLate > 60  ? "bad"
                                          : maxLate > 0 ? "watch"
                                                        : "good"},
                            {"score", score["score"]},
                            {"label", score["label"]},
                            {"reasons", score["reasons"]},
                            {"loans", loans},
                            {"settledLoans", settled},
                            {"maxDaysLate", maxLate},
                            {"currentDaysOverdue", maxLate},
                            {"currentOverdueCents", overdueCents}});
    }
    return rows;
}

// The figures of the dashboard over the whole book, in the members the dashboard reads (the
// period is not applied).
Json DemoBackend::dashboard() const {
    // The current month's first day, which bounds "this month" and anchors the twelve-month trend.
    const QDate today = QDate::currentDate();
    const QDate monthStart(today.year(), today.month(), 1);
    qint64 outstanding = 0;
    qint64 overdueCents = 0;
    int active = 0;
    int overdueLoans = 0;
    qint64 dueSoonCents = 0;
    int dueSoonLoans = 0;
    qint64 pendingPrincipal = 0;
    qint64 pendingInterest = 0;
    qint64 paidPrincipal = 0;
    qint64 paidInterest = 0;
    qint64 disbursedThisMonth = 0;
    // Ageing bands by the oldest unpaid instalment of each loan.
    const QStringList bands{QStringLiteral("Em dia"), QStringLiteral("1 até 30 dias"),
                            QStringLiteral("31 até 90 dias"), QStringLiteral("91 até 180 dias"),
                            QStringLiteral("Mais de 180 dias")};
    // Parallel lists indexed by band, matching `bands`.
    QList<qint64> bandCents(bands.size(), 0);
    QList<int> bandLoans(bands.size(), 0);
    int settled = 0;
    for (const Json& loan : records(QStringLiteral("loans"))) {
        const QString status = readText(loan, "status");
        // Paid loans only add to the settled count and are skipped for every other figure.
        if (status == QLatin1String("paid")) {
            ++settled;
            continue;
        }
        const qint64 balance = readInt(loan, "balance_cents");
        outstanding += balance;
        ++active;
        // A loan disbursed on or after the first of this month adds its principal to this month's
        // disbursements.
        if (QDate::fromString(readText(loan, "disbursed_at"), Qt::ISODate) >= monthStart) {
            disbursedThisMonth += readInt(loan, "principal_cents");
        }
        qint64 late = 0;
        bool dueSoon = false;
        for (const Json& row : records(QStringLiteral("installments"))) {
            if (readText(row, "loan_id") != readText(loan, "id")) {
                continue;
            }
            const QDate due = QDate::fromString(readText(row, "due_date"), Qt::ISODate);
            const qint64 remaining = readInt(row, "remaining_cents");
            // A fully paid instalment adds to the paid principal and interest. One with anything
            // left, even a partial, adds its whole principal and interest to the pending figures.
            if (remaining == 0) {
                paidPrincipal += readInt(row, "principal_cents");
                paidInterest += readInt(row, "interest_cents");
                continue;
            }
            pendingPrincipal += readInt(row, "principal_cents");
            pendingInterest += readInt(row, "interest_cents");
            // Unpaid instalments due before today are overdue; those due from today up to seven
            // days ahead count as due soon.
            if (due < today) {
                late = std::max(late, due.daysTo(today));
                overdueCents += remaining;
            } else if (due <= today.addDays(7)) {
                dueSoon = true;
                dueSoonCents += remaining;
            }
        }
        overdueLoans += late > 0 ? 1 : 0;
        dueSoonLoans += dueSoon ? 1 : 0;
        // The band follows the loan's longest delay: e.g. 45 days late puts it in band 2, "31 até
        // 90 dias", and the whole loan balance goes into that band.
        const int band = late == 0 ? 0 : late <= 30 ? 1 : late <= 90 ? 2 : late <= 180 ? 3 : 4;
        bandCents[band] += balance;
        ++bandLoans[band];
    }
    Json ageing = Json::array();
    for (int i = 0; i < bands.size(); ++i) {
        ageing.push_back(Json{{"band", ss(bands.at(i))},
                              {"outstandingCents", bandCents.at(i)},
                              {"loans", bandLoans.at(i)}});
    }
    qint64 collectedThisMonth = 0;
    Json repayments = Json::array();
    for (const Json& payment : records(QStringLiteral("payments"))) {
        const QDateTime paid = QDateTime::fromString(readText(payment, "paid_at"), Qt::ISODate);
        // Each payment adds to this month's collections when its paid_at date falls on or after
        // the month's first day.
        collectedThisMonth += paid.date() >= monthStart ? readInt(payment, "amount_cents") : 0;
        // The first seven in list order; since `add` prepends, these are the most recently added.
        if (repayments.size() < 7) {
            repayments.push_back(Json{{"at", payment["paid_at"]},
                                      {"client", payment["client_name"]},
                                      {"amountCents", payment["amount_cents"]}});
        }
    }
    Json disbursements = Json::array();
    for (const Json& loan : records(QStringLiteral("loans"))) {
        if (disbursements.size() < 7) {
            disbursements.push_back(Json{{"at", loan["disbursed_at"]},
                                         {"client", loan["client_name"]},
                                         {"amountCents", loan["principal_cents"]}});
        }
    }
    // Twelve months of disbursements, collections and new requests, oldest first.
    Json trend = Json::array();
    // Buckets run from eleven months before the current month up to the current month, oldest
    // first.
    for (int back = 11; back >= 0; --back) {
        const QDate first = monthStart.addMonths(-back);
        const QDate next = first.addMonths(1);
        const auto inMonth = [&](const QString& stamp) {
            // Accepts a full timestamp or a plain date: `addLoan` writes disbursed_at as a date,
            // while paid_at and created_at are timestamps. Each bucket is [first of month, first
            // of next month).
            const QDate day = QDateTime::fromString(stamp, Qt::ISODate).isValid()
                                  ? QDateTime::fromString(stamp, Qt::ISODate).date()
                                  : QDate::fromString(stamp, Qt::ISODate);
            return day >= first && day < next;
        };
        qint64 disbursed = 0;
        for (const Json& loan : records(QStringLiteral("loans"))) {
            disbursed +=
                inMonth(readText(loan, "disbursed_at")) ? readInt(loan, "principal_cents") : 0;
        }
        qint64 collected = 0;
        for (const Json& payment : records(QStringLiteral("payments"))) {
            collected +=
                inMonth(readText(payment, "paid_at")) ? readInt(payment, "amount_cents") : 0;
        }
        int requests = 0;
        for (const Json& request : records(QStringLiteral("requests"))) {
            requests += inMonth(readText(request, "created_at")) ? 1 : 0;
        }
        // Buckets are labelled "yyyy-MM".
        trend.push_back(Json{{"bucket", ss(first.toString(QStringLiteral("yyyy-MM")))},
                             {"disbursed_cents", disbursed},
                             {"collected_cents", collected},
                             {"requests", requests}});
    }
    Json activity = Json::array();
    for (const Json& event : records(QStringLiteral("audit"))) {
        if (activity.size() < 7) {
            activity.push_back(Json{{"at", event["created_at"]},
                                    {"actor", event["actor_name"]},
                                    {"action", event["action"]}});
        }
    }
    // Only clients that are not archived are counted; genders other than "F" and "M" count only
    // towards the total.
    int clients = 0;
    int female = 0;
    int male = 0;
    for (const Json& client : records(QStringLiteral("clients"))) {
        if (archived(client)) {
            continue;
        }
        ++clients;
        female += readText(client, "gender") == QLatin1String("F") ? 1 : 0;
        male += readText(client, "gender") == QLatin1String("M") ? 1 : 0;
    }
    int pendingRequests = 0;
    // Pending requests are those not archived whose stage is documentation, analysis or committee.
    for (const Json& request : records(QStringLiteral("requests"))) {
        const QString stage = readText(request, "stage");
        pendingRequests += !archived(request) && (stage == QLatin1String("documentation") ||
                                                  stage == QLatin1String("analysis") ||
                                                  stage == QLatin1String("committee"))
                               ? 1
                               : 0;
    }
    // The trend is nested under the key "12"; the late-interest and penalty figures are fixed at
    // zero.
    return Json{
        {"clients", clients},
        {"active_loans", active},
        {"pending_requests", pendingRequests},
        {"outstanding_cents", outstanding},
        {"overdue_cents", overdueCents},
        {"overdue_loans", overdueLoans},
        {"due_soon_cents", dueSoonCents},
        {"due_soon_loans", dueSoonLoans},
        {"disbursed_this_month_cents", disbursedThisMonth},
        {"collected_this_month_cents", collectedThisMonth},
        {"pending_principal_cents", pendingPrincipal},
        {"pending_interest_cents", pendingInterest},
        {"pending_late_interest_cents", 0},
        {"pending_penalty_cents", 0},
        {"paid_principal_cents", paidPrincipal},
        {"paid_interest_cents", paidInterest},
        {"paid_late_interest_cents", 0},
        {"paid_penalty_cents", 0},
        {"trends", Json{{"12", trend}}},
        {"ageing", ageing},
        {"recent_repayments", repayments},
        {"recent_disbursements", disbursements},
        {"recent_activity", activity},
        {"loan_distribution", Json::array({Json{{"label", "active"}, {"count", active}},
                                           Json{{"label", "settled"}, {"count", settled}}})},
        {"client_distribution", Json::array({Json{{"label", "female"}, {"count", female}},
                                             Json{{"label", "male"}, {"count", male}}})},
    };
}

// The terms of a request as an annuity: the equal monthly instalment for the amount over the
// number of months at the product's rate.
Json DemoBackend::terms(const Json& request) const {
    const qint64 amount = readInt(request, "amount_cents");
    // Missing months default to 12, and the count is at least 1, so the division and the power
    // below have a positive term.
    const qint64 months = std::max<qint64>(1, readInt(request, "months", 12));
    const Json* product = find(QStringLiteral("products"), readText(request, "product_id"));
    // A missing product, or one without a rate, uses 3600 basis points. A zero rate falls back to
    // an even split of the amount over the months.
    const qint64 bps = product ? readInt(*product, "annual_rate_bps", 3600) : 3600;
    const double rate = double(bps) / 10000.0 / 12.0;
    const double payment = rate > 0 ? amount * rate / (1 - std::pow(1 + rate, -double(months)))
                                    : double(amount) / double(months);
    // Example: 100000 cents over 12 months at 3600 bps is 0.03 a month; 3000 / (1 − 1.03^−12) ≈
    // 3000 / 0.29862 ≈ 10046.2, so the instalment is 10046, the total 120552 and the interest
    // 20552.
    const qint64 first = std::llround(payment);
    const qint64 total = first * months;
    Json terms{{"clientName", request["client_name"]},
               {"productName", request["product_name"]},
               {"amountCents", amount},
               {"interestCents", total - amount},
               {"totalCents", total},
               {"installmentCount", months},
               {"firstInstallmentCents", first},
               {"term", months},
               {"rateBps", bps},
               {"firstDueDate", ss(QDate::currentDate().addMonths(1).toString(Qt::ISODate))},
               {"clientRisk", risk(readText(request, "client_id"))}};
    // A request that has been through financial analysis carries that analysis into its terms.
    if (!member(request, "analysis").is_null()) {
        terms["analysis"] = request["analysis"];
    }
    return terms;
}

// ---- writes ----

ScriptedReply DemoBackend::apply(const RecordedRequest& request) {
    // Every write needs a token the auth server maps to a user.
    if (!m_auth.userBehind(request.header("authorization"))) {
        return refusal(QStringLiteral("jwt expired"), 401);
    }
    const QStringList parts = segmentsOf(request.path());
    const QString head = parts.value(0);
    const Json body = request.json();
    const QByteArray method = request.method;
    // Specific paths are matched before the generic collection routes at the end, so, for
    // instance, "/requests/{id}/{step}" never reaches `update`.
    if (head == QLatin1String("me") && method == "PATCH") {
        return updateProfile(request);
    }
    if (head == QLatin1String("organization-settings") &&
        parts.value(1) == QLatin1String("batch")) {
        return settingsBatch(body);
    }
    if (head == QLatin1String("notifications") && parts.size() == 3) {
        return notificationAction(parts.at(1), parts.at(2));
    }
    if (head == QLatin1String("requests") && parts.size() == 3) {
        return requestStep(parts.at(1), parts.at(2), body);
    }
    if (head == QLatin1String("payments") && parts.size() == 1 && method == "POST") {
        return payment(body);
    }
    if (head == QLatin1String("payments") && parts.size() == 3 &&
        parts.at(2) == QLatin1String("reverse")) {
        // Reversal only sets the payment's status and bumps its version.
        Json* record = find(head, parts.at(1));
        if (!record) {
            return notFound(request);
        }
        (*record)["status"] = "reversed";
        touch(*record);
        return ScriptedReply::json(*record);
    }
    // A role's scope: a manager's choice of keys, or back to the role's defaults.
    if (head == QLatin1String("role-scopes") && parts.size() == 2 &&
        (method == "PUT" || method == "DELETE")) {
        // The record's id is the role name, which the DELETE branch below also parses with
        // `parseWorkspaceRole`.
        Json* record = find(head, parts.at(1));
        if (!record) {
            return notFound(request);
        }
        // PUT replaces the routes with the body's list, or with an empty one when "routes" is
        // absent, and marks the scope custom.
        if (method == "PUT") {
            (*record)["routes"] = body.contains("routes") ? body["routes"] : Json::array();
            (*record)["custom"] = true;
        } else {
            // DELETE rebuilds the routes from the record's grantable keys that are among the
            // role's defaults, in the grantable list's order, and clears the custom flag.
            const QSet<QString>& defaults =
                RouteAccess::defaultRoutes(parseWorkspaceRole(parts.at(1)));
            Json routes = Json::array();
            for (const Json& key : (*record)["grantable"]) {
                if (key.is_string() &&
                    defaults.contains(QString::fromStdString(key.get<std::string>()))) {
                    routes.push_back(key);
                }
            }
            (*record)["routes"] = routes;
            (*record)["custom"] = false;
        }
        touch(*record);
        return ScriptedReply::json(*record);
    }
    // Import adds each client snake-cased, with status "Regular" and today's registration date.
    // Nothing is checked for duplicates or validity, so every row counts as imported.
    if (head == QLatin1String("clients") && parts.value(1) == QLatin1String("import")) {
        int imported = 0;
        for (const Json& client : readList(body, "clients")) {
            Json record = snakeCased(client);
            record["status"] = "Regular";
            record["registration_date"] = ss(QDate::currentDate().toString(Qt::ISODate));
            add(head, std::move(record));
            ++imported;
        }
        return ScriptedReply::json(
            Json{{"total", imported}, {"imported", imported}, {"duplicates", 0}, {"invalid", 0}},
            201);
    }
    // The KYC body is stored snake-cased, at its top level only, as a nested object, and the
    // client is marked reviewed.
    if (head == QLatin1String("clients") && parts.size() == 3 &&
        parts.at(2) == QLatin1String("kyc")) {
        Json* record = find(head, parts.at(1));
        if (!record) {
            return notFound(request);
        }
        (*record)["kyc"] = snakeCased(body);
        (*record)["kyc_status"] = "reviewed";
        touch(*record);
        return ScriptedReply::json(*record);
    }
    // The generic routes serve only collections that already exist in `m_collections`; an unknown
    // collection falls through to 404.
    if (m_collections.contains(head) && parts.size() == 1 && method == "POST") {
        return create(head, body);
    }
    if (m_collections.contains(head) && parts.size() == 2) {
        if (method == "PUT" || method == "PATCH") {
            // PUT replaces the record and PATCH merges the body into it.
            return update(head, parts.at(1), body, method == "PUT");
        }
        if (method == "DELETE") {
            return remove(head, parts.at(1));
        }
    }
    return notFound(request);
}

ScriptedReply DemoBackend::create(const QString& collection, Json body) {
    // A client-sent version is dropped so that `add` starts the new record at 1.
    body.erase("version");
    // Requests are not snake-cased because the code below reads their camelCase members (clientId,
    // productId, amountCents, termDays) directly.
    if (collection != QLatin1String("requests")) {
        body = snakeCased(body);
    }
    if (collection == QLatin1String("clients")) {
        body["status"] = "Regular";
        body["registration_date"] = ss(QDate::currentDate().toString(Qt::ISODate));
    }
    if (collection == QLatin1String("requests")) {
        // The client and the product must both exist; otherwise the request is refused with 422
        // before any code number is used.
        const Json* client = find(QStringLiteral("clients"), readText(body, "clientId"));
        const Json* product = find(QStringLiteral("products"), readText(body, "productId"));
        if (!client || !product) {
            return refusal(QStringLiteral("Cliente ou produto inexistente."), 422);
        }
        // The code is "PED-", the current year, "/" and the next counter value padded to four
        // digits, e.g. counter 6 gives ".../0007". The counter does not restart with the year. The
        // amount may be a number or typed text.
        Json request{{"code", ss(QStringLiteral("PED-%1/%2")
                                     .arg(QDate::currentDate().year())
                                     .arg(++m_requestCodes, 4, 10, QLatin1Char('0')))},
                     {"client_id", body["clientId"]},
                     {"client_name", ss(readText(*client, "name"))},
                     {"product_id", body["productId"]},
                     {"product_name", ss(readText(*product, "name"))},
                     {"amount_cents", centsOf(member(body, "amountCents"))},
                     {"months", readInt(body, "months", 12)},
                     {"officer_name", "Equipa de crédito"}};
        if (!member(body, "termDays").is_null()) {
            request["term_days"] = body["termDays"];
        }
        // A new request starts in the documentation stage.
        setStage(request, QStringLiteral("documentation"));
        body = std::move(request);
    }
    return ScriptedReply::json(add(collection, std::move(body)), 201);
}

ScriptedReply DemoBackend::update(const QString& collection, const QString& id, const Json& body,
                                  bool replace) {
    Json* record = find(collection, id);
    if (!record) {
        return refusal(QStringLiteral("Registo inexistente."), 404);
    }
    // A write naming an old version is refused with 409 before anything changes.
    if (auto stale = staleVersion(*record, body)) {
        return *stale;
    }
    // The id, created_at and version survive a replacement; `touch` then bumps that version.
    const Json kept{{"id", (*record)["id"]},
                    {"created_at", (*record)["created_at"]},
                    {"version", (*record)["version"]}};
    if (replace) {
        Json next = snakeCased(body);
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            next[it.key()] = it.value();
        }
        // A replacement that omits status or registration_date keeps the stored values, so a PUT
        // from a form that lacks them does not lose them.
        for (const char* key : {"status", "registration_date"}) {
            if (member(next, key).is_null() && !member(*record, key).is_null()) {
                next[key] = (*record)[key];
            }
        }
        *record = std::move(next);
    } else {
        // The merge is snake-cased first and never overwrites id or version.
        const Json changes = snakeCased(body);
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            if (it.key() != "id" && it.key() != "version") {
                (*record)[it.key()] = it.value();
            }
        }
    }
    touch(*record);
    return ScriptedReply::json(*record);
}

// Deletion is soft: the record stays, marked archived with a deleted_at stamp, and `find` still
// returns it; only the lists and search hide it.
ScriptedReply DemoBackend::remove(const QString& collection, const QString& id) {
    Json* record = find(collection, id);
    if (!record) {
        return refusal(QStringLiteral("Registo inexistente."), 404);
    }
    (*record)["archived"] = true;
    (*record)["deleted_at"] = nowStamp();
    touch(*record);
    return ScriptedReply::json(Json{{"id", (*record)["id"]}, {"deleted", true}});
}

ScriptedReply DemoBackend::requestStep(const QString& id, const QString& step, const Json& body) {
    Json* request = find(QStringLiteral("requests"), id);
    if (!request) {
        return refusal(QStringLiteral("Pedido inexistente."), 404);
    }
    // Every step, including archive, honours the version check.
    if (auto stale = staleVersion(*request, body)) {
        return *stale;
    }
    const QString stage = readText(*request, "stage");
    const auto wrongStage = [&] {
        return refusal(QStringLiteral("O pedido não está na etapa certa para esta operação."), 409);
    };
    // Any listed stage can be set from any stage; only the name is checked.
    if (step == QLatin1String("stage")) {
        const QString next = readText(body, "stage");
        static const QStringList allowed{
            QStringLiteral("documentation"), QStringLiteral("analysis"),
            QStringLiteral("committee"),     QStringLiteral("approved"),
            QStringLiteral("rejected"),      QStringLiteral("cancelled")};
        if (!allowed.contains(next)) {
            return refusal(QStringLiteral("Etapa desconhecida."), 422);
        }
        setStage(*request, next);
        if (!member(body, "reason").is_null()) {
            (*request)["reason"] = body["reason"];
        }
    } else if (step == QLatin1String("financial-analysis")) {
        // Analysis is accepted only in the analysis stage. Payment capacity is income less
        // expenses less obligations, e.g. 500000 − 200000 − 100000 = 200000, and the request then
        // moves to committee.
        if (stage != QLatin1String("analysis")) {
            return wrongStage();
        }
        Json analysis = body;
        analysis.erase("version");
        const qint64 capacity = readInt(body, "incomeCents") - readInt(body, "expensesCents") -
                                readInt(body, "obligationsCents");
        analysis["paymentCapacityCents"] = capacity;
        (*request)["analysis"] = analysis;
        setStage(*request, QStringLiteral("committee"));
    } else if (step == QLatin1String("authorization")) {
        // Authorization is accepted only for an approved request. "returned" sends it back to
        // analysis; any other decision is only recorded.
        if (stage != QLatin1String("approved")) {
            return wrongStage();
        }
        const QString decision = readText(body, "decision");
        (*request)["authorization_status"] = ss(decision);
        if (decision == QLatin1String("returned")) {
            setStage(*request, QStringLiteral("analysis"));
        }
    } else if (step == QLatin1String("disburse")) {
        // Disbursement is accepted only from the approved stage; `disburse` then answers on its
        // own, without the `touch` below.
        if (stage != QLatin1String("approved")) {
            return wrongStage();
        }
        return disburse(*request, body);
    } else if (step == QLatin1String("archive")) {
        (*request)["archived"] = true;
        // Archiving is accepted from any stage.
        setStage(*request, QStringLiteral("archived"));
    } else {
        return refusal(QStringLiteral("Operação desconhecida."), 404);
    }
    touch(*request);
    return ScriptedReply::json(*request);
}

// The source account must exist in "accounts", or the request is refused with 422 and stays
// approved.
ScriptedReply DemoBackend::disburse(Json& request, const Json& body) {
    if (!find(QStringLiteral("accounts"), readText(body, "accountId"))) {
        return refusal(QStringLiteral("Conta de origem inexistente."), 422);
    }
    // The request is touched before the snapshot, so the reply and the loan's copy carry the new
    // stage and version.
    setStage(request, QStringLiteral("disbursed"));
    touch(request);
    const Json snapshot = request;
    // The loan starts today with no instalments paid; other callers can pass an earlier start and
    // a count of paid instalments to seed a loan with history.
    Json& loan = addLoan(snapshot, QDate::currentDate(), 0, QStringLiteral("active"));
    return ScriptedReply::json(Json{{"request", snapshot}, {"loan", loan}}, 201);
}

// Builds a loan and its instalment plan from a request: the same annuity as `terms`, with each
// month's interest on the balance that remains.
Json& DemoBackend::addLoan(const Json& request, const QDate& start, int paid,
                           const QString& status) {
    const qint64 principal = readInt(request, "amount_cents");
    const int months = int(std::max<qint64>(1, readInt(request, "months", 12)));
    const Json* product = find(QStringLiteral("products"), readText(request, "product_id"));
    const qint64 bps = product ? readInt(*product, "annual_rate_bps", 3600) : 3600;
    const double rate = double(bps) / 10000.0 / 12.0;
    // Example: 100000 cents at 3600 bps over 12 months gives 10046 a month; month 1 pays 3000
    // interest and 7046 capital, leaving 92954.
    const qint64 payment =
        std::llround(principal * rate / (1 - std::pow(1 + rate, -double(months))));
    const QString loanId = newId();
    const QDate today = QDate::currentDate();
    qint64 balance = principal;
    qint64 remainingTotal = 0;
    int settled = 0;
    bool late = false;
    for (int n = 1; n <= months; ++n) {
        const qint64 interest = std::llround(double(balance) * rate);
        // The last instalment takes whatever balance is left as capital, so rounding never leaves
        // the balance above or below zero at the end.
        const qint64 capital = n == months ? balance : payment - interest;
        balance -= capital;
        const QDate due = start.addMonths(n);
        // The first `paid` instalments are marked paid in full; the rest owe their capital plus
        // interest.
        const bool isPaid = n <= paid;
        const qint64 owed = capital + interest;
        settled += isPaid ? 1 : 0;
        remainingTotal += isPaid ? 0 : owed;
        // The loan is late if any unpaid instalment's due date is before today.
        late = late || (!isPaid && due < today);
        m_collections[QStringLiteral("installments")].append(
            Json{{"id", ss(newId())},
                 {"loan_id", ss(loanId)},
                 {"number", n},
                 {"due_date", ss(due.toString(Qt::ISODate))},
                 {"principal_cents", capital},
                 {"interest_cents", interest},
                 {"paid_cents", isPaid ? owed : 0},
                 {"remaining_cents", isPaid ? 0 : owed},
                 {"status", isPaid ? "paid" : (due < today ? "overdue" : "pending")},
                 {"version", 1}});
    }
    // Nothing remaining makes the loan paid, any late instalment makes it overdue, and otherwise
    // it takes the status passed in.
    const QString loanStatus = remainingTotal == 0 ? QStringLiteral("paid")
                               : late              ? QStringLiteral("overdue")
                                                   : status;
    // The contract number uses the start date's year and a counter that does not restart with the
    // year. balance_cents is the remaining total of unpaid instalments, interest included, not
    // just the principal.
    Json loan{{"id", ss(loanId)},
              {"contract_number", ss(QStringLiteral("CT-%1/%2")
                                         .arg(start.year())
                                         .arg(++m_contracts, 4, 10, QLatin1Char('0')))},
              {"request_id", request["id"]},
              {"client_id", request["client_id"]},
              {"client_name", request["client_name"]},
              {"product_id", request["product_id"]},
              {"product_name", request["product_name"]},
              {"principal_cents", principal},
              {"balance_cents", remainingTotal},
              {"months", months},
              {"annual_rate_bps", bps},
              {"payment_frequency", "monthly"},
              {"settled_installments", settled},
              {"total_installments", months},
              {"payments_count", settled},
              {"disbursed_at", ss(start.toString(Qt::ISODate))},
              {"status", ss(loanStatus)}};
    // The lists name a loan by its code, the contract by its number: the same text here.
    loan["code"] = loan["contract_number"];
    // The loan already carries its id, so `add` keeps it and fills version and stamps.
    return add(QStringLiteral("loans"), std::move(loan));
}

ScriptedReply DemoBackend::payment(const Json& body) {
    Json* loan = find(QStringLiteral("loans"), readText(body, "loanId"));
    if (!loan) {
        return refusal(QStringLiteral("Empréstimo inexistente."), 404);
    }
    // The amount may be a number or typed text; anything that reads as less than one cent is
    // refused.
    qint64 left = centsOf(member(body, "amountCents"));
    if (left < 1) {
        return refusal(QStringLiteral("Indique um montante positivo."), 422);
    }
    const qint64 amount = left;
    QList<Json>& plan = m_collections[QStringLiteral("installments")];
    // Sorting the whole instalment collection by number puts each loan's rows in due order, so a
    // payment settles the oldest first.
    std::sort(plan.begin(), plan.end(), [](const Json& a, const Json& b) {
        return readInt(a, "number") < readInt(b, "number");
    });
    qint64 remaining = 0;
    int settled = 0;
    for (Json& row : plan) {
        if (readText(row, "loan_id") != readText(*loan, "id")) {
            continue;
        }
        // Each unpaid instalment takes as much as it still owes or as much as is left: two rows of
        // 10046 with 15000 paid settle the first and leave 5092 on the second, marked partial.
        // Anything beyond what the loan owes stays unallocated, but the payment record carries the
        // full amount.
        const qint64 owed = readInt(row, "remaining_cents");
        const qint64 taken = std::min(owed, left);
        left -= taken;
        if (taken > 0) {
            row["paid_cents"] = readInt(row, "paid_cents") + taken;
            row["remaining_cents"] = owed - taken;
            row["status"] = owed == taken ? "paid" : "partial";
            touch(row);
        }
        // The remaining balance and the settled count are recomputed over all the loan's rows, not
        // only the ones this payment touched.
        remaining += readInt(row, "remaining_cents");
        settled += readInt(row, "remaining_cents") == 0 ? 1 : 0;
    }
    (*loan)["balance_cents"] = remaining;
    (*loan)["settled_installments"] = settled;
    (*loan)["payments_count"] = readInt(*loan, "payments_count") + 1;
    // A zero balance makes the loan paid. Only a loan already overdue is re-examined, becoming
    // active once no unpaid instalment is past due.
    if (remaining == 0) {
        (*loan)["status"] = "paid";
    } else if (readText(*loan, "status") == QLatin1String("overdue")) {
        bool late = false;
        for (const Json& row : plan) {
            late = late || (readText(row, "loan_id") == readText(*loan, "id") &&
                            readInt(row, "remaining_cents") > 0 &&
                            QDate::fromString(readText(row, "due_date"), Qt::ISODate) <
                                QDate::currentDate());
        }
        (*loan)["status"] = late ? "overdue" : "active";
    }
    touch(*loan);
    // The method defaults to cash and the account and reference to empty strings; the record is
    // added first in the list as confirmed.
    Json record{{"loan_id", (*loan)["id"]},
                {"contract_number", (*loan)["contract_number"]},
                {"client_name", (*loan)["client_name"]},
                {"amount_cents", amount},
                {"method", body.value("method", "cash")},
                {"account_id", body.value("accountId", "")},
                {"reference", body.value("externalReference", "")},
                {"paid_at", nowStamp()},
                {"status", "confirmed"}};
    return ScriptedReply::json(add(QStringLiteral("payments"), std::move(record)), 201);
}

ScriptedReply DemoBackend::notificationAction(const QString& id, const QString& action) {
    Json* record = find(QStringLiteral("notifications"), id);
    if (!record) {
        return refusal(QStringLiteral("Notificação inexistente."), 404);
    }
    // Read stamps read_at; archive stamps archived_at and, for an unread notification, sets
    // read_at to the same moment; restore clears archived_at but keeps read_at.
    if (action == QLatin1String("read")) {
        (*record)["read_at"] = nowStamp();
    } else if (action == QLatin1String("archive")) {
        (*record)["archived_at"] = nowStamp();
        if (member(*record, "read_at").is_null()) {
            (*record)["read_at"] = (*record)["archived_at"];
        }
    } else if (action == QLatin1String("restore")) {
        (*record)["archived_at"] = nullptr;
    } else {
        return refusal(QStringLiteral("Operação desconhecida."), 404);
    }
    touch(*record);
    return ScriptedReply::json(*record);
}

ScriptedReply DemoBackend::updateProfile(const RecordedRequest& request) {
    // The profile belongs to the token's user; a user without a profile is refused with 401.
    const auto user = m_auth.userBehind(request.header("authorization"));
    if (!user || !m_profiles.contains(*user)) {
        return refusal(QStringLiteral("Sessão inválida."), 401);
    }
    Json& profile = m_profiles[*user];
    const Json body = request.json();
    // Only name, phone and email are copied, and only when present and not null.
    for (const char* key : {"name", "phone", "email"}) {
        if (!member(body, key).is_null()) {
            profile[key] = body[key];
        }
    }
    // The staff row with the same id takes the new name, so the users list matches the profile.
    for (Json& staff : m_collections[QStringLiteral("users")]) {
        if (readText(staff, "id") == *user) {
            staff["name"] = profile["name"];
            touch(staff);
        }
    }
    return ScriptedReply::json(profile);
}

ScriptedReply DemoBackend::settingsBatch(const Json& body) {
    QList<Json>& rows = m_collections[QStringLiteral("organization-settings")];
    for (const Json& row : readList(body, "settings")) {
        const QString key = readText(row, "key");
        // Settings are matched by key: an existing row gets the new value and a new version, while
        // an unknown key gets a new row with a fresh id. When a batch repeats a key, the later
        // entry wins.
        auto found = std::find_if(rows.begin(), rows.end(),
                                  [&](const Json& kept) { return readText(kept, "key") == key; });
        if (found == rows.end()) {
            rows.append(Json{{"id", ss(newId())}, {"key", ss(key)}, {"value", row["value"]}});
        } else {
            (*found)["value"] = row["value"];
            touch(*found);
        }
    }
    // "saved" counts the entries in the batch, new rows and updates alike.
    return ScriptedReply::json(Json{{"saved", readList(body, "settings").size()}});
}
