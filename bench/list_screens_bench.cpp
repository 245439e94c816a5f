/*
 * Registers two benchmarks for every list case: one for opening the screen and one for a keystroke
 * in its search field. Each also times a bare Qt table given the same texts. A case scripts the
 * fake repository's replies for the paths its screen reads, then builds the screen inside a Stage.
 * A first, untimed opening yields the texts, size and row height that the Bare reference copies.
 * Each iteration times the bare view and then the screen, hands only the screen's time to the
 * manual clock, and totals both for report.
 */
#include "theme/app_theme.h"
#include "screen_bench_setup.h"
#include "data/api/cached_reads.h"
#include "data/application/paged_reads.h"
#include "core/async/detached.h"
#include "core/domain/clock.h"
#include "kit/data_table.h"
#include "features/administration/presentation/admin_view.h"
#include "features/audit/application/audit_logs_controller.h"
#include "features/audit/domain/audit_log_index.h"
#include "features/audit/presentation/audit_logs_view.h"
#include "features/clients/presentation/client_actions.h"
#include "features/clients/presentation/clients_view.h"
#include "host/route_registry.h"
#include "shell_model/application/route_page_controller.h"
#include "features/finance/domain/finance_areas.h"
#include "features/finance/presentation/finance_view.h"
#include "features/loan_book/presentation/collections_view.h"
#include "features/loan_book/presentation/portfolio_view.h"
#include "features/products/presentation/credit_products_view.h"
#include "features/reports/presentation/report_view.h"
#include "support/fake_workspace_host.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <memory>

// Every list screen with a search, at the size of a large institution (20,000 rows in one reply
// of an in-memory repository), beside a bare QTableView over a QStandardItemModel behind a
// QSortFilterProxyModel holding the same texts, in the same run and iteration by iteration:
//
//   BM_ListOpen/<screen>       the screen built over the reply until its table is laid out and
//                              painted; the bare view filled with the texts and painted.
//   BM_ListKeystroke/<screen>  one character typed into the screen's search field (a key event)
//                              until the table is painted again; the bare proxy's fixed-string
//                              filter set to that character and the view painted.
//
// The time reported is the screen's; the counters give the screen's and the bare view's mean
// time in milliseconds, their ratio, and the rows held (and shown after the keystroke). The row
// count is TOLVENAR_LIST_ROWS when set (a smaller count for a quick look), else 20,000.

namespace {

using Clocked = std::chrono::steady_clock;

// The size of the host window that every Stage shows its screen in.
const QSize kWindow(1280, 800);
// Passed to prepareScreenBench. Instalment due dates are counted in days from its date, and
// marchDay falls in its month.
const QDateTime kNow(QDate(2025, 3, 28), QTime(12, 0));

int rowCount() {
    bool ok = false;
    // ok stays false when the variable is unset or not a number. Zero and negative counts also
    // fall back to 20,000.
    const int rows = qEnvironmentVariableIntValue("TOLVENAR_LIST_ROWS", &ok);
    return ok && rows > 0 ? rows : 20000;
}

void prepare() {
    // Each benchmark calls this before it builds its Stage.
    prepareScreenBench(kNow);
}

const char* const kNames[] = {"Solange Macuacua", "Hugo Sitoe",  "Ana Cossa",  "Rosa Nhaca",
                              "João Tembe",       "Marta Sol",   "Ilda Mondlane", "Carlos Muianga"};

// Names that come round in another order every eight records, so that any stride of the records
// (the even ones, say) meets them all.
std::string nameOf(int i) {
    // Worked: i = 0 → kNames[0]; i = 8 → (8 + 1) % 8 = 1; i = 16 → 2. Even i from 0 to 14 then
    // give slots 0, 2, 4, 6, 1, 3, 5, 7. The index suffix keeps every name unique.
    return std::string(kNames[(i + i / 8) % 8]) + " " + std::to_string(i);
}

std::string idOf(const char* prefix, int i) {
    return std::string(prefix) + "-" + std::to_string(i);
}

// A day of March 2025 (the pinned clock's month), as the back end writes it.
std::string marchDay(int i) {
    // Days run 1 to 27, zero-padded: i = 30 → 1 + 3 = 4 → "2025-03-04T09:30:00Z".
    return QStringLiteral("2025-03-%1T09:30:00Z")
        .arg(1 + i % 27, 2, 10, QLatin1Char('0'))
        .toStdString();
}

std::string isoDay(const QDate& date) {
    return date.toString(Qt::ISODate).toStdString();
}

Json loanRow(int i) {
    static const char* const states[] = {"active", "active", "overdue", "settled", "disbursed"};
    // Amounts grow with i, so no two rows share a principal. Statuses repeat every five rows, two
    // of them active. client_id cycles over 100 client ids.
    return Json{{"id", idOf("L", i)},
                {"code", "CR-2025/" + std::to_string(i)},
                {"client_id", idOf("c", i % 100)},
                {"client_name", nameOf(i)},
                {"principal_cents", 1000000 + 37 * i},
                {"balance_cents", 500000 + 11 * i},
                {"outstanding_cents", 500000 + 11 * i},
                {"annual_rate_bps", 2400},
                {"term_months", 12},
                {"status", states[i % 5]},
                {"disbursed_at", marchDay(i)},
                {"created_at", marchDay(i)}};
}

Json loans(int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        rows.push_back(loanRow(i));
    }
    return rows;
}

