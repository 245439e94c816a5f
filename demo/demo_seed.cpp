/*
 * Fills the demo back end's in-memory collections with a consistent institution and its members,
 * and can add bulk rows for load trials. DemoSeed is a friend of DemoBackend, so it writes
 * straight into the back end's collections, profiles, members, request counter and unpaged set,
 * mostly through `add` and `addLoan`. `run` calls its steps in a fixed order because later steps
 * read what earlier ones stored. For example, requests need clients and products, cash entries
 * need loans, payments and accounts, and risk scores need loans and their instalments. `volume` is
 * meant to run after `run`: it counts the clients already present and puts the first product on
 * its new loans.
 */
#include "demo/demo_backend.h"

#include "features/administration/domain/role_scope_groups.h"
#include "shell_model/domain/route_access.h"

#include <QDate>
#include <QDateTime>
#include <QUuid>

#include <array>

// The institution's data: clients, products, requests at every stage, loans with their
// instalments, payments, the accounts and their cash movements, risk scores, notifications,
// settings, the audit trail, the administration records and the four members who sign in.
class DemoSeed {
public:
    explicit DemoSeed(DemoBackend& backend) : m_backend(backend) {}
    // Seeds every collection; each step below depends on the records the earlier ones left behind.
    void run();
    // Adds `rows` clients, `rows` alert rows and 100 loans on top of the seeded data; does nothing
    // when `rows` is zero or negative.
    void volume(int rows);

private:
    void members();
    void clients();
    void products();
    void requests();
    void cashEntries();
    void riskScores();
    void notifications();
    void settings();
    void auditTrail();
    void administration();
    // Builds, without storing, request number `n` at `stage`; calling it consumes the next request
    // code.
    Json request(int n, const QString& stage);
    // The id of the institution's account of a type ("cash", "mobile", "bank").
    Json accountOf(const char* type) const;

    // The back end whose private collections this seeder fills in place.
    DemoBackend& m_backend;
    // Taken once at construction, so every date the seed derives is counted from the same day,
    // even if the run crosses midnight.
    QDate m_today = QDate::currentDate();
};

namespace {

// Name parts are picked with different strides and offsets, so the 60 seeded clients get varied
// full names from a few short lists.
constexpr std::array kGiven{"Amélia",  "Edson",    "Rosa",     "Carlos", "Fátima",
                            "Armando", "Luísa",    "Januário", "Graça",  "Hélder",
                            "Celeste", "Benedito", "Marta",    "Tomás",  "Felizarda",
                            "Alberto", "Ilda",     "Zacarias", "Teresa", "Domingos"};
constexpr std::array kFamily{"Nhantumbo", "Guambe",   "Tembe",    "Macuácua",  "Sitoe",
                             "Cossa",     "Mondlane", "Chissano", "Muianga",   "Novela",
                             "Langa",     "Mabunda",  "Cumbe",    "Massingue", "Zandamela"};
constexpr std::array kCities{"Maputo",    "Matola",  "Beira",     "Nampula", "Xai-Xai",
                             "Inhambane", "Chimoio", "Quelimane", "Tete",    "Pemba"};
constexpr std::array kOccupations{
    "Comerciante", "Professora",           "Agricultor", "Costureira",  "Mecânico",
    "Enfermeira",  "Vendedora de mercado", "Motorista",  "Carpinteiro", "Cabeleireira"};

// A fresh random identifier in the usual hyphenated form, without curly braces.
QString uuidText() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A calendar date as an ISO 8601 date text.
QString isoDate(const QDate& date) {
    return date.toString(Qt::ISODate);
}

// A date at a whole hour in UTC as ISO 8601 date-time text, so every stamp the seed writes has the
// same form.
std::string stamp(const QDate& date, int hour = 9) {
    return ss(QDateTime(date, QTime(hour, 0), Qt::UTC).toString(Qt::ISODate));
}

} // namespace

// A short-lived DemoSeed does the work, and all state lives in the back end.
void DemoBackend::seed() {
    DemoSeed(*this).run();
}

void DemoBackend::seedVolume(int rows) {
    DemoSeed(*this).volume(rows);
}

// Members also create the accounts, and products come before clients because requests read both.
// Loans and payments must exist before cash entries, risk scores, notifications, the audit trail
// and the administration records read them.
void DemoSeed::run() {
    members();
    products();
    clients();
    requests();
    cashEntries();
    riskScores();
    notifications();
    settings();
    auditTrail();
    administration();
}

