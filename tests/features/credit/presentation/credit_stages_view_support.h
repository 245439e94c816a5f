/*
 * Fixture for the stage screen tests. SetUp starts a loopback back end and scripts JSON answers
 * for requests, loans, clients, users, payment accounts and products. A test then builds a
 * CreditStagesView over road.repository with open(). The widget helpers look children up by object
 * name and pick the loan or request variant from the current stage key. They must therefore be
 * called after open, and their results read again after setStageKey. A test can replace any
 * scripted answer by calling answer again on the same path.
 */
#pragma once

#include "data/api/cached_reads.h"
#include "data/api/road_support.h"
#include "kit/data_table.h"
#include "kit/elided_label.h"
#include "kit/metric_tile.h"
#include "features/credit/presentation/credit_case_table_model.h"
#include "features/credit/presentation/credit_detail_panel.h"
#include "features/credit/presentation/credit_stages_view.h"
#include "support/painted_actions.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <memory>

// Requests and loans of every status over the loopback back end, and a stage screen over them.
class CreditStagesViewTest : public ::testing::Test {
protected:
    // The number is padded to 12 digits: uuid(7) ends in 000000000007. Loans use 100 + n and the
    // client uses 900, so no two rows share an identifier.
    static QString uuid(int n) {
        return QStringLiteral("3f2504e0-4f89-41d3-9a0c-%1").arg(n, 12, 10, QLatin1Char('0'));
    }

    static Json request(int n, const char* status, const char* code, const char* client,
                        qint64 cents, int months) {
        Json row{{"id", uuid(n).toStdString()},
                 {"status", status},
                 {"client_name", client},
                 {"amount_cents", cents},
                 {"months", months},
                 {"officer_name", "Hugo Sitoe"},
                 {"product_name", "Crédito PME"},
                 {"updated_at", "2025-03-01T10:00:00Z"}};
        // A request without a code has no "code" key at all; the screens list such rows as "—".
        if (code != nullptr) {
            row["code"] = code;
        }
        return row;
    }

    static Json loan(int n, const char* status, const char* code, const char* client, qint64 cents,
                     Json extra = Json::object()) {
        // settled_installments equals n, so loan 3 shows "3 / 12". The extra fields are merged
        // last with update(), so they override keys such as updated_at.
        Json row{{"id", uuid(100 + n).toStdString()},
                 {"status", status},
                 {"contract_number", code},
                 {"client_name", client},
                 {"balance_cents", cents},
                 {"settled_installments", n},
                 {"total_installments", 12},
                 {"updated_at", "2025-02-14"}};
        row.update(extra);
        return row;
    }

    static Json requests() {
        // Eight requests spread over the stages; two committee cases have no code, so the approval
        // list holds two "—" rows.
        return Json::array({request(1, "documentation", "FIN-001", "Solange Macuacua", 5000000, 12),
                            request(2, "documentation", "FIN-002", "Ana Cossa", 2500000, 6),
                            request(3, "analysis", "ANL-010", "Rosa Nhaca", 900000, 9),
                            request(4, "committee", "APR-020", "João Tembe", 1200000, 18),
                            request(5, "committee", nullptr, "Marta Sol", 300000, 3),
                            request(6, "committee", nullptr, "Zeca Mondlane", 450000, 4),
                            request(7, "approved", "AUT-030", "Carla Chissano", 7500000, 24),
                            request(8, "rejected", "REJ-001", "Pedro Langa", 100000, 2)});
    }

    static Json loans() {
        // Only the first two loans carry frequency and rate fields; the others show "—" in the
        // loan line.
        return Json::array(
            {loan(1, "active", "CT-100", "Solange Macuacua", 1200000,
                  Json{{"payment_frequency", "monthly"}, {"annual_rate_bps", 3000}}),
             loan(2, "overdue", "CT-101", "Hugo Sitoe", 800000,
                  Json{{"payment_frequency", "weekly"}, {"interest_rate_bps", "250"}}),
             loan(3, "paid", "CT-102", "Ana Cossa", 0),
             loan(4, "settled", "CT-103", "Rosa Nhaca", 0),
             loan(5, "written_off", "CT-104", "Marta Sol", 150000),
             loan(6, "cancelled", "CT-105", "Zeca Mondlane", 0)});
    }