// Instalments of one loan, `count` of them, due `firstDay` days from today and a day apart.
Json instalments(int count, int firstDay, int step) {
    Json rows = Json::array();
    // The due date is kNow's date plus firstDay + n × step. With firstDay −60 and step 1 the dates
    // are 60, 59, 58… days ago. Every third instalment (n = 0, 3, 6…) carries a partial payment.
    for (int n = 0; n < count; ++n) {
        rows.push_back(Json{{"id", idOf("i", n)},
                            {"number", n + 1},
                            {"due_date", isoDay(kNow.date().addDays(firstDay + n * step))},
                            {"principal_cents", 80000},
                            {"interest_cents", 15000},
                            {"paid_cents", n % 3 == 0 ? 20000 : 0},
                            {"remaining_cents", n % 3 == 0 ? 75000 : 95000}});
    }
    return rows;
}

// `records` served as the back end pages them: `path?limit=100&offset=…`, a page of 100 at a time,
// and a short (or empty) last page.
void replyPaged(FakeRepository& repository, const QString& path, const Json& records) {
    // The page size comes from paged_reads, so these paths match the ones the paged reader asks
    // for.
    constexpr int page = paged_reads::kPageSize;
    const int count = int(records.size());
    // Worked: 250 records give pages at offsets 0, 100 and 200 holding 100, 100 and 50. At 200
    // records the page at offset 200 is empty, because the break needs offset + page to pass
    // count. Zero records still reply one empty page at offset 0.
    for (int offset = 0;; offset += page) {
        Json part = Json::array();
        for (int i = offset; i < std::min(count, offset + page); ++i) {
            part.push_back(records[std::size_t(i)]);
        }
        repository.reply(path + QStringLiteral("?limit=%1&offset=%2").arg(page).arg(offset),
                         std::move(part));
        if (offset + page > count) {
            break;
        }
    }
}

// `rows` instalments spread over 100 loans (the first 100, as the instalment screens read).
void scriptInstalments(FakeRepository& repository, int rows, int firstDay, int step) {
    // At least one instalment per loan. 20,000 rows give 200 per loan, 20,000 in total. 50 rows
    // give 1 per loan, so 100 instalments in total.
    const int perLoan = std::max(1, rows / 100);
    replyPaged(repository, QStringLiteral("/loans"), loans(100));
    for (int i = 0; i < 100; ++i) {
        // The path uses "L-i", the id loans() gives loan i. Subtracting i % 7 moves each loan's
        // first date up to six days earlier.
        repository.reply(QStringLiteral("/loans/L-%1/installments").arg(i),
                         instalments(perLoan, firstDay - (i % 7), step));
    }
}

Json accounts(int count) {
    // Kinds cycle every three accounts. Each ninth account, starting with account 0, is inactive.
    static const char* const kinds[] = {"bank", "mobile", "till"};
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        rows.push_back(Json{{"id", idOf("acc", i)},
                            {"name", "Conta " + nameOf(i)},
                            {"code", "CT-" + std::to_string(1000 + i)},
                            {"type", kinds[i % 3]},
                            {"active", i % 9 != 0},
                            {"balance_cents", 250000 + 97 * i},
                            {"currency", "MZN"}});
    }
    return rows;
}

Json payments(int count) {
    static const char* const methods[] = {"mpesa", "bank_transfer", "emola", "bci", "bim"};
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        // loan_code cycles over 4,000 codes, and account_id over the ten ids that accounts(10)
        // creates. Each eleventh payment, starting with payment 0, is reversed.
        rows.push_back(Json{{"id", idOf("p", i)},
                            {"reference_code", "PG-" + std::to_string(i)},
                            {"loan_code", "CR-2025/" + std::to_string(i % 4000)},
                            {"client_name", nameOf(i)},
                            {"account_id", idOf("acc", i % 10)},
                            {"method", methods[i % 5]},
                            {"amount_cents", 95000 + i},
                            {"reversed", i % 11 == 0},
                            {"created_at", marchDay(i)}});
    }
    return rows;
}