// Registers each member with the authentication server and gives the back end three views of that
// person: a profile keyed by the authentication id, a "users" record with that same id, and an
// entry in the member list.
void DemoSeed::members() {
    const QString organization = QStringLiteral("6f1c2a7e-0000-4000-8000-00000000000a");
    const QList<DemoBackend::Member> members{
        {QStringLiteral("gestora@creditorapido.co.mz"), QStringLiteral("Gestora#2026"),
         QStringLiteral("manager"), QStringLiteral("Ana Macuácua")},
        {QStringLiteral("analista@creditorapido.co.mz"), QStringLiteral("Analista#2026"),
         QStringLiteral("analyst"), QStringLiteral("Rui Nhantumbo")},
        {QStringLiteral("operador@creditorapido.co.mz"), QStringLiteral("Operador#2026"),
         QStringLiteral("operator"), QStringLiteral("Hugo Sitoe")},
        {QStringLiteral("fiador@creditorapido.co.mz"), QStringLiteral("Fiador#2026"),
         QStringLiteral("guarantor"), QStringLiteral("Joaquina Mabunda")},
    };
    for (const DemoBackend::Member& member : members) {
        // The authentication server's id becomes the profile key and the user record's id, so a
        // signed-in request can be matched to both.
        const QString id = m_backend.m_auth.addUser(member.email, member.password);
        const Json profile{{"id", ss(id)},
                           {"name", ss(member.name)},
                           {"email", ss(member.email)},
                           {"phone", "+258841234567"},
                           {"role", ss(member.role)},
                           {"active", true},
                           {"organization_id", ss(organization)},
                           {"organization_name", "Crédito Rápido Lda"}};
        // Every profile carries the same organisation id and name, so all four members belong to
        // one institution.
        m_backend.m_profiles.insert(id, profile);
        m_backend.add(QStringLiteral("users"), Json{{"id", ss(id)},
                                                    {"name", ss(member.name)},
                                                    {"email", ss(member.email)},
                                                    {"role", ss(member.role)},
                                                    {"active", true}});
        // The list keeps the passwords in plain form so that callers can sign in as each member.
        m_backend.m_members.append(member);
    }
    // The institution's accounts: where disbursements leave from and payments arrive.
    const struct {
        const char* name;
        const char* bank;
        const char* number;
        const char* type;
        qint64 balance;
    } accounts[] = {
        {"Caixa da agência Maputo", "Caixa", "CX-MPT-01", "cash", 12500000},
        {"Carteira M-Pesa", "M-Pesa", "84 123 4567", "mobile", 38750000},
        {"Conta BCI — Operações", "BCI", "0001 2345 6789 01", "bank", 485000000},
    };
    // Balances are in cents. The first account starts with 12500000 cents, which is 125000.00 in
    // the currency. The opening cash entries later copy these balances.
    for (const auto& account : accounts) {
        m_backend.add(QStringLiteral("accounts"), Json{{"name", account.name},
                                                       {"bank", account.bank},
                                                       {"account_number", account.number},
                                                       {"account_type", account.type},
                                                       {"balance_cents", account.balance},
                                                       {"currency", "MZN"},
                                                       {"status", "active"},
                                                       {"active", true}});
    }
}

// Three products with limits in cents and rates in basis points. For example, 3000 bps is a 30%
// annual rate, and a 500000-cent minimum is 5000.00.
void DemoSeed::products() {
    const auto product = [&](const char* name, const char* code, const char* type, qint64 min,
                             qint64 max, int minMonths, int maxMonths, int bps) {
        m_backend.add(QStringLiteral("products"),
                      Json{{"name", name},
                           {"code", code},
                           {"description", ss(QStringLiteral("%1 em meticais.").arg(name))},
                           {"product_type", type},
                           {"currency", "MZN"},
                           {"rate_period", "annual"},
                           {"interest_method", "declining_balance"},
                           {"payment_frequency", "monthly"},
                           {"term_unit", "months"},
                           {"min_amount_cents", min},
                           {"max_amount_cents", max},
                           {"min_months", minMonths},
                           {"max_months", maxMonths},
                           {"annual_rate_bps", bps},
                           {"grace_period_days", 0},
                           {"late_interest_enabled", true},
                           {"late_interest_daily_bps", 10},
                           {"late_tolerance_days", 5},
                           {"status", "active"},
                           {"active", true}});
    };
    // Two credit types whose codes match the `product_type` values the products use.
    for (const auto& [code, name] : {std::pair{"individual", "Crédito individual"},
                                     std::pair{"business", "Crédito empresarial"}}) {
        m_backend.add(QStringLiteral("credit-types"),
                      Json{{"code", code}, {"name", name}, {"active", true}});
    }
    // Order matters: `request` picks the product by `n % 3`, and `volume` always takes the first
    // product.
    product("Microcrédito Agrícola", "AGR", "individual", 500000, 15000000, 3, 12, 3000);
    product("Crédito PME", "PME", "business", 5000000, 100000000, 6, 36, 2400);
    product("Crédito Pessoal", "PES", "individual", 1000000, 30000000, 3, 24, 3600);
}

