/*
 * Keeps one credit stage module's lists and reads them in a batch of five parallel GETs (cases,
 * clients, users, payment accounts, products). Each read is wrapped by attempt so that its failure
 * is held rather than thrown. fetchAll awaits all five and returns a step that calls apply on the
 * controller. apply refills each list on its own, recomputes the visible cases and then rethrows
 * the first failure. Filter and search changes only rebuild m_visible from m_cases and the
 * parallel m_searchTexts. creditProfile reads a client's loans, instalments and risk on demand and
 * touches nothing of the controller after its first await.
 */
#include "features/credit/application/credit_stages_controller.h"

#include "core/async/detached.h"
#include "core/domain/clock.h"
#include "core/domain/failures.h"
#include "core/domain/figures.h"
#include "core/domain/record_code.h"
#include "core/domain/reply_shape.h"
#include "core/domain/url_encoding.h"
#include "features/credit/domain/credit_stage.h"

#include <QSet>

#include <cmath>
#include <exception>
#include <memory>

namespace {

// One read of the batch: its reply or its failure, so that every read is awaited whatever the
// others do and each list can be refilled on its own.
struct Read {
    Json reply;
    std::exception_ptr failure;
};

// Catches every exception of the read, so a failing GET still yields a Read and never cuts short
// the awaiting of the others; the path is taken by value so the coroutine frame owns it.
QCoro::Task<Read> attempt(Repository* repository, QString path) {
    Read read;
    try {
        Json reply = co_await repository->get(path);
        read.reply = std::move(reply);
    } catch (...) {
        read.failure = std::current_exception();
    }
    co_return read;
}

QString trimmedText(const Json& row, std::string_view key) {
    return textForm(member(row, key)).trimmed();
}

// Text before " · " and the optional detail after it.
QString joined(const QString& text, const QString& detail) {
    // For example joined("Ana", "C12") gives "Ana · C12" and joined("Ana", "") gives "Ana".
    return detail.isEmpty() ? text : text + QStringLiteral(" · ") + detail;
}

// What tells a client apart from another of the same name.
QString clientDetail(const Json& row, const QString& id) {
    // Falls back from record code to phone and then to the identifier, so the detail is empty only
    // when all three are.
    QString detail = recordCode(row, defaultRecordCodeKeys(), QString());
    if (detail.isEmpty()) {
        detail = trimmedText(row, "phone");
    }
    return detail.isEmpty() ? id : detail;
}

// The key under which a client row is kept and looked up.
QString clientKey(const Json& row) {
    // The same key decides which row applyClients keeps, and clientOf and creditProfile look rows
    // up by it.
    const QString id = creditClientIdentifier(row);
    return id.isEmpty() ? trimmedText(row, "id") : id;
}

// The client a case row names: "client_id", else "clientId", else an embedded client.
QString clientIdOfCase(const Json& row) {
    QString id = trimmedText(row, "client_id");
    if (id.isEmpty()) {
        id = trimmedText(row, "clientId");
    }
    // The embedded client is consulted only when both flat fields are empty.
    if (id.isEmpty() && member(row, "client").is_object()) {
        id = creditClientIdentifier(member(row, "client"));
    }
    return id;
}

// A reply that is not a list yields no rows rather than a failure, but a list holding any
// non-object throws FormatError, which fails the whole profile read.
QList<Json> listOrNothing(const Json& reply) {
    QList<Json> rows;
    if (!reply.is_array()) {
        return rows;
    }
    for (const Json& item : reply) {
        if (!item.is_object()) {
            throw FormatError(QStringLiteral("Resposta inválida do servidor."));
        }
        rows.append(item);
    }
    return rows;
}

QCoro::Task<std::optional<ClientCreditProfile>> readProfile(Repository* repository, Json client,
                                                            QString clientId) {
    // Only the first 100 of the client's loans are considered; the identifier is encoded as a
    // query component.
    const Json loansReply = co_await repository->get(
        QStringLiteral("/loans?limit=100&offset=0&clientId=") + encodeQueryComponent(clientId));
    QList<Json> loans;
    for (const Json& loan : listOrNothing(loansReply)) {
        // The back end may ignore the filter; another client's loan never counts.
        if (trimmedText(loan, "client_id") == clientId) {
            loans.append(loan);
        }
    }
    QHash<QString, QList<Json>> instalmentsByLoan;
    for (const Json& loan : loans) {
        const QString loanId = trimmedText(loan, "id");
        // Instalments are read only for loans with an identifier and a balance of at least one
        // cent, one loan after another; a loan with balance_cents 0 is skipped, and a failing read
        // fails the profile.
        if (ClientCreditProfile::cents(member(loan, "balance_cents")) < 1 || loanId.isEmpty()) {
            continue;
        }
        const Json rows =
            co_await repository->get(QStringLiteral("/loans/") + encodePathSegment(loanId) +
                                     QStringLiteral("/installments"));
        instalmentsByLoan.insert(textForm(member(loan, "id")), listOrNothing(rows));
    }
    ClientCreditProfile profile =
        ClientCreditProfile::from(client, loans, instalmentsByLoan, Clock::now());

    QString risk;
    // A failed risk read is swallowed; only a non-empty risk text replaces the history computed
    // from the loans.
    try {
        const Json reply = co_await repository->get(
            QStringLiteral("/clients/") + encodePathSegment(clientId) + QStringLiteral("/risk"));
        risk = ClientCreditProfile::riskText(reply);
    } catch (...) {
        // Without a risk assessment the credit history stands.
    }
    if (!risk.isEmpty()) {
        profile.history = risk;
    }
    co_return profile;
}

} // namespace