// Cash entries, half of them income and half outflow.
Json cashEntries(int count) {
    static const char* const incomes[] = {"payment", "manual.deposit"};
    static const char* const outflows[] = {"disbursement", "loan.topup", "payment.reversal"};
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        // Even rows are income with a positive amount; odd rows are outflows with a negative one.
        // For income, i % 4 / 2 picks payment for i = 0 and manual.deposit for i = 2. For
        // outflows, i = 1 gives loan.topup, 3 gives disbursement and 5 gives payment.reversal.
        // Only i % 6 == 1 rows carry a description, so only outflows do.
        const bool income = i % 2 == 0;
        rows.push_back(Json{{"id", idOf("ce", i)},
                            {"source", income ? incomes[i % 4 / 2] : outflows[i % 3]},
                            {"amount_cents", income ? 120000 + i : -(80000 + i)},
                            {"reference_code", "MV-" + std::to_string(i)},
                            {"account_id", idOf("acc", i % 10)},
                            {"client_name", nameOf(i)},
                            {"description", i % 6 == 1 ? "Renda do escritório de Xai-Xai" : ""},
                            {"created_at", marchDay(i)}});
    }
    return rows;
}

Json adminRows(const QString& kind, int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        // Every kind shares id and created_at. update() merges the kind's own fields into the row.
        Json row{{"id", idOf("r", i)}, {"created_at", marchDay(i)}};
        if (kind == QLatin1String("aml")) {
            static const char* const severities[] = {"low", "medium", "high"};
            static const char* const states[] = {"open", "investigating", "resolved", "dismissed"};
            row.update(Json{{"reference", "AML-" + std::to_string(i)},
                            {"client_name", nameOf(i)},
                            {"client_code", "CL-" + std::to_string(i)},
                            {"reason", "Depósito em numerário acima do limite"},
                            {"severity", severities[i % 3]},
                            {"status", states[i % 4]},
                            {"created_by_name", "Ana Cossa"}});
        } else if (kind == QLatin1String("users")) {
            static const char* const roles[] = {"analyst", "operator", "guarantor", "manager"};
            row.update(Json{{"name", nameOf(i)},
                            {"email", "utilizador" + std::to_string(i) + "@tolvenar.test"},
                            {"role", roles[i % 4]},
                            {"active", i % 5 != 0}});
        } else if (kind == QLatin1String("sync")) {
            static const char* const states[] = {"accepted", "applied", "failed"};
            row.update(Json{{"operation", "POST /payments"},
                            {"reference", "4f1c2a7e-9b3d-4c5e-8f6a-" + std::to_string(100000 + i)},
                            {"status", states[i % 3]},
                            {"payload_hash", "e3b0c442" + std::to_string(9000000 + 7 * i)}});
        } else if (kind == QLatin1String("accounting")) {
            static const char* const sources[] = {"payment", "disbursement", "manual.withdrawal"};
            row.update(Json{{"reference", "LD-" + std::to_string(i)},
                            {"source", sources[i % 3]},
                            {"lines", Json::array({Json{{"account", "till"}, {"debit", 50000 + i}},
                                                   Json{{"account", "loans"},
                                                        {"credit", 50000 + i}}})}});
        } else {
            // Any kind not matched above, "backup" among them, gets these backup fields.
            static const char* const kinds[] = {"scheduled", "manual", "pre_restore", "imported"};
            row.update(Json{{"storage_key", "backups/" + std::to_string(i) + ".bin"},
                            {"kind", kinds[i % 4]},
                            {"size_bytes", 1048576 + 4096 * i},
                            {"row_count", 12000 + i},
                            {"status", i % 13 == 0 ? "failed" : "available"}});
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

Json products(int count) {
    static const char* const states[] = {"active", "active", "draft", "inactive"};
    static const char* const types[] = {"individual", "salary", "group"};
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        rows.push_back(Json{{"id", idOf("prd", i)},
                            {"name", "Crédito " + nameOf(i)},
                            {"code", "PRD-" + std::to_string(i)},
                            {"product_type", types[i % 3]},
                            {"status", states[i % 4]},
                            {"description", "Crédito para pequenos negócios"},
                            {"currency", "MZN"},
                            {"min_amount_cents", 500000},
                            {"max_amount_cents", 50000000 + i},
                            {"annual_rate_bps", 2400 + i % 600},
                            {"payment_frequency", "monthly"},
                            {"min_months", 1},
                            {"max_months", 24},
                            {"version", 1}});
    }
    return rows;
}

QList<Json> auditEvents(int count) {
    static const char* const actions[] = {"loan.disburse", "client.update", "payment.reverse",
                                          "aml.status", "loan.restructure"};
    // Events go back from an hour before kNow, 97 seconds apart. At 20,000 events the oldest is
    // about 22 days earlier. Ids start at 1.
    const QDateTime newest(QDate(2025, 3, 28), QTime(11, 0));
    QList<Json> events;
    events.reserve(count);
    for (int i = 0; i < count; ++i) {
        events.append(Json{{"id", i + 1},
                           {"action", actions[i % 5]},
                           {"created_at", ss(newest.addSecs(-97 * i).toUTC().toString(Qt::ISODate))},
                           {"actor_name", kNames[i % 8]},
                           {"entity_code", ss(QStringLiteral("CR-2025/%1").arg(i))},
                           {"details", {{"amount_cents", 1000 * (i % 300)}, {"reason", "Pedido"}}}});
    }
    return events;
}

Json clients(int count) {
    // registration_date days run from 10 to 27. The day needs no padding because it is always two
    // digits.
    static const char* const states[] = {"Regular", "Bom", "Risco", "Normal"};
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        rows.push_back(Json{{"id", idOf("c", i)},
                            {"name", nameOf(i)},
                            {"phone", "84" + std::to_string(1000000 + i)},
                            {"document", "BI-" + std::to_string(110000000 + i)},
                            {"status", states[i % 4]},
                            {"registration_date", "2024-03-" + std::to_string(10 + i % 18)}});
    }
    return rows;
}