// Sixty people and six businesses, followed by four co-signers and four guarantors who point at
// existing clients.
void DemoSeed::clients() {
    for (int n = 0; n < 60; ++n) {
        // Upper-cased full name from three table picks. For n = 1 the given name is index 1, the
        // first family name index 7 and the second index 8.
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromUtf8(kGiven[n % kGiven.size()]),
                                      QString::fromUtf8(kFamily[(n * 7) % kFamily.size()]),
                                      QString::fromUtf8(kFamily[(n * 3 + 5) % kFamily.size()]))
                                 .toUpper();
        // Registrations fall 11 days apart, counted back from 3 days ago: n = 0 is 3 days back and
        // n = 59 is 652 days back.
        const QDate registered = m_today.addDays(-3 - n * 11);
        // Document, tax and phone numbers are derived from n, so they differ per client and stay
        // the same from run to run. For n = 2 the document reads "1101", then "0012", then
        // "00074", then "B". For status, the "Em risco" test comes first, so n = 15 is "Em risco"
        // even though 15 is divisible by 3. Only the last client, n = 59, is archived.
        Json client{{"name", ss(name)},
                    {"document", ss(QStringLiteral("1101%1%2B")
                                        .arg(n + 10, 4, 10, QLatin1Char('0'))
                                        .arg(n * 37 % 100000, 5, 10, QLatin1Char('0')))},
                    {"document_type", "BI"},
                    {"nuit", ss(QString::number(400100200 + n * 1371))},
                    {"phone", ss(QStringLiteral("+25884%1").arg(1200000 + n * 7919 % 8000000))},
                    {"email", ""},
                    {"gender", n % 2 == 0 ? "F" : "M"},
                    {"birth_date", ss(isoDate(QDate(1968 + n % 30, 1 + n % 12, 1 + n % 27)))},
                    {"city", kCities[n % kCities.size()]},
                    {"province", n % 3 == 0 ? "Maputo Cidade" : "Maputo Província"},
                    {"address", ss(QStringLiteral("Bairro %1, quarteirão %2, casa %3")
                                       .arg(n % 2 ? QStringLiteral("Polana Caniço")
                                                  : QStringLiteral("Malhangalene"))
                                       .arg(1 + n % 40)
                                       .arg(10 + n))},
                    {"occupation", kOccupations[n % kOccupations.size()]},
                    {"monthly_income_cents", 1500000 + (n % 9) * 450000},
                    {"monthly_expenses_cents", 600000 + (n % 5) * 150000},
                    {"status", n % 11 == 4  ? "Em risco"
                               : n % 3 == 0 ? "Bom"
                                            : "Regular"},
                    {"registration_date", ss(isoDate(registered))},
                    {"created_at", stamp(registered)},
                    {"updated_at", stamp(registered)},
                    {"archived", n == 59}};
        m_backend.add(QStringLiteral("clients"), std::move(client));
    }
    // Business entity type and city follow the running counter `n`, alternating between the two
    // entity types.
    const std::array businesses{
        std::pair{"Mercearia Tembe & Filhos, Lda", "Comércio a retalho"},
        std::pair{"Oficina Auto Guambe", "Reparação automóvel"},
        std::pair{"Cooperativa Agrícola de Boane", "Agricultura"},
        std::pair{"Padaria Nova Esperança", "Panificação"},
        std::pair{"Transportes Cossa & Irmãos", "Transporte de carga"},
        std::pair{"Salão Beleza Mabunda", "Serviços pessoais"},
    };
    int n = 0;
    for (const auto& [legal, activity] : businesses) {
        m_backend.add(QStringLiteral("businesses"),
                      Json{{"legal_name", legal},
                           {"name", legal},
                           {"entity_type", n % 2 ? "Sociedade por quotas" : "Empresa individual"},
                           {"tax_number", ss(QString::number(500200300 + n * 911))},
                           {"activity", activity},
                           {"phone", ss(QStringLiteral("+25821%1").arg(300100 + n * 713))},
                           {"city", kCities[n % kCities.size()]},
                           {"active", true}});
        ++n;
    }
    // The ids of the stored clients are set by `add`, so they are read back from the collection
    // rather than from the Json built above.
    const QList<Json>& people = m_backend.records(QStringLiteral("clients"));
    // Co-signers go to clients 0, 3, 6 and 9, and guarantors to clients 1, 4, 7 and 10.
    for (int i = 0; i < 4; ++i) {
        m_backend.add(QStringLiteral("co-signers"),
                      Json{{"name", ss(QStringLiteral("%1 %2").arg(
                                        QString::fromUtf8(kGiven[(i * 5 + 3) % kGiven.size()]),
                                        QString::fromUtf8(kFamily[(i * 4 + 1) % kFamily.size()])))},
                           {"document", ss(QStringLiteral("1102%1M").arg(74310 + i * 17))},
                           {"phone", ss(QStringLiteral("+25882%1").arg(4100200 + i * 311))},
                           {"client_id", people.at(i * 3)["id"]},
                           {"relationship", i % 2 ? "Cônjuge" : "Irmão"}});
        m_backend.add(QStringLiteral("client-guarantors"),
                      Json{{"name", ss(QStringLiteral("%1 %2").arg(
                                        QString::fromUtf8(kGiven[(i * 3 + 7) % kGiven.size()]),
                                        QString::fromUtf8(kFamily[(i * 6 + 2) % kFamily.size()])))},
                           {"document", ss(QStringLiteral("1103%1N").arg(51120 + i * 23))},
                           {"phone", ss(QStringLiteral("+25886%1").arg(3300400 + i * 517))},
                           {"gender", i % 2 ? "M" : "F"},
                           {"client_id", people.at(i * 3 + 1)["id"]},
                           {"registration_date", ss(isoDate(m_today.addDays(-90 - i * 7)))}});
    }
}