// One Read per list, held behind a shared_ptr so that the step returned by fetchAll keeps the
// replies alive however often it is copied.
struct CreditStagesController::Replies {
    Read cases;
    Read clients;
    Read users;
    Read accounts;
    Read products;
};

CreditStagesController::CreditStagesController(Repository& repository, QString stageKey,
                                               QObject* parent)
    : ResourceController(repository, parent), m_stageKey(std::move(stageKey)) {}

QStringList CreditStagesController::clients() const {
    QStringList labels;
    labels.reserve(m_clientChoices.size());
    for (const ClientChoice& choice : m_clientChoices) {
        labels.append(choice.label);
    }
    return labels;
}

QStringList CreditStagesController::filterWords() const {
    // The credit-status module offers fixed loan states instead of the statuses of its stage
    // metadata.
    if (m_stageKey == QLatin1String("credit-status")) {
        return {QStringLiteral("Vigente"), QStringLiteral("Liquidado"), QStringLiteral("Malparado"),
                QStringLiteral("Encerrado"), QStringLiteral("Abatido")};
    }
    return stageMeta(m_stageKey).statuses;
}

// Counts over every held case, not the filtered ones; amounts are summed through checkedAdd.
StageIndicators CreditStagesController::indicators() const {
    StageIndicators tiles;
    int completed = 0;
    for (const CreditCase& creditCase : m_cases) {
        ++tiles.activeCount;
        tiles.attentionCount += creditCase.attention ? 1 : 0;
        tiles.amountInFlowCents = checkedAdd(tiles.amountInFlowCents, creditCase.amountCents);
        completed += creditCase.label == QStringLiteral("Concluído") ? 1 : 0;
    }
    // Guards against dividing by zero. Example: 3 cases of which 2 are "Concluído" gives
    // lround(66.67) = 67; 1 of 3 gives 33.
    if (tiles.activeCount > 0) {
        tiles.completionPercent = int(std::lround(100.0 * completed / tiles.activeCount));
    }
    return tiles;
}

QStringList CreditStagesController::stageProcesses() const {
    const QList<CreditCase> listed =
        m_stageKey == QLatin1String("credit-disbursement") ? disbursementEligibleCases() : m_cases;
    QStringList labels;
    labels.reserve(listed.size());
    for (const CreditCase& creditCase : listed) {
        labels.append(creditCase.processLabel());
    }
    return labels;
}

QList<CreditCase> CreditStagesController::disbursementEligibleCases() const {
    QList<CreditCase> approved;
    for (const CreditCase& creditCase : m_cases) {
        if (creditCase.status == QLatin1String("approved")) {
            approved.append(creditCase);
        }
    }
    return approved;
}