// The clients page as the shell shows it: the shell's search field above the clients screen.
// Typing alone loads nothing there; Return reads the first page again with the text.
class ClientsPage : public QWidget {
public:
    // The controller reads "clients" pages through the host's repository and takes host.search as
    // its query. Typing only stores the text in host.search; Return calls firstPage to read again
    // with it. The lambdas capture host by reference, so host must outlive the page.
    explicit ClientsPage(FakeWorkspaceHost& host)
        : m_actions(host),
          m_records([&host]() -> Repository& { return host.api(); }, QStringLiteral("clients"),
                    [&host] { return host.search; }) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        auto* search = new QLineEdit();
        search->setObjectName(QStringLiteral("workspace-search"));
        search->setClearButtonEnabled(true);
        column->addWidget(search);
        // The view shares m_actions and m_records with the page. The layout reparents both widgets
        // to the page, which then owns them.
        column->addWidget(new ClientsView(host, host, m_actions, m_records));
        connect(search, &QLineEdit::textChanged, this,
                [&host](const QString& text) { host.search = text; });
        connect(search, &QLineEdit::returnPressed, this, [this] {
            // Stage::settled waits on the controller's loading and refreshing flags, not on this
            // call.
            detached(m_records.firstPage(), QStringLiteral("bench search"));
        });
    }
    // The screen's own page of rows.
    RoutePageController& records() { return m_records; }

private:
    // Declared before m_records, so it is constructed first and destroyed last.
    ClientActions m_actions;
    RoutePageController m_records;
};

// One list screen to benchmark: how to script its replies, how to build it, the object names of
// the child widgets to find, and the key to type.
struct ListCase {
    QString name;
    QString search; // the search field's object name
    QString table;  // the table's object name
    Qt::Key key;    // the character typed
    // Runs once per Stage, before any screen is built, so every reply is in place when the screen
    // reads.
    std::function<void(FakeWorkspaceHost&, int rows)> script;
    std::function<std::unique_ptr<QWidget>(FakeWorkspaceHost&)> build;
    // The texts the bare view holds, when not the screen's table rows (a paged screen).
    std::function<QList<QStringList>(FakeWorkspaceHost&, int rows)> texts = {};
    // When set, Stage presses Return after typing and after clearing.
    bool serverSearch = false; // Return sends the search to the back end
};

