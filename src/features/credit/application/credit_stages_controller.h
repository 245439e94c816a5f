#pragma once

#include "data/application/resource_controller.h"
#include "features/credit/application/client_credit_profile.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/stage_options.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// One client as the client pickers offer it. Clients that share a name get a label that tells
// them apart (their record code, else their phone, else their identifier), so each stays
// choosable under its own identifier.
struct ClientChoice {
    QString id;
    QString name;
    QString label;

    bool operator==(const ClientChoice&) const = default;
};

// The four indicator tiles of a stage module, over all of its cases (not only the visible ones).
struct StageIndicators {
    int activeCount = 0;
    int attentionCount = 0;
    // Nothing when the sum does not fit in 64 bits (hostile amounts): the tile shows "—".
    std::optional<qint64> amountInFlowCents = 0;
    // 100 times the share of disbursed ("Concluído") cases, rounded; 0 without cases.
    int completionPercent = 0;

    bool operator==(const StageIndicators&) const = default;
};

// The state of one credit stage module while its screen is shown: the module's cases, the lookup
// lists of the stage forms (clients, authorisers, payment accounts, active products), the status
// filter and search text, the selected case. Everything is read in one batch of five parallel
// reads, with a first paint from the memory cache and a generation that drops stale replies.
// State is read through the accessors; every change goes through a method that notifies.
class CreditStagesController : public ResourceController {
    Q_OBJECT
public:
    // The filter word that filters nothing.
    static QString allStatuses() { return QStringLiteral("Todos"); }

    CreditStagesController(Repository& repository, QString stageKey, QObject* parent = nullptr);

    const QString& stageKey() const { return m_stageKey; }
    // The module's cases, in reply order.
    const QList<CreditCase>& cases() const { return m_cases; }
    // One choice per client with an identifier, in reply order.
    const QList<ClientChoice>& clientChoices() const { return m_clientChoices; }
    // The choices' labels, as the client pickers list them.
    QStringList clients() const;
    // Label of a choice to the client's identifier.
    const QHash<QString, QString>& clientIds() const { return m_clientIds; }
    // "<name> · <role>" of every user.
    const QStringList& authorizers() const { return m_authorizers; }
    // Label of an authoriser to the user's identifier ("id"); users without one have none.
    const QHash<QString, QString>& authorizerIds() const { return m_authorizerIds; }
    // Payment-account identifier to "<name> · <currency>", in reply order.
    const StageOptions& accounts() const { return m_accounts; }
    // The product rows that are not inactive.
    const QList<Json>& products() const { return m_products; }
    // The raw case rows under the case's identifier, and the raw client rows under the client's.
    const QHash<QString, Json>& caseRows() const { return m_caseRows; }
    const QHash<QString, Json>& clientRows() const { return m_clientRows; }

    const QString& filter() const { return m_filter; }
    const QString& query() const { return m_query; }
    const std::optional<CreditCase>& selected() const { return m_selected; }
    // The cases that pass the status filter and the search text, in list order.
    const QList<CreditCase>& visible() const { return m_visible; }
    // The words the module's status filter offers after "Todos".
    QStringList filterWords() const;
    StageIndicators indicators() const;
    // The process pickers' texts: the approved cases' in "credit-disbursement", else all cases'.
    QStringList stageProcesses() const;
    QList<CreditCase> disbursementEligibleCases() const;
    bool isEmpty() const override { return m_cases.isEmpty(); }

    // Reads the module's data; true when this load's replies were applied in full.
    QCoro::Task<bool> load();
    // Shows another module: the present cases stay listed until the new module's replies arrive.
    void changeStage(const QString& stageKey);
    void setFilter(const QString& word);
    void setQuery(const QString& text);
    // Selects a case (none clears the selection).
    void select(std::optional<CreditCase> creditCase);
    // Search text empty, filter "Todos".
    void clearFilters();

    // The client row behind a case, or null when the controller holds none.
    Json clientOf(const CreditCase& creditCase) const;
    // The client's income, expenses, instalment debt and credit history (or risk sentence), read
    // from the back end; none when the case has no known client. Fails when a loan or instalment
    // read fails.
    QCoro::Task<std::optional<ClientCreditProfile>> creditProfile(CreditCase creditCase);

private:
    struct Replies;

    static QCoro::Task<ApplyStep> fetchAll(Repository* repository,
                                           CreditStagesController* controller, QString stageKey);
    void apply(const Replies& replies, const QString& stageKey);
    void applyCases(const Json& reply, const QString& stageKey);
    void applyClients(const Json& reply);
    void applyAuthorizers(const Json& reply);
    void applyAccounts(const Json& reply);
    void applyProducts(const Json& reply);
    void refreshVisible();

    QString m_stageKey;
    QList<CreditCase> m_cases;
    // Lower-case client and code of each case, for the search on every keystroke.
    QList<std::pair<QString, QString>> m_searchTexts;
    QList<ClientChoice> m_clientChoices;
    QHash<QString, QString> m_clientIds;
    QStringList m_authorizers;
    QHash<QString, QString> m_authorizerIds;
    StageOptions m_accounts;
    QList<Json> m_products;
    QHash<QString, Json> m_caseRows;
    QHash<QString, Json> m_clientRows;
    QString m_filter = allStatuses();
    QString m_query;
    std::optional<CreditCase> m_selected;
    QList<CreditCase> m_visible;
};
