#include "demo/demo_backend.h"

#include <QDate>
#include <QDateTime>
#include <QUuid>

#include <array>

// The institution's data: clients, products, requests at every stage, loans with their
// instalments, payments, notifications, settings and the three members who sign in.
class DemoSeed {
public:
    explicit DemoSeed(DemoBackend& backend) : m_backend(backend) {}
    void run();

private:
    void members();
    void clients();
    void products();
    void requests();
    void notifications();
    void settings();
    Json request(int n, const QString& stage);

    DemoBackend& m_backend;
    QDate m_today = QDate::currentDate();
};

namespace {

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

QString uuidText() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString isoDate(const QDate& date) {
    return date.toString(Qt::ISODate);
}

std::string stamp(const QDate& date, int hour = 9) {
    return ss(QDateTime(date, QTime(hour, 0), Qt::UTC).toString(Qt::ISODate));
}

} // namespace

void DemoBackend::seed() {
    DemoSeed(*this).run();
}

void DemoSeed::run() {
    members();
    products();
    clients();
    requests();
    notifications();
    settings();
}

void DemoSeed::members() {
    const QString organization = QStringLiteral("6f1c2a7e-0000-4000-8000-00000000000a");
    const QList<DemoBackend::Member> members{
        {QStringLiteral("gestora@creditorapido.co.mz"), QStringLiteral("Gestora#2026"),
         QStringLiteral("manager"), QStringLiteral("Ana Macuácua")},
        {QStringLiteral("operador@creditorapido.co.mz"), QStringLiteral("Operador#2026"),
         QStringLiteral("operator"), QStringLiteral("Hugo Sitoe")},
        {QStringLiteral("fiador@creditorapido.co.mz"), QStringLiteral("Fiador#2026"),
         QStringLiteral("guarantor"), QStringLiteral("Joaquina Mabunda")},
    };
    for (const DemoBackend::Member& member : members) {
        const QString id = m_backend.m_auth.addUser(member.email, member.password);
        const Json profile{{"id", ss(id)},
                           {"name", ss(member.name)},
                           {"email", ss(member.email)},
                           {"phone", "+258841234567"},
                           {"role", ss(member.role)},
                           {"active", true},
                           {"organization_id", ss(organization)},
                           {"organization_name", "Crédito Rápido Lda"}};
        m_backend.m_profiles.insert(id, profile);
        m_backend.add(QStringLiteral("users"), Json{{"id", ss(id)},
                                                    {"name", ss(member.name)},
                                                    {"email", ss(member.email)},
                                                    {"role", ss(member.role)},
                                                    {"active", true}});
        m_backend.m_members.append(member);
    }
    m_backend.add(QStringLiteral("payment-accounts"), Json{{"id", ss(uuidText())},
                                                           {"name", "Conta BCI — Operações"},
                                                           {"bank", "BCI"},
                                                           {"account_number", "0001 2345 6789 01"},
                                                           {"balance_cents", 485000000},
                                                           {"currency", "MZN"}});
    m_backend.add(QStringLiteral("payment-accounts"), Json{{"id", ss(uuidText())},
                                                           {"name", "Caixa da agência Maputo"},
                                                           {"bank", "Caixa"},
                                                           {"account_number", "CX-MPT-01"},
                                                           {"balance_cents", 12500000},
                                                           {"currency", "MZN"}});
}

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
    product("Microcrédito Agrícola", "AGR", "individual", 500000, 15000000, 3, 12, 3000);
    product("Crédito PME", "PME", "business", 5000000, 100000000, 6, 36, 2400);
    product("Crédito Pessoal", "PES", "individual", 1000000, 30000000, 3, 24, 3600);
}

void DemoSeed::clients() {
    for (int n = 0; n < 60; ++n) {
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromUtf8(kGiven[n % kGiven.size()]),
                                      QString::fromUtf8(kFamily[(n * 7) % kFamily.size()]),
                                      QString::fromUtf8(kFamily[(n * 3 + 5) % kFamily.size()]))
                                 .toUpper();
        const QDate registered = m_today.addDays(-30 - n * 11);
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
    const QList<Json>& people = m_backend.records(QStringLiteral("clients"));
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
    const Json& client = people.at((n * 7) % 59 + 1);
    const Json& product = products.at(n % products.size());
    const qint64 min = readInt(product, "min_amount_cents");
    const qint64 amount = (min + (n % 6) * 1500000) / 10000 * 10000;
    const QDate created = m_today.addDays(-3 - n * 4);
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

void DemoSeed::requests() {
    // 40 requests at every stage; 35 loans, most from disbursed requests of earlier months.
    const QList<std::pair<QString, int>> spread{
        {QStringLiteral("documentation"), 7}, {QStringLiteral("analysis"), 6},
        {QStringLiteral("committee"), 5},     {QStringLiteral("approved"), 8},
        {QStringLiteral("rejected"), 3},      {QStringLiteral("disbursed"), 11}};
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
            const Json& added = m_backend.add(QStringLiteral("requests"), std::move(record));
            if (stage == QLatin1String("disbursed")) {
                disbursed.append(added);
            }
        }
    }
    // The rest of the 35 loans come from requests of earlier years, kept as archived records.
    for (; disbursed.size() < 35; ++n) {
        Json record = request(n, QStringLiteral("disbursed"));
        record["archived"] = true;
        disbursed.append(m_backend.add(QStringLiteral("requests"), std::move(record)));
    }
    QList<Json>& requests = m_backend.m_collections[QStringLiteral("requests")];
    std::reverse(requests.begin(), requests.end());
    for (int i = 0; i < disbursed.size(); ++i) {
        const Json& request = disbursed.at(i);
        const int months = int(readInt(request, "months", 12));
        const QDate start = m_today.addMonths(-(1 + i % (months + 2)));
        const int elapsed = int(start.daysTo(m_today) / 30);
        // Every fifth loan is behind by two instalments.
        const int paid = std::min(months, std::max(0, elapsed - (i % 5 == 3 ? 2 : 0)));
        Json& loan = m_backend.addLoan(request, start, paid, QStringLiteral("active"));
        if (paid > 0) {
            const qint64 each = readInt(loan, "principal_cents") / months;
            for (int p = 0; p < std::min(paid, 3); ++p) {
                m_backend.add(QStringLiteral("payments"),
                              Json{{"loan_id", loan["id"]},
                                   {"contract_number", loan["contract_number"]},
                                   {"client_name", loan["client_name"]},
                                   {"amount_cents", each},
                                   {"method", p % 2 ? "mpesa" : "cash"},
                                   {"paid_at", stamp(start.addMonths(paid - p))},
                                   {"status", "confirmed"}});
            }
        }
    }
    QList<Json>& loans = m_backend.m_collections[QStringLiteral("loans")];
    std::reverse(loans.begin(), loans.end());
}

void DemoSeed::notifications() {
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
        const std::string when = ss(QDateTime::currentDateTimeUtc()
                                        .addSecs(-(qint64(item.age) * 24 + 3) * 3600)
                                        .toString(Qt::ISODate));
        Json notification{
            {"category", item.category}, {"type", item.category},
            {"title", ss(item.title)},   {"body", ss(item.body)},
            {"created_at", when},        {"read_at", item.read ? Json(when) : Json(nullptr)},
            {"archived_at", nullptr}};
        m_backend.add(QStringLiteral("notifications"), std::move(notification));
    }
}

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
    for (const auto& [key, value] : rows) {
        m_backend.m_collections[QStringLiteral("organization-settings")].append(
            Json{{"id", ss(uuidText())}, {"key", key}, {"value", value}, {"version", 1}});
    }
}