QList<ListCase> listCases() {
    QList<ListCase> cases;
    // Wraps a factory that returns a concrete view in one that returns std::unique_ptr<QWidget>,
    // the type the build member takes.
    const auto hosted = [](auto make) {
        return [make](FakeWorkspaceHost& host) -> std::unique_ptr<QWidget> { return make(host); };
    };
    cases.append({QStringLiteral("reports"), QStringLiteral("report-search"),
                  QStringLiteral("report-table"), Qt::Key_H,
                  [](FakeWorkspaceHost& host, int rows) {
                      Json people = Json::array();
                      for (int i = 0; i < 100; ++i) {
                          people.push_back(Json{{"id", idOf("c", i)}, {"name", nameOf(i)}});
                      }
                      // One page of 100 clients, then an empty page at offset 100.
                      host.repository.reply(QStringLiteral("/clients?limit=100&offset=0"), people);
                      host.repository.reply(QStringLiteral("/clients?limit=100&offset=100"),
                                            Json::array());
                      host.repository.reply(QStringLiteral("/requests"), Json::array());
                      const Json all = loans(rows);
                      // page <= rows / 100: 20,000 rows give pages 0 to 200, the last one empty;
                      // 250 rows give pages 0 to 2, the last one holding 50.
                      for (int page = 0; page <= rows / 100; ++page) {
                          Json part = Json::array();
                          for (int i = page * 100; i < std::min(rows, page * 100 + 100); ++i) {
                              part.push_back(all[std::size_t(i)]);
                          }
                          host.repository.reply(
                              QStringLiteral("/loans?limit=100&offset=%1").arg(page * 100), part);
                      }
                  },
                  hosted([](FakeWorkspaceHost& host) {
                      return std::make_unique<ReportView>(QStringLiteral("Créditos"),
                                                          host.repository);
                  })});
    cases.append({QStringLiteral("collections"), QStringLiteral("collections-search"),
                  QStringLiteral("collections-table"), Qt::Key_H,
                  [](FakeWorkspaceHost& host, int rows) {
                      // Loan 0's instalments fall due from 60 days ago, one a day, and later loans
                      // start up to six days earlier.
                      scriptInstalments(host.repository, rows, -60, 1);
                  },
                  hosted([](FakeWorkspaceHost& host) {
                      return std::make_unique<CollectionsView>(host.repository);
                  })});
    cases.append({QStringLiteral("portfolio"), QStringLiteral("portfolio-search"),
                  QStringLiteral("portfolio-table"), Qt::Key_H,
                  [](FakeWorkspaceHost& host, int rows) {
                      // All the rows come in the first page at offset 0.
                      host.repository.reply(QStringLiteral("/loans?limit=100&offset=0"),
                                            loans(rows));
                  },
                  hosted([](FakeWorkspaceHost& host) {
                      return std::make_unique<PortfolioView>(host.repository);
                  })});
    for (const FinanceSpec& spec : financeSpecs()) {
        const FinanceArea area = spec.area;
        if (area == FinanceArea::earnings) {
            continue; // a screen of its own, not a list
        }
        const QString key = spec.key;
        // The name is "finance-" plus the area's label with its spaces turned into hyphens.
        cases.append(
            {QStringLiteral("finance-") + QString(spec.label).replace(QLatin1Char(' '), QLatin1Char('-')),
             QStringLiteral("finance-search"), QStringLiteral("finance-table"), Qt::Key_H,
             [area](FakeWorkspaceHost& host, int rows) {
                 // Only these two areas list accounts, so only they get rows accounts. The others
                 // get ten, enough for the account ids that payments and cash entries point at
                 // through i % 10.
                 const bool accountArea =
                     area == FinanceArea::balances || area == FinanceArea::assets;
                 replyPaged(host.repository, QStringLiteral("/accounts"),
                            accounts(accountArea ? rows : 10));
                 switch (area) {
                 case FinanceArea::reversals:
                 case FinanceArea::refunds:
                     replyPaged(host.repository, QStringLiteral("/payments"), payments(rows));
                     break;
                 case FinanceArea::income:
                 case FinanceArea::expenses:
                     // Half the entries are of the area: twice as many come.
                     replyPaged(host.repository, QStringLiteral("/cash-entries"),
                                cashEntries(2 * rows));
                     break;
                 case FinanceArea::disbursements:
                     replyPaged(host.repository, QStringLiteral("/loans"), loans(rows));
                     break;
                 case FinanceArea::overdue:
                     // Each loan's instalments run backwards a day apart, starting from yesterday
                     // minus i % 7 days.
                     scriptInstalments(host.repository, rows, -1, -1);
                     break;
                 case FinanceArea::upcoming:
                     // Within the 30 days ahead: many instalments of a loan fall on one day.
                     scriptInstalments(host.repository, rows, 7, 0);
                     break;
                 // Other areas get only the accounts.
                 default:
                     break;
                 }
             },
             hosted([key](FakeWorkspaceHost& host) {
                 return std::make_unique<FinanceView>(host, key);
             })});
    }
    cases.append({QStringLiteral("products"), QStringLiteral("products-search"),
                  QStringLiteral("products-table"), Qt::Key_H,
                  [](FakeWorkspaceHost& host, int rows) {
                      // All the products come in one first page. The credit types supply the three
                      // product_type codes that products() uses.
                      host.repository.reply(QStringLiteral("/products?limit=100&offset=0"),
                                            products(rows));
                      host.repository.reply(
                          QStringLiteral("/credit-types"),
                          Json::array({Json{{"code", "individual"}, {"name", "Individual"}},
                                       Json{{"code", "salary"}, {"name", "Salário"}},
                                       Json{{"code", "group"}, {"name", "Grupo solidário"}}}));
                  },
                  hosted([](FakeWorkspaceHost& host) {
                      return std::make_unique<CreditProductsView>(host);
                  })});
    for (const char* kind : {"aml", "users", "sync", "accounting", "backup"}) {
        const QString name = QString::fromLatin1(kind);
        // The journal names no people: a digit of its references and sums narrows it.
        const Qt::Key key = name == QLatin1String("accounting") ? Qt::Key_7 : Qt::Key_H;
        cases.append({QStringLiteral("admin-") + name, QStringLiteral("admin-search"),
                      QStringLiteral("admin-table"), key,
                      [name](FakeWorkspaceHost& host, int rows) {
                          // The path comes from the kind's admin spec. adminKindOf's result is
                          // dereferenced unchecked, so every kind in the list above must be one it
                          // knows.
                          host.repository.reply(QLatin1Char('/') + adminSpec(*adminKindOf(name)).path +
                                                    QStringLiteral("?limit=100&offset=0"),
                                                adminRows(name, rows));
                          host.repository.reply(QStringLiteral("/role-scopes"), Json::array());
                      },
                      hosted([name](FakeWorkspaceHost& host) {
                          return std::make_unique<AdminView>(host, name);
                      })});
    }
    cases.append(
        {QStringLiteral("audit"), QStringLiteral("audit-search"), QStringLiteral("audit-table"),
         Qt::Key_H,
         [](FakeWorkspaceHost& host, int rows) {
             const QList<Json> events = auditEvents(rows);
             const int page = AuditLogsController::pageSize;
             // Every page the screen may ask for: past the last event, an empty one.
             for (int offset = 0; offset < AuditLogsController::defaultLimit; offset += page) {
                 host.repository.reply(AuditLogsController::eventsPath(page, offset),
                                       Json(events.mid(offset, page)));
             }
             // A one-event read at offset defaultLimit, answered with the event just past the
             // limit when there is one, and empty otherwise.
             host.repository.reply(AuditLogsController::eventsPath(1, AuditLogsController::defaultLimit),
                                   Json(events.mid(AuditLogsController::defaultLimit, 1)));
             host.repository.reply(QStringLiteral("/users?limit=100&offset=0"), Json::array());
         },
         hosted([](FakeWorkspaceHost& host) {
             return std::make_unique<AuditLogsView>(host.repository);
         }),
         // The screen shows a page of its filtered events: the bare view holds all it keeps.
         [](FakeWorkspaceHost&, int rows) {
             // Builds an index over at most defaultLimit events and takes the cells of each of its
             // rows.
             const AuditLogIndex index(
                 auditEvents(std::min(rows, AuditLogsController::defaultLimit)), {});
             QList<QStringList> texts;
             for (int i = 0; i < index.size(); ++i) {
                 texts.append(index.cells(i));
             }
             return texts;
         }});
    cases.append({QStringLiteral("clients"), QStringLiteral("workspace-search"),
                  QStringLiteral("clients-table"), Qt::Key_H,
                  [](FakeWorkspaceHost& host, int rows) {
                      const Json all = clients(rows);
                      // "q=" answers the first read with an empty query. "q=h" answers the read
                      // after Return once 'h' is typed: the names that contain h in either case.
                      host.repository.reply(QStringLiteral("/clients?limit=50&offset=0&q="), all);
                      // What the back end finds for "h": the clients whose name has it.
                      Json found = Json::array();
                      for (const Json& row : all) {
                          if (readText(row, "name").contains(QLatin1Char('h'), Qt::CaseInsensitive)) {
                              found.push_back(row);
                          }
                      }
                      host.repository.reply(QStringLiteral("/clients?limit=50&offset=0&q=h"),
                                            found);
                      host.repository.reply(QStringLiteral("/co-signers?limit=50&offset=0&q="),
                                            Json::array());
                  },
                  [](FakeWorkspaceHost& host) -> std::unique_ptr<QWidget> {
                      auto page = std::make_unique<ClientsPage>(host);
                      // Starts the first read of "clients"; Stage::open waits until the controller
                      // is no longer loading.
                      detached(page->records().open(QStringLiteral("clients")),
                               QStringLiteral("bench open"));
                      return page;
                  },
                  {},
                  true});
    return cases;
}