Json DemoSeed::request(int n, const QString& stage) {
    const QList<Json>& people = m_backend.records(QStringLiteral("clients"));
    const QList<Json>& products = m_backend.records(QStringLiteral("products"));
    // `(n * 7) % 59 + 1` gives indices 1 to 59, so client 0 is never chosen.
    const Json& client = people.at((n * 7) % 59 + 1);
    // Products rotate with n, and there are three of them.
    const Json& product = products.at(n % products.size());
    const qint64 min = readInt(product, "min_amount_cents");
    // The minimum plus n % 6 steps of 1500000 cents, rounded down to a whole 10000 cents. For n =
    // 1 the product is index 1 with minimum 5000000, giving 6500000.
    const qint64 amount = (min + (n % 6) * 1500000) / 10000 * 10000;
    // Requests are four days apart, so a larger n is an older request.
    const QDate created = m_today.addDays(-3 - n * 4);
    // The code joins the creation year to the back end's running counter padded to four digits, so
    // codes keep rising across all requests the seed makes. Stage and status start equal. Months
    // cycle through 6, 9 and 12.
    Json request{{"code", ss(QStringLiteral("PED-%1/%2")
                                 .arg(created.year())
                                 .arg(++m_backend.m_requestCodes, 4, 10, QLatin1Char('0')))},
                 {"client_id", client["id"]},
                 {"client_name", client["name"]},
                 {"product_id", product["id"]},
                 {"product_name", product["name"]},
                 {"amount_cents", amount},
                 {"months", 6 + (n % 3) * 3},
                 {"officer_name", n % 2 ? "Hugo Sitoe" : "Ana Macuácua"},
                 {"stage", ss(stage)},
                 {"status", ss(stage)},
                 {"created_at", stamp(created)},
                 {"updated_at", stamp(created.addDays(1))}};
    return request;
}

// 7 + 6 + 5 + 8 + 3 + 11 = 40 requests across the stages. The 11 disbursed ones, plus archived
// ones added until there are 35, each become a loan.
void DemoSeed::requests() {
    // 40 requests at every stage; 35 loans, most from disbursed requests of earlier months.
    const QList<std::pair<QString, int>> spread{
        {QStringLiteral("documentation"), 7}, {QStringLiteral("analysis"), 6},
        {QStringLiteral("committee"), 5},     {QStringLiteral("approved"), 8},
        {QStringLiteral("rejected"), 3},      {QStringLiteral("disbursed"), 11}};
    // `n` runs on across all stages, so every request gets its own client, product, amount and
    // date.
    int n = 0;
    QList<Json> disbursed;
    for (const auto& [stage, count] : spread) {
        for (int i = 0; i < count; ++i, ++n) {
            Json record = request(n, stage);
            if (stage == QLatin1String("approved")) {
                // Half wait for authorisation, half are authorised and wait for disbursement.
                record["authorization_status"] = i % 2 ? "authorized" : "pending";
            }
            if (stage == QLatin1String("rejected")) {
                record["reason"] = "Capacidade de pagamento insuficiente.";
            }
            // The stored copy is the one kept, because it carries the id `add` assigned, which the
            // loan must refer to.
            const Json& added = m_backend.add(QStringLiteral("requests"), std::move(record));
            if (stage == QLatin1String("disbursed")) {
                disbursed.append(added);
            }
        }
    }
    // The rest of the 35 loans come from requests of earlier years, kept as archived records.
    for (; disbursed.size() < 35; ++n) {
        // With 11 disbursed requests above, this adds 24 archived ones, all older than the others
        // because n keeps rising.
        Json record = request(n, QStringLiteral("disbursed"));
        record["archived"] = true;
        disbursed.append(m_backend.add(QStringLiteral("requests"), std::move(record)));
    }
    // Reverses the order the requests were stored in, which puts the archived, oldest requests
    // first.
    QList<Json>& requests = m_backend.m_collections[QStringLiteral("requests")];
    std::reverse(requests.begin(), requests.end());
    // Builds each loan's start, its count of paid instalments and up to three confirmed payments.
    for (int i = 0; i < disbursed.size(); ++i) {
        const Json& request = disbursed.at(i);
        // Twelve months when a request has no month count.
        const int months = int(readInt(request, "months", 12));
        // Starts cycle from 1 month back to months + 2 months back, so some loans are past their
        // last due date. For i = 0 with 6 months, the start is 1 month ago.
        const QDate start = m_today.addMonths(-(1 + i % (months + 2)));
        // Whole 30-day periods since the start approximate the instalments that have fallen due.
        const int elapsed = int(start.daysTo(m_today) / 30);
        // Every fifth loan is behind by two instalments.
        const int paid = std::min(months, std::max(0, elapsed - (i % 5 == 3 ? 2 : 0)));
        // `addLoan` is told how many instalments are paid, so its schedule and balance agree with
        // the payments written below.
        Json& loan = m_backend.addLoan(request, start, paid, QStringLiteral("active"));
        if (paid > 0) {
            // Each payment is an equal share of the principal; integer division drops any
            // remainder cents.
            const qint64 each = readInt(loan, "principal_cents") / months;
            // At most the three most recent instalments get payment rows. Methods alternate
            // between cash and mobile, each into the account of that type, dated `paid - p` months
            // after the start.
            for (int p = 0; p < std::min(paid, 3); ++p) {
                m_backend.add(QStringLiteral("payments"),
                              Json{{"loan_id", loan["id"]},
                                   {"contract_number", loan["contract_number"]},
                                   {"client_name", loan["client_name"]},
                                   {"amount_cents", each},
                                   {"method", p % 2 ? "mpesa" : "cash"},
                                   {"account_id", accountOf(p % 2 ? "mobile" : "cash")},
                                   {"paid_at", stamp(start.addMonths(paid - p))},
                                   {"status", "confirmed"}});
            }
        }
    }
    // Reverses the stored loan order, which puts the loans built from the archived, older requests
    // first.
    QList<Json>& loans = m_backend.m_collections[QStringLiteral("loans")];
    std::reverse(loans.begin(), loans.end());
}