// The selection is cleared only when no cases are held; otherwise it is kept and matched again by
// identifier in applyCases.
QCoro::Task<bool> CreditStagesController::load() {
    if (m_cases.isEmpty()) {
        m_selected.reset();
    }
    // The key is copied so the reads use the module asked for at this call, even if m_stageKey
    // changes before they finish.
    const QString stageKey = m_stageKey;
    return run(
        [this, stageKey](Repository* repository) { return fetchAll(repository, this, stageKey); });
}

void CreditStagesController::changeStage(const QString& stageKey) {
    m_stageKey = stageKey;
    // The new key is stored before the load starts, so its reads and its apply use it; changeStage
    // does not await the load.
    detached(load(), QStringLiteral("credit stages load"));
}

void CreditStagesController::setFilter(const QString& word) {
    const QString next = word.isEmpty() ? allStatuses() : word;
    if (next == m_filter) {
        return;
    }
    m_filter = next;
    refreshVisible();
    notifyChanged();
}

void CreditStagesController::setQuery(const QString& text) {
    if (text == m_query) {
        return;
    }
    m_query = text;
    refreshVisible();
    notifyChanged();
}

void CreditStagesController::select(std::optional<CreditCase> creditCase) {
    // Compares the optional's contents, so selecting the same case again, or none twice, sends no
    // notification.
    if (creditCase == m_selected) {
        return;
    }
    m_selected = std::move(creditCase);
    notifyChanged();
}

void CreditStagesController::clearFilters() {
    // Already cleared: nothing to refresh or notify.
    if (m_query.isEmpty() && m_filter == allStatuses()) {
        return;
    }
    m_query.clear();
    m_filter = allStatuses();
    refreshVisible();
    notifyChanged();
}

Json CreditStagesController::clientOf(const CreditCase& creditCase) const {
    // No row is ever stored under an empty identifier, so such a case is not looked up.
    if (creditCase.id.isEmpty()) {
        return Json();
    }
    const auto row = m_caseRows.constFind(creditCase.id);
    if (row == m_caseRows.constEnd()) {
        return Json();
    }
    const QString clientId = clientIdOfCase(*row);
    // Null when the case names no client or the client is not among the held rows.
    return clientId.isEmpty() ? Json() : m_clientRows.value(clientId, Json());
}

QCoro::Task<std::optional<ClientCreditProfile>>
CreditStagesController::creditProfile(CreditCase creditCase) {
    const Json client = clientOf(creditCase);
    // Prefers the raw trimmed "id" and falls back to clientKey; a null client yields an empty id
    // as well, and either returns nothing.
    QString clientId = trimmedText(client, "id");
    if (clientId.isEmpty()) {
        clientId = clientKey(client);
    }
    if (client.is_null() || clientId.isEmpty()) {
        co_return std::nullopt;
    }
    // The reads need nothing of the controller but its repository, which outlives it.
    Repository* source = &repository();
    std::optional<ClientCreditProfile> profile = co_await readProfile(source, client, clientId);
    co_return profile;
}

QCoro::Task<ResourceController::ApplyStep>
CreditStagesController::fetchAll(Repository* repository, CreditStagesController* controller,
                                 QString stageKey) {
    // Started together, awaited together.
    auto cases =
        attempt(repository, isLoanStage(stageKey) ? QStringLiteral("/loans?limit=100&offset=0")
                                                  : QStringLiteral("/requests?limit=100&offset=0"));
    auto clients = attempt(repository, QStringLiteral("/clients?limit=100&offset=0"));
    auto users = attempt(repository, QStringLiteral("/users?limit=100&offset=0"));
    auto accounts = attempt(repository, QStringLiteral("/payment-accounts"));
    auto products = attempt(repository, QStringLiteral("/products?limit=100&offset=0"));
    auto replies = std::make_shared<Replies>();
    replies->cases = co_await std::move(cases);
    replies->clients = co_await std::move(clients);
    replies->users = co_await std::move(users);
    replies->accounts = co_await std::move(accounts);
    replies->products = co_await std::move(products);

    // In cache-only reading any failed read aborts before apply, so no list changes; otherwise
    // failures are handled list by list in apply.
    if (repository->readingCacheOnly()) {
        // The first paint shows the module whole or not at all.
        for (const Read* read : {&replies->cases, &replies->clients, &replies->users,
                                 &replies->accounts, &replies->products}) {
            if (read->failure) {
                std::rethrow_exception(read->failure);
            }
        }
    }
    // The step captures the load's own stage key, so cases are filtered by the module the reads
    // were made for.
    co_return [controller, replies, stageKey] { controller->apply(*replies, stageKey); };
}