// A screen in a shown 1280 × 800 window over a fake shell whose repository holds the replies.
struct Stage {
    // The case is copied into list. The host is built with a manager user. script runs here,
    // before any screen exists.
    explicit Stage(const ListCase& item, int rows)
        : list(item), host(Json{{"id", "u-1"}, {"role", "manager"}}, QStringLiteral("clients")) {
        list.script(host, rows);
        column = new QVBoxLayout(host.window.get());
        column->setContentsMargins(20, 20, 20, 20);
        host.window->resize(kWindow);
        host.window->show();
    }

    // Builds the screen and waits until its table shows the loaded rows.
    void open() {
        screen = list.build(host);
        column->addWidget(screen.get());
        screen->show();
        // findChild returns null when the screen lacks a widget of that object name; failed()
        // reports it.
        table = screen->findChild<DataTable*>(list.table);
        search = screen->findChild<QLineEdit*>(list.search);
        settle(true);
    }

    void close() {
        // Destroys the screen at once. The raw pointers into it are cleared because they would
        // dangle.
        screen.reset();
        table = nullptr;
        search = nullptr;
        // As the program's event loop does between frames: what the screen let go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next opening's page reads its rows anew.
        host.search.clear();
    }

    // Whether the screen's reads are done (and, on opening, its rows are in the table).
    bool settled(bool opening) {
        // Without a table there is nothing to wait on. Returning true ends settle's loop, and
        // failed() then reports the missing table.
        if (table == nullptr) {
            return true;
        }
        // The clients page is also waited on while its controller is loading or refreshing.
        if (auto* page = dynamic_cast<ClientsPage*>(screen.get());
            page && (page->records().loading() || page->records().refreshing())) {
            return false;
        }
        if (table->failure()) {
            return true; // a read the replies do not cover: told by `failed`
        }
        // On opening the model must also hold at least one row. After a keystroke, zero shown rows
        // is allowed.
        return !table->state().loading && (!opening || table->view()->model()->rowCount() > 0);
    }