// Looks up by `account_type`. When no account has that type the result is a null Json, which then
// becomes the record's account id.
Json DemoSeed::accountOf(const char* type) const {
    for (const Json& account : m_backend.records(QStringLiteral("accounts"))) {
        if (readText(account, "account_type") == QLatin1String(type)) {
            return account["id"];
        }
    }
    return Json();
}

// Reads accounts, loans and payments as they are now, so it must run after `requests`.
void DemoSeed::cashEntries() {
    // Every movement of money: the opening balances, each disbursement out of the bank account,
    // each payment into the account it arrived in, and the agency's running costs.
    const auto entry = [&](const char* source, qint64 cents, const Json& account, const QDate& date,
                           const QString& description, const Json& client,
                           const QString& reference) {
        m_backend.add(QStringLiteral("cash-entries"), Json{{"source", source},
                                                           {"amount_cents", cents},
                                                           {"account_id", account},
                                                           {"description", ss(description)},
                                                           {"client_name", client},
                                                           {"reference_code", ss(reference)},
                                                           {"currency", "MZN"},
                                                           {"created_at", stamp(date, 10)}});
    };
    // All opening balances are dated two years before the seed day, before any other movement.
    const QDate opened = m_today.addYears(-2);
    for (const Json& account : m_backend.records(QStringLiteral("accounts"))) {
        entry("opening", readInt(account, "balance_cents"), account["id"], opened, QString(),
              Json(), readText(account, "account_number"));
    }
    // Amounts leaving an account are negative, and the disbursement date is parsed from the loan's
    // `disbursed_at` text.
    for (const Json& loan : m_backend.records(QStringLiteral("loans"))) {
        entry("disbursement", -readInt(loan, "principal_cents"), accountOf("bank"),
              QDate::fromString(readText(loan, "disbursed_at"), Qt::ISODate), QString(),
              loan["client_name"], readText(loan, "contract_number"));
    }
    // `paid_at` is a date-time stamp, so it is parsed as one and cut to its date.
    for (const Json& payment : m_backend.records(QStringLiteral("payments"))) {
        entry("payment", readInt(payment, "amount_cents"), payment["account_id"],
              QDateTime::fromString(readText(payment, "paid_at"), Qt::ISODate).date(), QString(),
              payment["client_name"], readText(payment, "contract_number"));
    }
    const struct {
        const char* description;
        qint64 cents;
        int daysAgo;
    } costs[] = {
        {"Renda do escritório — Dezembro", 4500000, 16}, {"Electricidade e água", 620000, 12},
        {"Comunicações e internet", 350000, 9},          {"Material de escritório", 187500, 5},
        {"Renda do escritório — Novembro", 4500000, 46},
    };
    // Running costs are negative movements out of the bank account, dated a fixed number of days
    // back.
    for (const auto& cost : costs) {
        entry("manual.withdrawal", -cost.cents, accountOf("bank"), m_today.addDays(-cost.daysAgo),
              QString::fromUtf8(cost.description), Json(), QString());
    }
}

// Loans with status "paid" get no score.
void DemoSeed::riskScores() {
    // One score per loan still owed: how late it is and what is left, the risk centre's rows.
    const QDate today = m_today;
    for (const Json& loan : m_backend.records(QStringLiteral("loans"))) {
        if (readText(loan, "status") == QLatin1String("paid")) {
            continue;
        }
        qint64 daysLate = 0;
        // Scans the whole instalment collection for each loan. The lateness is the largest number
        // of days since the due date among that loan's rows that still owe money. Future due dates
        // give negative counts, which never beat the starting zero.
        for (const Json& row : m_backend.records(QStringLiteral("installments"))) {
            if (readText(row, "loan_id") == readText(loan, "id") &&
                readInt(row, "remaining_cents") > 0) {
                const QDate due = QDate::fromString(readText(row, "due_date"), Qt::ISODate);
                daysLate = std::max<qint64>(daysLate, due.daysTo(today));
            }
        }
        // For example, 40 days late gives 90 - 40 = 50, which is "Médio"; 100 days late clamps to
        // 5, "Alto"; a loan that is not late scores 90, "Baixo".
        const int score = int(std::clamp<qint64>(90 - daysLate, 5, 95));
        m_backend.add(QStringLiteral("risk-scores"),
                      Json{{"client_id", loan["client_id"]},
                           {"client_name", loan["client_name"]},
                           {"loan_id", loan["id"]},
                           {"contract_number", loan["contract_number"]},
                           {"days_past_due", std::max<qint64>(0, daysLate)},
                           {"balance_cents", loan["balance_cents"]},
                           {"restructured", false},
                           {"score", score},
                           {"label", score >= 70   ? "Baixo"
                                     : score >= 40 ? "Médio"
                                                   : "Alto"}});
    }
}