void CreditStagesController::apply(const Replies& replies, const QString& stageKey) {
    // Each list is checked whole before it replaces the one shown, so a failed read or a reply
    // of the wrong shape keeps that list's earlier rows; the first failure becomes the error.
    std::exception_ptr failure;
    // Keeps only the first failure, in the order cases, clients, users, accounts, products. Each
    // apply method builds local containers and assigns the members at the end, so a refill that
    // throws leaves that list as it was.
    const auto step = [&failure](const Read& read, const auto& refill) {
        if (read.failure) {
            failure = failure ? failure : read.failure;
            return;
        }
        try {
            refill(read.reply);
        } catch (...) {
            failure = failure ? failure : std::current_exception();
        }
    };
    step(replies.cases, [this, &stageKey](const Json& reply) { applyCases(reply, stageKey); });
    step(replies.clients, [this](const Json& reply) { applyClients(reply); });
    step(replies.users, [this](const Json& reply) { applyAuthorizers(reply); });
    step(replies.accounts, [this](const Json& reply) { applyAccounts(reply); });
    step(replies.products, [this](const Json& reply) { applyProducts(reply); });
    // Runs even when a read failed, so m_visible matches whatever cases are now held.
    refreshVisible();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void CreditStagesController::applyCases(const Json& reply, const QString& stageKey) {
    const QList<Json> rows = recordsOf(reply);
    const bool loans = isLoanStage(stageKey);
    QHash<QString, Json> caseRows;
    QList<CreditCase> cases;
    QList<std::pair<QString, QString>> searchTexts;
    for (const Json& row : rows) {
        // The flag tells fromJson whether the row is a loan or a credit request.
        CreditCase creditCase = CreditCase::fromJson(row, loans);
        // Under the case's own identifier, so a case always finds its row (rows without one
        // cannot be told apart and are not kept).
        if (!creditCase.id.isEmpty()) {
            caseRows.insert(creditCase.id, row);
        }
        // Rows not eligible for the stage stay in caseRows but are not listed. searchTexts grows
        // in step with cases, so index i of both describes the same case, which refreshVisible
        // relies on.
        if (isEligibleForStage(stageKey, creditCase.status)) {
            searchTexts.append({creditCase.client.toLower(), creditCase.code.toLower()});
            cases.append(std::move(creditCase));
        }
    }
    m_caseRows = std::move(caseRows);
    m_cases = std::move(cases);
    m_searchTexts = std::move(searchTexts);
    // The selection at the time the replies arrive (the user may have picked a case meanwhile)
    // is looked up again by its identifier.
    if (m_selected) {
        const QString id = m_selected->id;
        m_selected.reset();
        for (const CreditCase& creditCase : m_cases) {
            if (creditCase.id == id) {
                m_selected = creditCase;
                break;
            }
        }
    }
}

void CreditStagesController::applyClients(const Json& reply) {
    const QList<Json> rows = recordsOf(reply);
    QHash<QString, Json> clientRows;
    QList<ClientChoice> choices;
    QList<const Json*> choiceRows;
    QSet<QString> ids;
    QHash<QString, int> nameCounts;
    for (const Json& row : rows) {
        // Rows are kept by key even without a name; on a repeated key the later row replaces the
        // earlier one.
        const QString key = clientKey(row);
        if (!key.isEmpty()) {
            clientRows.insert(key, row);
        }
        const QString id = creditClientIdentifier(row);
        const QString name = trimmedText(row, "name");
        // A choice needs both an identifier and a name; the first row with a given identifier
        // wins.
        if (id.isEmpty() || name.isEmpty() || ids.contains(id)) {
            continue;
        }
        ids.insert(id);
        choices.append({id, name, name});
        // Points into rows, which outlives both loops and is not changed, so the pointer stays
        // valid.
        choiceRows.append(&row);
        ++nameCounts[name];
    }
    // Namesakes are told apart by their code or phone; should even that repeat, by identifier.
    QHash<QString, int> labelCounts;
    for (int i = 0; i < choices.size(); ++i) {
        ClientChoice& choice = choices[i];
        // Example: two clients named "Ana" with codes C1 and C2 become "Ana · C1" and "Ana · C2";
        // if both carried C1, the second pass relabels both as "Ana · <id>".
        if (nameCounts.value(choice.name) > 1) {
            choice.label = joined(choice.name, clientDetail(*choiceRows[i], choice.id));
        }
        ++labelCounts[choice.label];
    }
    QHash<QString, QString> clientIds;
    for (ClientChoice& choice : choices) {
        if (labelCounts.value(choice.label) > 1) {
            choice.label = joined(choice.name, choice.id);
        }
        // Maps each final label back to its client's identifier for the pickers.
        clientIds.insert(choice.label, choice.id);
    }
    m_clientRows = std::move(clientRows);
    m_clientChoices = std::move(choices);
    m_clientIds = std::move(clientIds);
}

void CreditStagesController::applyAuthorizers(const Json& reply) {
    const QList<Json> rows = recordsOf(reply);
    QList<std::pair<QString, QString>> entries;
    QHash<QString, int> labelCounts;
    for (const Json& row : rows) {
        const QString name = trimmedText(row, "name");
        const QString role = trimmedText(row, "role");
        const QString text = role.isEmpty() ? name : name + QStringLiteral(" · ") + role;
        if (!text.isEmpty()) {
            entries.append({text, trimmedText(row, "id")});
            ++labelCounts[text];
        }
    }
    // The authorisation names its authoriser by identifier: users who share a name and role
    // are told apart by theirs, so each stays choosable.
    QStringList authorizers;
    QHash<QString, QString> authorizerIds;
    for (const auto& [text, id] : entries) {
        // Example: two users "João · Gerente" with ids 7 and 9 become "João · Gerente · 7" and
        // "João · Gerente · 9"; with an empty id the label stays plain and gets no identifier
        // entry.
        const QString label = labelCounts.value(text) > 1 ? joined(text, id) : text;
        authorizers.append(label);
        // On a repeated label the first user's identifier is kept.
        if (!id.isEmpty() && !authorizerIds.contains(label)) {
            authorizerIds.insert(label, id);
        }
    }
    m_authorizers = std::move(authorizers);
    m_authorizerIds = std::move(authorizerIds);
}

void CreditStagesController::applyAccounts(const Json& reply) {
    StageOptions accounts;
    for (const Json& row : responseRows(reply)) {
        const QString id = creditRecordIdentifier(row);
        // Accounts without an identifier cannot be chosen and are left out.
        if (!id.isEmpty()) {
            setStageOption(accounts, id,
                           joined(trimmedText(row, "name"), trimmedText(row, "currency")));
        }
    }
    m_accounts = std::move(accounts);
}

void CreditStagesController::applyProducts(const Json& reply) {
    const QList<Json> rows = recordsOf(reply);
    QList<Json> products;
    for (const Json& row : rows) {
        const Json& active = member(row, "active");
        // Only rows whose "active" is the boolean false are dropped; a missing or non-boolean
        // value keeps the product.
        if (!(active.is_boolean() && !active.get<bool>())) {
            products.append(row);
        }
    }
    m_products = std::move(products);
}

void CreditStagesController::refreshVisible() {
    // The search is trimmed and lower-cased and matched as a substring of the lower-cased client
    // or code; an empty search passes every case, while the filter must equal the case's label
    // exactly.
    const QString needle = m_query.trimmed().toLower();
    const bool anyStatus = m_filter == allStatuses();
    QList<CreditCase> visible;
    for (qsizetype i = 0; i < m_cases.size(); ++i) {
        const CreditCase& creditCase = m_cases.at(i);
        if (!anyStatus && creditCase.label != m_filter) {
            continue;
        }
        const auto& [client, code] = m_searchTexts.at(i);
        if (needle.isEmpty() || client.contains(needle) || code.contains(needle)) {
            visible.append(creditCase);
        }
    }
    m_visible = std::move(visible);
}