    // Until the reads are done, then the layout and one painted frame of the window.
    void settle(bool opening = false) {
        // Spins the event loop with no time limit until the reads finish or the table reports a
        // failure.
        while (!settled(opening)) {
            QCoreApplication::processEvents();
        }
        paint();
    }

    void paint() {
        // Flushes posted layout requests first, so repaint() paints the laid-out widgets. The last
        // processEvents handles what painting posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        host.window->repaint();
        QCoreApplication::processEvents();
    }

    void type(Qt::Key key) {
        // Sends a press and a release to the search field.
        QTest::keyClick(search, key);
        if (list.serverSearch) {
            QTest::keyClick(search, Qt::Key_Return);
        }
        settle();
    }

    void clearSearch() {
        // clear() emits textChanged. For the clients page that empties host.search, and Return
        // then reads the page without a query.
        search->clear();
        if (list.serverSearch) {
            QTest::keyClick(search, Qt::Key_Return);
        }
        settle();
    }

    bool failed() const { return table == nullptr || search == nullptr || table->failure(); }

    // After a keystroke this is the number of rows the search left shown.
    int shownRows() const { return table ? table->view()->model()->rowCount() : 0; }

    // The texts of the table's rows and columns as it shows them.
    QList<QStringList> tableTexts() const {
        QList<QStringList> texts;
        const QAbstractItemModel* model = table->view()->model();
        // Reads the display text of every cell. For 20,000 rows this runs once, in referenceOf,
        // outside the timed loop.
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column) {
                cells.append(model->index(row, column).data().toString());
            }
            texts.append(cells);
        }
        return texts;
    }

    ListCase list;
    FakeWorkspaceHost host;
    QVBoxLayout* column = nullptr;
    std::unique_ptr<QWidget> screen;
    DataTable* table = nullptr;
    QLineEdit* search = nullptr;
};

// The bare reference: a QTableView over a QStandardItemModel through a QSortFilterProxyModel.
struct Bare {
    // texts is held by reference, so the Reference it comes from must outlive this Bare.
    Bare(const QList<QStringList>& texts, const QSize& size, int rowHeight)
        : texts(texts), size(size), rowHeight(rowHeight) {}

    void open() {
        // Takes the column count from the first row, or 1 when there are no rows.
        model = std::make_unique<QStandardItemModel>(
            0, texts.isEmpty() ? 1 : int(texts.first().size()));
        filter = std::make_unique<QSortFilterProxyModel>();
        // Matches regardless of case; filterKeyColumn −1 makes a row match when any of its columns
        // does.
        filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
        filter->setFilterKeyColumn(-1);
        filter->setSourceModel(model.get());
        view = std::make_unique<QTableView>();
        view->setModel(filter.get());
        // Rows are appended after the view is attached, so the timed open includes the view taking
        // each row insertion.
        for (const QStringList& line : texts) {
            QList<QStandardItem*> items;
            items.reserve(line.size());
            for (const QString& text : line) {
                items.append(new QStandardItem(text));
            }
            model->appendRow(items);
        }
        // The screen's row height and table size make both views paint a comparable number of
        // rows.
        view->verticalHeader()->setDefaultSectionSize(rowHeight);
        view->horizontalHeader()->setStretchLastSection(true);
        view->resize(size);
        view->show();
        paint();
    }

    void close() {
        // The view goes first and the proxy second, so neither is left over a deleted model.
        view.reset();
        filter.reset();
        model.reset();
    }

    void paint() {
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        QCoreApplication::processEvents();
    }

    void setFilter(const QString& text) {
        // An empty string shows every row again.
        filter->setFilterFixedString(text);
        paint();
    }

    const QList<QStringList>& texts;
    QSize size;
    int rowHeight;
    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<QSortFilterProxyModel> filter;
    std::unique_ptr<QTableView> view;
};

double secondsSince(Clocked::time_point start) {
    return std::chrono::duration<double>(Clocked::now() - start).count();
}