// Five notifications with fixed texts; only the first names a contract.
void DemoSeed::notifications() {
    // `value(3)` returns an empty Json when fewer than four loans exist, instead of reading past
    // the end.
    const QList<Json>& loans = m_backend.records(QStringLiteral("loans"));
    const struct {
        const char* category;
        QString title;
        QString body;
        int age;
        bool read;
    } items[] = {
        {"overdue", QStringLiteral("Prestação em atraso"),
         QStringLiteral("O contrato %1 tem prestações vencidas.")
             .arg(readText(loans.value(3), "contract_number")),
         0, false},
        {"approval", QStringLiteral("Pedido aguarda decisão"),
         QStringLiteral("Há pedidos em comité à espera de decisão."), 1, false},
        {"document", QStringLiteral("Documento pendente"),
         QStringLiteral("Falta o comprovativo de residência de um cliente."), 2, false},
        {"compliance", QStringLiteral("Alerta de conformidade"),
         QStringLiteral("Revisão anual de identificação de clientes."), 5, true},
        {"system", QStringLiteral("Cópia de segurança concluída"),
         QStringLiteral("A cópia de segurança semanal terminou sem erros."), 7, true},
    };
    // Added oldest first: the list keeps the newest on top, as the back end sends it.
    for (auto it = std::rbegin(items); it != std::rend(items); ++it) {
        const auto& item = *it;
        // Counts back from the current UTC time, not from the seed day: age days plus three hours.
        // For an age of 2 that is 51 hours ago.
        const std::string when = ss(QDateTime::currentDateTimeUtc()
                                        .addSecs(-(qint64(item.age) * 24 + 3) * 3600)
                                        .toString(Qt::ISODate));
        // Read notifications carry their creation time as `read_at`, and unread ones carry null.
        Json notification{
            {"category", item.category}, {"type", item.category},
            {"title", ss(item.title)},   {"body", ss(item.body)},
            {"created_at", when},        {"read_at", item.read ? Json(when) : Json(nullptr)},
            {"archived_at", nullptr}};
        m_backend.add(QStringLiteral("notifications"), std::move(notification));
    }
}

// Eight audit events, each pointing at a record that already exists in the seeded collections, in
// place rather than copied.
void DemoSeed::auditTrail() {
    const QList<Json>& people = m_backend.records(QStringLiteral("clients"));
    const QList<Json>& loans = m_backend.records(QStringLiteral("loans"));
    const QList<Json>& requests = m_backend.records(QStringLiteral("requests"));
    // The last and the second user records act as the two actors, whatever the variable names say.
    const Json& manager = m_backend.records(QStringLiteral("users")).constLast();
    const Json& operatorUser = m_backend.records(QStringLiteral("users")).at(1);
    // Each event holds pointers into the collections, which are dereferenced when its audit record
    // is written.
    const struct {
        const char* action;
        const Json* actor;
        const Json* record;
        const char* code;
        int hoursAgo;
    } events[] = {
        {"client.create", &operatorUser, &people.at(2), "", 3},
        {"request.create", &operatorUser, &requests.at(0), "code", 5},
        {"payment.create", &operatorUser, &loans.at(1), "contract_number", 26},
        {"request.stage", &manager, &requests.at(4), "code", 30},
        {"loan.disburse", &manager, &loans.at(0), "contract_number", 52},
        {"client.update", &operatorUser, &people.at(7), "", 75},
        {"product.update", &manager, &m_backend.records(QStringLiteral("products")).at(0), "code",
         120},
        {"user.update", &manager, &m_backend.records(QStringLiteral("users")).at(0), "", 200},
    };
    // Added oldest first, so the newest is on top.
    for (auto it = std::rbegin(events); it != std::rend(events); ++it) {
        // Stamped `hoursAgo` hours before the current UTC time.
        const std::string when = ss(QDateTime::currentDateTimeUtc()
                                        .addSecs(-qint64(it->hoursAgo) * 3600)
                                        .toString(Qt::ISODate));
        // An empty field name gives a null `entity_code`. `details.name` is the record's name, or
        // "" when the record has none, as with loans and requests.
        m_backend.add(QStringLiteral("audit"),
                      Json{{"action", it->action},
                           {"actor_id", (*it->actor)["id"]},
                           {"actor_name", (*it->actor)["name"]},
                           {"entity_id", (*it->record)["id"]},
                           {"entity_code", *it->code ? (*it->record)[it->code] : Json(nullptr)},
                           {"details", Json{{"name", (*it->record).value("name", Json(""))}}},
                           {"created_at", when}});
    }
}