    static ScriptedReply data(const Json& rows) {
        // Rows are wrapped under "data", the shape every scripted list answer here takes.
        return ScriptedReply::json(Json{{"data", rows}});
    }

    void SetUp() override {
        // With cached reads off, each load goes to the scripted back end.
        setHasCachedReads(false);
        road.timeout = kAnsweredDeadline;
        road.start();
        // The answers are scripted before any view exists, so the first load of open() already
        // finds them.
        road.backend.answer("GET", QStringLiteral("/requests"), data(requests()));
        road.backend.answer("GET", QStringLiteral("/loans"), data(loans()));
        road.backend.answer(
            "GET", QStringLiteral("/clients"),
            data(Json::array({{{"id", uuid(900).toStdString()}, {"name", "Solange Macuacua"}}})));
        road.backend.answer("GET", QStringLiteral("/users"), data(Json::array()));
        road.backend.answer("GET", QStringLiteral("/payment-accounts"), data(Json::array()));
        road.backend.answer("GET", QStringLiteral("/products"), data(Json::array()));
    }

    void TearDown() override {
        // Cached reads are switched off again, so a test that turned them on does not affect the
        // next one.
        view.reset();
        setHasCachedReads(false);
    }

    // A shown screen of `stageKey`, once its first load has ended.
    void open(const QString& stageKey, const QString& role = QStringLiteral("manager"),
              QSize size = {1280, 900}) {
        // Any earlier view is replaced. An ASSERT here returns only from open, so the calling test
        // keeps running after a failure.
        view = std::make_unique<CreditStagesView>(stageKey, *road.repository, role);
        ASSERT_TRUE(showExposed(view.get(), size));
        ASSERT_TRUE(settled());
    }

    // Waits until no load of the screen runs.
    bool settled() {
        // True once neither the first load nor a refresh is running.
        return waitUntil(
            [this] { return !view->controller().loading() && !view->controller().refreshing(); });
    }

    template <typename W> W* find(const QString& name) const { return view->findChild<W*>(name); }

    // A part of the list that is shown now (each list has its own).
    template <typename W> W* inTable(const QString& name) const {
        return table()->findChild<W*>(name);
    }

    bool loanModule() const { return view->stageKey() == QLatin1String("credit-status"); }
    DataTable* table() const {
        return find<DataTable>(loanModule() ? QStringLiteral("credit-loan-table")
                                            : QStringLiteral("credit-request-table"));
    }
    CreditCaseTableModel* model() const {
        // The static_cast assumes that both tables hold a CreditCaseTableModel.
        return static_cast<CreditCaseTableModel*>(table()->model());
    }
    QLineEdit* search() const {
        return find<QLineEdit>(loanModule() ? QStringLiteral("credit-loan-search")
                                            : QStringLiteral("credit-search"));
    }
    QComboBox* status() const {
        // Each stage has its own combo box, named after the stage key.
        return find<QComboBox>(QStringLiteral("status-") + view->stageKey());
    }
    // The display codes (requests) or clients (loans) of the rows shown, in order.
    QStringList shown() const {
        QStringList texts;
        for (int row = 0; row < model()->rowCount(); ++row) {
            // Column 0 holds the display code for requests and the client for loans.
            texts.append(model()->index(row, 0).data().toString());
        }
        return texts;
    }
    QString tile(const char* name) const {
        auto* tile = find<MetricTile>(QLatin1String(name));
        // A missing tile yields "<no tile>", so the comparison fails with readable text instead of
        // dereferencing null.
        return tile != nullptr ? tile->valueView()->text() : QStringLiteral("<no tile>");
    }
    // The button of the row actions column of `row`.
    std::shared_ptr<PaintedAction> rowButton(int row, const QString& name) const {
        // Returns nullptr when the row has no such button; the tests compare against that to check
        // which buttons a role gets.
        return paintedAction(table(), row, name);
    }
    // -1 when no row shows the text; for repeated texts such as "—", the first match.
    int rowOf(const QString& text) const { return int(shown().indexOf(text)); }

    Road road;
    std::unique_ptr<CreditStagesView> view;
};