// Totals become mean milliseconds per iteration. Worked: a screen total of 0.3 s and a bare total
// of 0.06 s over 3 iterations give 100 ms, 20 ms and a ratio of 5. A zero bare total gives ratio
// 0, not a division by zero.
void report(benchmark::State& state, double screen, double bare, int rows) {
    const double iterations = double(state.iterations());
    state.counters["screen_ms"] = 1000.0 * screen / iterations;
    state.counters["bare_ms"] = 1000.0 * bare / iterations;
    state.counters["ratio"] = bare > 0 ? screen / bare : 0.0;
    state.counters["rows"] = rows;
}

// Opens the screen once to warm up and to read the texts and sizes the bare view takes.
struct Reference {
    QList<QStringList> texts;
    QSize size;
    // 56 stays only when the screen failed and no row height was read.
    int rowHeight = 56;
};

Reference referenceOf(Stage& stage, int rows) {
    // An untimed first opening that also warms up the screen's code paths.
    stage.open();
    Reference reference;
    if (stage.failed()) {
        return reference;
    }
    reference.texts = stage.list.texts ? stage.list.texts(stage.host, rows) : stage.tableTexts();
    reference.size = stage.table->view()->size();
    reference.rowHeight = stage.table->view()->verticalHeader()->defaultSectionSize();
    return reference;
}

// The texts the screen shows once open, for the bare view; none (and the benchmark skipped) when
// the screen shows no table, no search or a failed read.
Reference openedReference(benchmark::State& state, Stage& stage, int rows) {
    Reference reference = referenceOf(stage, rows);
    // SkipWithError does not leave the function, so callers must still check for empty texts and
    // return.
    if (reference.texts.isEmpty()) {
        state.SkipWithError("the screen shows no table, no search or a failed read");
    }
    return reference;
}

void listOpen(benchmark::State& state, const ListCase& item) {
    prepare();
    const int rows = rowCount();
    Stage stage(item, rows);
    const Reference reference = openedReference(state, stage, rows);
    if (reference.texts.isEmpty()) {
        return;
    }
    const int held = int(reference.texts.size());
    // Closes the warm-up screen, so each timed iteration builds a fresh one.
    stage.close();
    Bare bare(reference.texts, reference.size, reference.rowHeight);
    double screenTotal = 0;
    double bareTotal = 0;
    // Both views open and close inside each iteration, but only the screen's time goes to
    // SetIterationTime, which UseManualTime reports.
    for (auto _ : state) {
        auto start = Clocked::now();
        bare.open();
        bareTotal += secondsSince(start);
        bare.close();

        start = Clocked::now();
        stage.open();
        const double took = secondsSince(start);
        screenTotal += took;
        state.SetIterationTime(took);
        stage.close();
    }
    report(state, screenTotal, bareTotal, held);
}

void listKeystroke(benchmark::State& state, const ListCase& item) {
    prepare();
    const int rows = rowCount();
    Stage stage(item, rows);
    const Reference reference = openedReference(state, stage, rows);
    if (reference.texts.isEmpty()) {
        return;
    }
    Bare bare(reference.texts, reference.size, reference.rowHeight);
    // Both views stay open across iterations. Focus on the search field so QTest's key events
    // reach it.
    bare.open();
    stage.host.window->activateWindow();
    stage.search->setFocus(Qt::OtherFocusReason);
    // keyToAscii maps Key_H to 'h' and Key_7 to '7'. A key with no ASCII character leaves the bare
    // filter empty.
    const QString typed = QTest::keyToAscii(item.key) == 0
                              ? QString()
                              : QString(QChar::fromLatin1(QTest::keyToAscii(item.key)));
    double screenTotal = 0;
    double bareTotal = 0;
    int screenShown = 0;
    int bareShown = 0;
    for (auto _ : state) {
        // Clears both searches before the timed part; neither clock spans this reset.
        state.PauseTiming();
        bare.setFilter(QString());
        stage.clearSearch();
        state.ResumeTiming();

        auto start = Clocked::now();
        bare.setFilter(typed);
        bareTotal += secondsSince(start);
        bareShown = bare.filter->rowCount();

        start = Clocked::now();
        stage.type(item.key);
        const double took = secondsSince(start);
        screenTotal += took;
        state.SetIterationTime(took);
        screenShown = stage.shownRows();
    }
    report(state, screenTotal, bareTotal, int(reference.texts.size()));
    // shown and bare_shown hold the counts from the last iteration.
    state.counters["shown"] = screenShown;
    state.counters["bare_shown"] = bareShown;
    bare.close();
    stage.close();
}

// Runs during static initialisation, so every case is registered before the benchmarks run. Each
// lambda holds its own copy of the case. Openings run 3 iterations and keystrokes 5.
[[maybe_unused]] const bool registered = [] {
    for (const ListCase& item : listCases()) {
        benchmark::RegisterBenchmark(("BM_ListOpen/" + item.name).toStdString().c_str(),
                                     [item](benchmark::State& state) { listOpen(state, item); })
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("BM_ListKeystroke/" + item.name).toStdString().c_str(),
            [item](benchmark::State& state) { listKeystroke(state, item); })
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