// Journal lines, sync operations, anti-money-laundering alerts, role scopes and backup archives.
void DemoSeed::administration() {
    const QList<Json>& payments = m_backend.records(QStringLiteral("payments"));
    // Covers at most the first six payments and writes fewer when there are fewer.
    for (int i = 0; i < std::min<int>(6, int(payments.size())); ++i) {
        const Json& payment = payments.at(i);
        const QString reference = QStringLiteral("LC-%1").arg(1000 + i);
        // Each payment yields a balanced pair with the same reference and date: a debit line and
        // then a credit line of equal amount.
        for (const bool debit : {true, false}) {
            m_backend.add(QStringLiteral("journal"),
                          Json{{"reference", ss(reference)},
                               {"source", "payment"},
                               {"account", debit ? "Disponibilidades" : "Créditos a clientes"},
                               {"debit_cents", debit ? payment["amount_cents"] : Json(0)},
                               {"credit_cents", debit ? Json(0) : payment["amount_cents"]},
                               {"created_at", payment["paid_at"]}});
        }
    }
    // Sync operation statuses are indexed by i, and only the fourth, rejected one carries an error
    // text.
    const char* syncStatuses[] = {"applied", "applied", "accepted", "rejected"};
    for (int i = 0; i < 4; ++i) {
        // Operations alternate between the two kinds. Each hash is an eight-digit hex text that
        // differs per row. The record is dated i days back at hour 8 + i.
        m_backend.add(QStringLiteral("sync-operations"),
                      Json{{"client_operation_id", ss(uuidText())},
                           {"operation", i % 2 ? "payment.create" : "client.update"},
                           {"payload_hash", ss(QStringLiteral("%1").arg(0x5f3a9c17u + i * 7919u, 8,
                                                                        16, QLatin1Char('0')))},
                           {"status", syncStatuses[i]},
                           {"error", i == 3 ? Json("Versão do registo desactualizada.") : Json()},
                           {"created_at", stamp(m_today.addDays(-i), 8 + i)}});
    }
    const QList<Json>& people = m_backend.records(QStringLiteral("clients"));
    const struct {
        int client;
        const char* severity;
        const char* reason;
        const char* status;
    } alerts[] = {
        {5, "medium", "Depósito ou pagamento em numerário elevado", "open"},
        {12, "high", "Pagamento feito por terceiros sem relação aparente", "investigating"},
        {20, "low", "Pagamentos fraccionados para evitar limites", "dismissed"},
    };
    int n = 0;
    for (const auto& alert : alerts) {
        // The three alerts are dated 4, 13 and 22 days back and point at clients 5, 12 and 20.
        const QDate date = m_today.addDays(-4 - n * 9);
        m_backend.add(QStringLiteral("aml-alerts"),
                      Json{{"reference", ss(QStringLiteral("AML%1-09%2000")
                                                .arg(date.toString(QStringLiteral("yyyyMMdd")))
                                                .arg(n + 1))},
                           {"client_id", people.at(alert.client)["id"]},
                           {"client_name", people.at(alert.client)["name"]},
                           {"severity", alert.severity},
                           {"reason", alert.reason},
                           {"status", alert.status},
                           {"created_at", stamp(date)}});
        ++n;
    }
    // Each scoped role at its defaults: every key it opens (the start page too, which no manager
    // grants or takes away) and every key a manager may grant it.
    for (const WorkspaceRole role : scopedRoles()) {
        // Sorted so the stored routes keep the same order on every run, whatever order the set
        // returns.
        QStringList opened = RouteAccess::defaultRoutes(role).values();
        opened.sort();
        Json routes = Json::array();
        for (const QString& key : std::as_const(opened)) {
            routes.push_back(ss(key));
        }
        // Every chip key of every group is grantable, so every role gets the same list.
        Json grantable = Json::array();
        for (const RoleScopeGroup& group : roleScopeGroups()) {
            for (const RoleScopeChip& chip : group.chips) {
                grantable.push_back(ss(chip.key));
            }
        }
        // The role's name serves as both id and role.
        m_backend.add(QStringLiteral("role-scopes"), Json{{"id", ss(workspaceRoleName(role))},
                                                          {"role", ss(workspaceRoleName(role))},
                                                          {"routes", routes},
                                                          {"grantable", grantable},
                                                          {"custom", false}});
    }
    // The loop runs from i = 3 down to 0, so the oldest archive, 21 days back, is added first and
    // the one from the seed day last. Only the two newest have a verification stamp.
    const char* kinds[] = {"scheduled", "scheduled", "manual", "pre_restore"};
    for (int i = 3; i >= 0; --i) {
        m_backend.add(QStringLiteral("backup-archives"),
                      Json{{"kind", kinds[i]},
                           {"row_count", 4210 - i * 37},
                           {"size_bytes", 1835008 - i * 16384},
                           {"verified_at", i < 2 ? Json(stamp(m_today.addDays(-i), 3)) : Json()},
                           {"status", "available"},
                           {"created_at", stamp(m_today.addDays(-i * 7), 2)}});
    }
}

// The institution's settings as key-value rows.
void DemoSeed::settings() {
    const std::array rows{
        std::pair{"tradeName", "Crédito Rápido"},
        std::pair{"legalName", "Crédito Rápido, Lda"},
        std::pair{"nuit", "400987654"},
        std::pair{"license", "BM-MC-0427"},
        std::pair{"email", "geral@creditorapido.co.mz"},
        std::pair{"phone", "+258 21 300 400"},
        std::pair{"province", "Maputo Cidade"},
        std::pair{"city", "Maputo"},
        std::pair{"address", "Av. 24 de Julho, 1250"},
        std::pair{"bank", "BCI"},
        std::pair{"accountHolder", "Crédito Rápido, Lda"},
        std::pair{"bankAccount", "0001 2345 6789 01"},
    };
    // Appended straight to the collection rather than through `add`, each with its own random id
    // and version 1.
    for (const auto& [key, value] : rows) {
        m_backend.m_collections[QStringLiteral("organization-settings")].append(
            Json{{"id", ss(uuidText())}, {"key", key}, {"value", value}, {"version", 1}});
    }
}

// Load data: unique clients registered this month, one alert for each, and 100 loans placed at the
// head of the loan list.
void DemoSeed::volume(int rows) {
    if (rows <= 0) {
        return;
    }
    // The days from the first of the month through today inclusive. On the 10th, `days` is 10 and
    // registrations cycle through the 1st to the 10th.
    const QDate first(m_today.year(), m_today.month(), 1);
    const int days = int(first.daysTo(m_today)) + 1;
    // Continues the name and city pattern from the existing client count, which is 60 after
    // `seed`.
    const int start = int(m_backend.records(QStringLiteral("clients")).size());
    QList<std::pair<Json, Json>> people; // id and name of each new client
    people.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const int n = start + i;
        // The trailing `i + 1` keeps the names unique even when the table picks repeat.
        const QString name = QStringLiteral("%1 %2 %3 %4")
                                 .arg(QString::fromUtf8(kGiven[n % kGiven.size()]),
                                      QString::fromUtf8(kFamily[(n * 7) % kFamily.size()]),
                                      QString::fromUtf8(kFamily[(n / 7 + 3) % kFamily.size()]))
                                 .arg(i + 1)
                                 .toUpper();
        // Registrations cycle through the days of this month, so none falls in the future.
        const QDate registered = first.addDays(i % days);
        Json& client = m_backend.add(
            QStringLiteral("clients"),
            Json{{"name", ss(name)},
                 {"document", ss(QStringLiteral("1102%1B").arg(i, 8, 10, QLatin1Char('0')))},
                 {"document_type", "BI"},
                 {"nuit", ss(QString::number(500000000 + i))},
                 {"phone", ss(QStringLiteral("+25882%1").arg(1000000 + i))},
                 {"city", kCities[n % kCities.size()]},
                 {"occupation", kOccupations[n % kOccupations.size()]},
                 {"status", n % 11 == 4 ? "Em risco" : n % 3 == 0 ? "Bom" : "Regular"},
                 {"registration_date", ss(isoDate(registered))},
                 {"created_at", stamp(registered, 0)},
                 {"updated_at", stamp(registered, 0)}});
        // Keeps each new client's id as assigned by `add`, with the name, for the alerts and loans
        // below.
        people.append(std::pair{client["id"], client["name"]});
    }

    constexpr std::array severities{"low", "medium", "high"};
    constexpr std::array statuses{"open", "investigating", "resolved", "dismissed"};
    constexpr std::array reasons{"Depósito ou pagamento em numerário elevado",
                                 "Pagamento feito por terceiros sem relação aparente",
                                 "Pagamentos fraccionados para evitar limites",
                                 "Reembolso antecipado sem origem de fundos clara"};
    // One alert per new client, dated back over the past year. Severity changes every row, status
    // every two rows and reason every three rows.
    for (int i = 0; i < rows; ++i) {
        const QDate date = m_today.addDays(-(i % 365));
        m_backend.add(QStringLiteral("aml-alerts"),
                      Json{{"reference", ss(QStringLiteral("AML%1-%2")
                                                .arg(date.toString(QStringLiteral("yyyyMMdd")))
                                                .arg(i + 1, 6, 10, QLatin1Char('0')))},
                           {"client_id", people.at(i).first},
                           {"client_name", people.at(i).second},
                           {"severity", severities[i % severities.size()]},
                           {"reason", reasons[(i / 3) % reasons.size()]},
                           {"status", statuses[(i / 2) % statuses.size()]},
                           {"created_at", stamp(date)}});
    }
    // From here on, alert lists are answered whole, whatever limit and offset ask.
    m_backend.m_unpaged.insert(QStringLiteral("aml-alerts"));

    // The collections screen reads the first 100 loans and each one's instalments.
    constexpr int kLoans = 100;
    // Rounds up: 250 rows gives 3 months per loan, so the 100 loans have 300 instalments.
    const int months = (rows + kLoans - 1) / kLoans;
    // The first product is the agricultural one, because products are added in that order.
    const Json& product = m_backend.records(QStringLiteral("products")).first();
    QList<Json>& loans = m_backend.m_collections[QStringLiteral("loans")];
    // Marks where the new loans begin, since `addLoan` puts them at the end of the list.
    const qsizetype before = loans.size();
    // When there are fewer than 100 new clients, the loans cycle over them.
    for (int i = 0; i < kLoans; ++i) {
        const auto& [client, name] = people.at(i % people.size());
        // Given its own random id so that `addLoan` has one, but it is never stored as a request.
        const Json request{{"id", ss(uuidText())},
                           {"client_id", client},
                           {"client_name", name},
                           {"product_id", product["id"]},
                           {"product_name", product["name"]},
                           {"amount_cents", 1000000LL * months},
                           {"months", months}};
        // Half the plan fallen due, none of it paid.
        m_backend.addLoan(request, m_today.addMonths(-months / 2), 0, QStringLiteral("active"));
    }
    // The new loans go first, so that they are the ones the collections read.
    QList<Json> added = loans.mid(before);
    // Moves the new loans from the end to the front while keeping their order.
    loans.remove(before, loans.size() - before);
    loans = added + loans;
}
