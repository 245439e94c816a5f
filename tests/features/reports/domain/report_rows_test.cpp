/*
 * Checks the domain layer of reports: the catalogue of report kinds, buildReportRows turning raw
 * JSON lists into labelled rows, the cell formatters, the period filter, CSV bytes and file names,
 * and the rules that move a report's start and end dates. sampleLists gives one set of records
 * that mixes complete members with alternative field names, so every kind's columns are checked
 * against the same input. Many cases feed unreadable figures and expect a dash, not a wrapped or
 * invented amount. Malformed list replies must throw FormatError, and date reading is compared
 * with the shared ISO-8601 parser.
 */
#include "features/reports/domain/report_files.h"
#include "features/reports/domain/report_kinds.h"
#include "features/reports/domain/report_period.h"
#include "features/reports/domain/report_rows.h"

#include "core/domain/failures.h"
#include "core/domain/formatters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Converts UTF-8 literals, so expectations with accents compare equal to the QStrings under test.
QStringList texts(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items) {
        list << QString::fromUtf8(item);
    }
    return list;
}

// Column=cell pairs of a row, for readable failures.
QStringList pairs(const ReportRow& row) {
    // cells.value(i) gives an empty string when a row has fewer cells than columns, so a short row
    // still prints every column.
    QStringList shown;
    for (qsizetype i = 0; i < row.columns.size(); ++i) {
        shown << row.columns.at(i) + u'=' + row.cells.value(i);
    }
    return shown;
}

// The second client uses a numeric id, full_name, nuit and active false. The second loan names a
// client absent from the list and uses amount_cents, rate and created_at instead of the first
// loan's member names. The cash entry gives its amount as negative text under "amount".
ReportLists sampleLists() {
    ReportLists lists;
    lists.clients = {
        Json{{"id", "7"},
             {"name", "Ana Conceição"},
             {"tax_number", "400123"},
             {"phone", "+258841234567"},
             {"created_at", "2025-03-04"}},
        Json{{"id", 8}, {"full_name", "Rui Tembe"}, {"nuit", "400999"}, {"active", false}}};
    lists.loans = {Json{{"id", "3f2504e0-4f89-41d3-9a0c-0305e82c3301"},
                        {"code", "CR-2025/0007"},
                        {"client_id", 7},
                        {"principal_cents", 1000000},
                        {"annual_rate_bps", 2400},
                        {"term_months", 12},
                        {"status", "active"},
                        {"outstanding_cents", 750000},
                        {"disbursed_at", "2025-03-05"},
                        {"purpose", "Comércio"},
                        {"installment_cents", 95000},
                        {"payment_frequency", "monthly"},
                        {"maturity_date", "2026-03-05"},
                        {"overdue_cents", 12345},
                        {"days_overdue", 9},
                        {"pep", true}},
                   Json{{"code", "CR-2025/0008"},
                        {"client_id", "99"},
                        {"amount_cents", "250"},
                        {"rate", 150},
                        {"created_at", "2025-02-01"},
                        {"pep", "true"}}};
    lists.requests = {Json{{"code", "PD-1"},
                           {"status", "approved"},
                           {"amount_cents", 500000},
                           {"created_at", "2025-03-02T10:00:00"}}};
    lists.payments = {
        Json{{"reference", "PG-1"}, {"amount_cents", 95000}, {"created_at", "2025-03-06"}}};
    lists.accounts = {Json{{"code", "CX-1"},
                           {"name", "Caixa"},
                           {"balance_cents", 100000000},
                           {"updated_at", "2025-03-07"}}};
    lists.cashEntries = {Json{{"reference", "MV-1"},
                              {"type", "income"},
                              {"reason", "Juros"},
                              {"amount", "-2500"},
                              {"created_at", "2025-03-08"}}};
    return lists;
}

} // namespace

TEST(ReportSpecs, EightKindsInOrderAndCreditsForAnyOtherName) {
    QStringList names;
    // reportSpecs must yield the kinds in this order. A name not in the catalogue, such as
    // "Outro", falls back to the credits spec.
    for (const auto& [name, spec] : reportSpecs()) {
        names << name;
    }
    EXPECT_EQ(names, texts({"Exportações", "Registos", "Cartas", "Carta para BM", "Créditos",
                            "Clientes", "Financeiros", "Diversos"}));
    EXPECT_EQ(reportSpec(QStringLiteral("Carta para BM")).defaultColumns.size(), 13);
    EXPECT_EQ(reportSpec(QStringLiteral("Exportações")).defaultColumns,
              texts({"Crédito", "Cliente", "Capital", "Estado"}));
    EXPECT_EQ(reportSpec(QStringLiteral("Outro")).title, QStringLiteral("Relatórios de créditos"));
    EXPECT_EQ(reportSpec(QStringLiteral("Financeiros")).icon, char32_t(0xF5F1));
    EXPECT_TRUE(reportIsPdfOnly(QStringLiteral("Cartas")));
    EXPECT_TRUE(reportIsPdfOnly(QStringLiteral("Carta para BM")));
    EXPECT_FALSE(reportIsPdfOnly(QStringLiteral("Créditos")));
}

// Every column of every kind over one set of records.
TEST(ReportRows, EveryColumnOfEveryKind) {
    const ReportLists lists = sampleLists();
    struct Case {
        const char* kind;
        int row;
        QStringList expected;
    };
    // Credits and exports share the seven credit cells, and the unknown kind "Nenhum" gets them
    // too. Registos lists requests before payments. Diversos gives four indicators: clients,
    // requests, loans and payments. The loan sum uses principal_cents only: 1000000 cents plus the
    // second loan's missing principal gives 10.000,00 MZN, although that loan's Capital cell falls
    // back to amount_cents. The cash entry's "-2500" reads as -25,00 MZN.
    const QList<Case> cases{
        {"Créditos", 0,
         texts({"Crédito=CR-2025/0007", "Cliente=Ana Conceição", "Capital=10.000,00 MZN",
                "Taxa=24.00%", "Prazo=12 meses", "Estado=Activo", "Saldo=7.500,00 MZN"})},
        // A client outside the list, amount and rate fall-backs, no term.
        {"Créditos", 1,
         texts({"Crédito=CR-2025/0008", "Cliente=Cliente", "Capital=2,50 MZN", "Taxa=1.50%",
                "Prazo=— meses", "Estado=—", "Saldo=0,00 MZN"})},
        {"Exportações", 0,
         texts({"Crédito=CR-2025/0007", "Cliente=Ana Conceição", "Capital=10.000,00 MZN",
                "Taxa=24.00%", "Prazo=12 meses", "Estado=Activo", "Saldo=7.500,00 MZN"})},
        {"Nenhum", 1,
         texts({"Crédito=CR-2025/0008", "Cliente=Cliente", "Capital=2,50 MZN", "Taxa=1.50%",
                "Prazo=— meses", "Estado=—", "Saldo=0,00 MZN"})},
        {"Registos", 0,
         texts({"Documento=Pedido de crédito", "Referência=PD-1", "Data=02/03/2025",
                "Estado=Aprovado"})},
        // A payment without a status is confirmed.
        {"Registos", 1,
         texts({"Documento=Pagamento", "Referência=PG-1", "Data=06/03/2025", "Estado=Confirmado"})},
        {"Cartas", 0,
         texts({"Referência=CR-2025/0007", "Destinatário=Ana Conceição",
                "Assunto=Comunicação sobre crédito", "Estado=Activo"})},
        {"Cartas", 1,
         texts({"Referência=CR-2025/0008", "Destinatário=Cliente",
                "Assunto=Comunicação sobre crédito", "Estado=Activo"})},
        {"Carta para BM", 0,
         texts({"Nº Operação=CR-2025/0007", "Cliente=Ana Conceição", "Desembolso=05/03/2025",
                "Montante=10.000,00 MZN", "Finalidade=Comércio", "Prestação=950,00 MZN",
                "Periodicidade=Mensal", "Vencimento=05/03/2026", "Taxa=24.00%",
                "Em dívida=7.500,00 MZN", "Em atraso=123,45 MZN", "Dias atraso=9", "PPE=Sim"})},
        // Only the boolean true is a politically exposed person.
        {"Carta para BM", 1,
         texts({"Nº Operação=CR-2025/0008", "Cliente=Cliente", "Desembolso=01/02/2025",
                "Montante=2,50 MZN", "Finalidade=Crédito", "Prestação=0,00 MZN",
                "Periodicidade=Mensal", "Vencimento=—", "Taxa=1.50%", "Em dívida=0,00 MZN",
                "Em atraso=0,00 MZN", "Dias atraso=0", "PPE=Não"})},
        {"Clientes", 0,
         texts({"Cliente=Ana Conceição", "NUIT=400123", "Telefone=+258841234567", "Estado=Activo",
                "Registo=04/03/2025"})},
        {"Clientes", 1,
         texts({"Cliente=Rui Tembe", "NUIT=400999", "Telefone=—", "Estado=Inactivo", "Registo=—"})},
        {"Financeiros", 0,
         texts({"Tipo=Conta", "Referência=CX-1", "Descrição=Caixa", "Montante=1.000.000,00 MZN",
                "Data=07/03/2025"})},
        {"Financeiros", 1,
         texts({"Tipo=income", "Referência=MV-1", "Descrição=Juros", "Montante=-25,00 MZN",
                "Data=08/03/2025"})},
        {"Diversos", 0, texts({"Indicador=Clientes registados", "Quantidade=2", "Montante=—"})},
        {"Diversos", 1,
         texts({"Indicador=Pedidos de crédito", "Quantidade=1", "Montante=5.000,00 MZN"})},
        {"Diversos", 2, texts({"Indicador=Créditos", "Quantidade=2", "Montante=10.000,00 MZN"})},
        {"Diversos", 3, texts({"Indicador=Pagamentos", "Quantidade=1", "Montante=950,00 MZN"})},
    };
    for (const Case& c : cases) {
        const QList<ReportRow> rows = buildReportRows(QString::fromUtf8(c.kind), lists);
        // Guards rows.at(c.row), so a kind that yields too few rows fails with its name instead of
        // crashing.
        ASSERT_GT(rows.size(), c.row) << c.kind;
        EXPECT_EQ(pairs(rows.at(c.row)), c.expected) << c.kind << " row " << c.row;
    }
}

TEST(ReportRows, EmptyListsGiveNoRowsButTheFourIndicators) {
    for (const auto& [name, spec] : reportSpecs()) {
        // With no records, only Diversos yields rows. Its four indicators show zero counts, a zero
        // payment sum and a dash for the client amount. Every other kind falls back to its spec's
        // default columns.
        const QList<ReportRow> rows = buildReportRows(name, {});
        if (name == QStringLiteral("Diversos")) {
            ASSERT_EQ(rows.size(), 4);
            EXPECT_EQ(pairs(rows.at(3)),
                      texts({"Indicador=Pagamentos", "Quantidade=0", "Montante=0,00 MZN"}));
            EXPECT_EQ(rows.at(0).cells.at(2), QStringLiteral("—"));
        } else {
            EXPECT_TRUE(rows.isEmpty()) << name.toStdString();
            EXPECT_EQ(reportColumns(name, rows), spec.defaultColumns);
        }
    }
}

// Money is cents shown as MZN. A fractional cent rounds half away from zero, so "12.5" gives 0,13
// and -12.5 gives -0,13. As these rate cases pin, values up to 100 print as a percentage and
// larger ones as basis points: 150 gives 1.50% while 100 gives 100.00%. An unreadable rate prints
// 0.00%, unlike money, which prints a dash. reportMaps accepts a bare array of objects or an
// object whose "data" member is one.
TEST(ReportRows, CellFunctions) {
    EXPECT_EQ(reportMoney(Json(250)), QStringLiteral("2,50 MZN"));
    EXPECT_EQ(reportMoney(Json(100000)), QStringLiteral("1.000,00 MZN"));
    EXPECT_EQ(reportMoney(Json()), QStringLiteral("0,00 MZN"));
    EXPECT_EQ(reportMoney(Json("12.5")), QStringLiteral("0,13 MZN"));
    EXPECT_EQ(reportMoney(Json(-12.5)), QStringLiteral("-0,13 MZN"));
    EXPECT_EQ(reportMoney(Json("abc")), QStringLiteral("—"));
    EXPECT_EQ(reportRate(Json(2400)), QStringLiteral("24.00%"));
    EXPECT_EQ(reportRate(Json(18.5)), QStringLiteral("18.50%"));
    EXPECT_EQ(reportRate(Json(100)), QStringLiteral("100.00%"));
    EXPECT_EQ(reportRate(Json(150)), QStringLiteral("1.50%"));
    EXPECT_EQ(reportRate(Json("x")), QStringLiteral("0.00%"));
    EXPECT_EQ(reportDate(Json("2025-03-05")), QStringLiteral("05/03/2025"));
    EXPECT_EQ(reportDate(Json("2025-03-05T08:30:00")), QStringLiteral("05/03/2025"));
    EXPECT_EQ(reportDate(Json()), QStringLiteral("—"));
    EXPECT_EQ(reportDate(Json("ontem")), QStringLiteral("—"));
    EXPECT_EQ(reportSearchText(QStringLiteral("Ação Crédito")), QStringLiteral("acao credito"));
    EXPECT_EQ(reportMaps(Json::array({Json{{"a", 1}}, Json{{"b", 2}}})).size(), 2);
    EXPECT_EQ(reportMaps(Json{{"data", Json::array({Json{{"a", 1}}})}}).size(), 1);
    EXPECT_TRUE(reportMaps(Json{{"data", Json::array()}}).isEmpty());
}

// A read of the wrong shape is a failed read, never "no records in this period".
TEST(ReportRows, ReadsOfTheWrongShapeFail) {
    // Each reply must throw: text, null, an object without "data", a non-array "data", another
    // key, an array of numbers, and an array mixing an object with text.
    for (const Json& reply :
         {Json("abc"), Json(), Json::object(), Json{{"data", "x"}}, Json{{"rows", Json::array()}},
          Json::array({1, 2}), Json::array({Json{{"a", 1}}, "x"})}) {
        EXPECT_THROW(reportMaps(reply), FormatError) << reply.dump();
    }
}

// Hostile figures in the cells and sums: what cannot be read shows "—", a missing one 0,00 MZN,
// and a sum past the 64-bit range "—", never a wrapped amount.
TEST(ReportRows, HostileFiguresShowADash) {
    const struct {
        Json value;
        const char* shown;
    } cases[] = {
        {Json("NaN"), "—"}, {Json("inf"), "—"}, {Json("1e308"), "—"},
        {Json(1e308), "—"}, {Json("abc"), "—"}, {Json(), "0,00 MZN"},
    };
    for (const auto& c : cases) {
        ReportLists lists;
        Json account{{"name", "Caixa"}};
        Json entry{{"type", "deposit"}};
        // The null case leaves the member absent rather than storing null, so it exercises the
        // missing-figure path that reads as zero.
        if (!c.value.is_null()) {
            account["balance_cents"] = c.value;
            entry["amount_cents"] = c.value;
        }
        lists.accounts = {account};
        lists.cashEntries = {entry};
        const QList<ReportRow> rows = buildReportRows(QStringLiteral("Financeiros"), lists);
        ASSERT_EQ(rows.size(), 2);
        for (const ReportRow& row : rows) {
            EXPECT_EQ(row.value(QStringLiteral("Montante")), QString::fromUtf8(c.shown))
                << c.value.dump();
        }
        // Pairs the case value with 100 cents. A missing figure sums to 1,00 MZN, but one
        // unreadable figure turns the whole sum into a dash.
        lists.payments = {Json{{"amount_cents", c.value}}, Json{{"amount_cents", 100}}};
        const QList<ReportRow> misc = buildReportRows(QStringLiteral("Diversos"), lists);
        EXPECT_EQ(misc.at(3).value(QStringLiteral("Montante")),
                  c.value.is_null() ? QStringLiteral("1,00 MZN") : QString::fromUtf8(c.shown))
            << c.value.dump();
    }
    // Two maximal principals overflow a 64-bit sum, so the loan indicator (row 2) must show a
    // dash.
    const qint64 max = std::numeric_limits<qint64>::max();
    ReportLists lists;
    lists.loans = {Json{{"principal_cents", max}}, Json{{"principal_cents", max}}};
    EXPECT_EQ(
        buildReportRows(QStringLiteral("Diversos"), lists).at(2).value(QStringLiteral("Montante")),
        QStringLiteral("—"));
}

// The report's own date reader agrees with the shared ISO-8601 reader on every form.
TEST(ReportRows, DatesReadAsTheSharedReaderReadsThem) {
    // Mixes forms the shared parser accepts and rejects. Only agreement with it is asserted, not
    // which forms are valid.
    for (const char* text : {"2025-03-05",
                             "2025-03-05T08:30",
                             "2025-03-05 08:30:15",
                             "2025-03-05t08:30:15.123",
                             "2025-03-05T23:30:00Z",
                             "2025-03-05T00:30:00z",
                             "2025-03-05T23:30:00+02:00",
                             "2025-03-05T01:30:00-0500",
                             "2025-03-05T12:00:00 +03",
                             " 2025-03-05 ",
                             "2025-02-30",
                             "2025-03-05T24:00",
                             "2025-03-05T10:61",
                             "2025-03-05T10:00:00+24:00",
                             "2025-03-05T10:00:00.",
                             "2025-03-05Z",
                             "2025/03/05",
                             "05/03/2025",
                             "2025-3-5",
                             "",
                             "2025-03-05T10:00:00+0",
                             "2025-03-05T10:00:00 Z"}) {
        const QDateTime shared = parseIsoDateTime(QString::fromUtf8(text));
        const std::optional<QDate> ours = reportLocalDate(Json(text));
        EXPECT_EQ(ours.has_value(), shared.isValid()) << text;
        if (ours && shared.isValid()) {
            // Compares local dates because an offset can move the day, for example 23:30 UTC on 5
            // March falls on 6 March east of UTC.
            EXPECT_EQ(*ours, shared.toLocalTime().date()) << text;
        }
    }
    EXPECT_FALSE(reportLocalDate(Json()));
    EXPECT_FALSE(reportLocalDate(Json(20250305)));
}

// "annual_rate_bps" is basis points whatever its size: 100 bps is 1 %, not 100 %.
TEST(ReportRows, BasisPointsAreNeverReadAsPercent) {
    struct Case {
        Json loan;
        const char* rate;
    };
    // annual_rate_bps, even as text, always divides by 100 and wins over rate. rate alone follows
    // the reportRate rule, so 100 stays 100.00%. A null annual_rate_bps falls back to rate 2400,
    // giving 24.00%.
    for (const Case& c : {Case{Json{{"annual_rate_bps", 100}}, "1.00%"},
                          Case{Json{{"annual_rate_bps", 50}}, "0.50%"},
                          Case{Json{{"annual_rate_bps", "2400"}}, "24.00%"},
                          Case{Json{{"annual_rate_bps", 100}, {"rate", 7}}, "1.00%"},
                          Case{Json{{"rate", 100}}, "100.00%"}, Case{Json{{"rate", 12}}, "12.00%"},
                          Case{Json{{"annual_rate_bps", nullptr}, {"rate", 2400}}, "24.00%"}}) {
        ReportLists lists;
        lists.loans = {c.loan};
        EXPECT_EQ(
            buildReportRows(QStringLiteral("Créditos"), lists).at(0).value(QStringLiteral("Taxa")),
            QString::fromUtf8(c.rate))
            << c.loan.dump();
        EXPECT_EQ(buildReportRows(QStringLiteral("Carta para BM"), lists)
                      .at(0)
                      .value(QStringLiteral("Taxa")),
                  QString::fromUtf8(c.rate))
            << c.loan.dump();
    }
}

// A report prints only the records whose own date lies in its period.
TEST(ReportRows, ThePeriodKeepsTheRecordsOfItsDates) {
    ReportLists lists = sampleLists();
    // Adds a loan with no date at all, which the period filter must drop.
    lists.loans.append(Json{{"code", "CR-SEM-DATA"}, {"client_id", 7}});
    const QDate first(2025, 3, 1);
    const QDate last(2025, 3, 6);
    // Builds rows of one kind restricted to 1 to 6 March and collects one column.
    // value_or(QString()) turns a missing column into an empty cell.
    const auto column = [&](const char* kind, const char* name) {
        QStringList cells;
        for (const ReportRow& row :
             buildReportRows(QString::fromUtf8(kind), lists, ReportDateRange{first, last})) {
            cells << row.value(QString::fromUtf8(name)).value_or(QString());
        }
        return cells;
    };
    // Disbursed on 5 March; the loan of February and the one without a date stay out, and the
    // client's name is still found.
    EXPECT_EQ(column("Créditos", "Cliente"), texts({"Ana Conceição"}));
    EXPECT_EQ(column("Carta para BM", "Desembolso"), texts({"05/03/2025"}));
    EXPECT_EQ(column("Registos", "Data"), texts({"02/03/2025", "06/03/2025"}));
    EXPECT_EQ(column("Clientes", "Registo"), texts({"04/03/2025"}));
    // The account changed on 7 March and the entry was made on the 8th: both after the end.
    EXPECT_TRUE(column("Financeiros", "Data").isEmpty());
    // Diversos counts only records inside the range: one client, since the second has no date,
    // plus one request, one loan and one payment.
    EXPECT_EQ(column("Diversos", "Quantidade"), texts({"1", "1", "1", "1"}));
    // The last day counts whole, whatever the hour.
    lists.payments = {Json{{"reference", "PG-2"}, {"created_at", "2025-03-06T23:59:00"}}};
    EXPECT_EQ(column("Registos", "Referência"), texts({"PD-1", "PG-2"}));
}

// Fields are always quoted and rows are joined with CRLF, with no break after the last row. Inner
// quotes are doubled, a newline stays inside its quotes, and an empty cell writes "". The header
// comes from the first row's columns, so the one-column third row is padded with an empty field.
TEST(ReportFiles, CsvBytes) {
    // An empty credit report: the mark and the seven quoted default columns, no line break.
    EXPECT_EQ(reportCsv(QStringLiteral("Créditos"), {}),
              QByteArray("\xEF\xBB\xBF") +
                  QStringLiteral("\"Crédito\",\"Cliente\",\"Capital\",\"Taxa\",\"Prazo\","
                                 "\"Estado\",\"Saldo\"")
                      .toUtf8());
    const QStringList columns = texts({"Cliente", "Nota"});
    const QList<ReportRow> rows{{columns, {QStringLiteral("Ana \"Nita\""), QStringLiteral("a,b")}},
                                {columns, {QStringLiteral("linha\nnova"), QString()}},
                                {texts({"Cliente"}), {QStringLiteral("Só cliente")}}};
    EXPECT_EQ(reportCsv(QStringLiteral("Clientes"), rows),
              QByteArray("\xEF\xBB\xBF") +
                  QStringLiteral("\"Cliente\",\"Nota\"\r\n\"Ana \"\"Nita\"\"\",\"a,b\"\r\n"
                                 "\"linha\nnova\",\"\"\r\n\"Só cliente\",\"\"")
                      .toUtf8());
}

// A cell a spreadsheet would run as a formula is written with a leading apostrophe; plain
// numbers keep their sign.
TEST(ReportFiles, CsvCellsNeverRunAsFormulas) {
    const QStringList columns = texts({"Valor"});
    struct Case {
        const char* cell;
        const char* field;
    };
    // An apostrophe is added before a leading =, +, -, @, tab or carriage return, except on a
    // purely numeric value such as -12, -1.234,56 or +3.5. "-25,00 MZN" gets one because the unit
    // makes it non-numeric, and "a=b" is left alone.
    for (const Case& c : {Case{"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
                          Case{"+258 84", "\"'+258 84\""}, Case{"-1+1", "\"'-1+1\""},
                          Case{"@SUM(A1)", "\"'@SUM(A1)\""}, Case{"-12", "\"-12\""},
                          Case{"-1.234,56", "\"-1.234,56\""}, Case{"+3.5", "\"+3.5\""},
                          Case{"-25,00 MZN", "\"'-25,00 MZN\""}, Case{"a=b", "\"a=b\""},
                          Case{"\t=1+1", "\"'\t=1+1\""}, Case{"\r=1+1", "\"'\r=1+1\""}}) {
        const QByteArray csv =
            reportCsv(QStringLiteral("Clientes"), {{columns, {QString::fromUtf8(c.cell)}}});
        // mid(3) skips the three leading bytes. The last '\n' piece is the data field, since the
        // header line ends with "\r".
        EXPECT_EQ(csv.mid(3).split('\n').last(), QByteArray(c.field)) << c.cell;
    }
}

TEST(ReportFiles, FileNames) {
    const QStringList columns = texts({"Crédito", "Cliente"});
    struct Case {
        QStringList cells;
        const char* reference;
    };
    // The reference comes from the first cell that is neither blank nor a dash. It is lowercased,
    // each run of other characters becomes one underscore, and edges are trimmed: "Conceição"
    // gives "concei_o". With no usable cell it is "registo".
    for (const Case& c : {Case{texts({"CR-2025/0007", "Ana"}), "cr_2025_0007"},
                          Case{texts({"  ", "—", "Conceição"}), "concei_o"},
                          Case{texts({"—", ""}), "registo"}, Case{texts({"/A  B/"}), "a_b"}}) {
        EXPECT_EQ(reportFileReference({columns, c.cells}), QString::fromUtf8(c.reference));
    }
    // The file name is the lowercased kind, accents kept and spaces as underscores, plus the
    // reference when a row is given. It ends in .pdf when the flag is true and .csv otherwise.
    EXPECT_EQ(reportFileName(QStringLiteral("Créditos"),
                             ReportRow{columns, texts({"CR-2025/0007"})}, false),
              QStringLiteral("créditos_cr_2025_0007.csv"));
    EXPECT_EQ(reportFileName(QStringLiteral("Carta para BM"), std::nullopt, true),
              QStringLiteral("carta_para_bm.pdf"));
    EXPECT_EQ(reportFileName(QStringLiteral("Exportações"), std::nullopt, false),
              QStringLiteral("exportações.csv"));
}

namespace {

// Builds a local date-time at the given hour and minute, midnight by default.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace

TEST(ReportPeriodRules, MonthsMoveWithinTheirLength) {
    struct Case {
        QDate from;
        int months;
        QDate to;
    };
    // Moving by months clamps the day to the target month's length and drops the time to midnight:
    // 31 May minus 3 gives 28 February 2025, but 29 February in leap 2024.
    for (const Case& c :
         {Case{{2025, 5, 31}, -3, {2025, 2, 28}}, Case{{2024, 5, 31}, -3, {2024, 2, 29}},
          Case{{2025, 1, 15}, -3, {2024, 10, 15}}, Case{{2025, 1, 31}, -12, {2024, 1, 31}},
          Case{{2025, 1, 31}, -13, {2023, 12, 31}}, Case{{2024, 11, 30}, 3, {2025, 2, 28}},
          Case{{2023, 12, 31}, 2, {2024, 2, 29}}}) {
        EXPECT_EQ(reportAddMonths(QDateTime(c.from, QTime(15, 30)), c.months),
                  at(c.to.year(), c.to.month(), c.to.day()))
            << c.from.toString(Qt::ISODate).toStdString() << " " << c.months;
    }
}

TEST(ReportPeriodRules, PeriodicityDates) {
    const QDate today(2025, 6, 10);
    // Opening period: the first of the given moment's month up to that exact moment, monthly.
    const ReportPeriod opening = ReportPeriod::startingAt(at(2025, 6, 10, 14, 5));
    EXPECT_EQ(opening.start, at(2025, 6, 1));
    EXPECT_EQ(opening.end, at(2025, 6, 10, 14, 5));
    EXPECT_EQ(opening.periodicity, QStringLiteral("Mensal"));

    // Quarterly: the start is three months before the end.
    ReportPeriod quarter = setReportPeriodicity(opening, QStringLiteral("Trimestral"), today);
    EXPECT_EQ(quarter.start, at(2025, 3, 10));
    EXPECT_EQ(quarter.end, opening.end);
    // Picking a quarterly end puts the start three months earlier: 15 January gives 15 October
    // 2024, and 31 May clamps to 28 February.
    auto end = pickReportEnd(quarter, QDate(2025, 1, 15), true, today);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->start, at(2024, 10, 15));
    EXPECT_EQ(end->end, at(2025, 1, 15));
    end = pickReportEnd(quarter, QDate(2025, 5, 31), true, today);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->start, at(2025, 2, 28));
    // A quarterly start moves the end three months on, never past today.
    auto start = pickReportStart(quarter, QDate(2025, 1, 31), true, today);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->end, at(2025, 4, 30));
    // 2 May plus three months would be 2 August, so the end is held at today, 10 June.
    start = pickReportStart(quarter, QDate(2025, 5, 2), true, today);
    EXPECT_EQ(start->end, at(2025, 6, 10));

    // Back to monthly: the first of the end's month, the end kept to today.
    const ReportPeriod monthly = setReportPeriodicity(*end, QStringLiteral("Mensal"), today);
    EXPECT_EQ(monthly.start, at(2025, 5, 1));
    EXPECT_EQ(monthly.end, at(2025, 5, 31));
    // The opening end of 10 June at 14:05 becomes 10 June at midnight when monthly is chosen
    // again.
    EXPECT_EQ(setReportPeriodicity(opening, QStringLiteral("Mensal"), today).end, at(2025, 6, 10));

    // Other kinds: a start in the current month moves the end to today; an earlier month
    // leaves it; the quarter rules do not apply.
    ReportPeriod other = quarter;
    other.end = at(2025, 5, 20);
    start = pickReportStart(other, QDate(2025, 6, 3), false, today);
    EXPECT_EQ(start->end, at(2025, 6, 10));
    start = pickReportStart(other, QDate(2025, 4, 3), false, today);
    EXPECT_EQ(start->end, at(2025, 5, 20));
    end = pickReportEnd(other, QDate(2025, 5, 25), false, today);
    EXPECT_EQ(end->start, other.start);
}

// A start after the end is refused, whichever date was picked.
TEST(ReportPeriodRules, AStartAfterTheEndIsRefused) {
    const QDate today(2025, 6, 10);
    ReportPeriod period{at(2025, 3, 1), at(2025, 3, 31), QStringLiteral("Mensal")};
    // Equal endpoints are accepted, as the two true cases below show; only a start strictly after
    // the end is refused.
    EXPECT_FALSE(pickReportStart(period, QDate(2025, 4, 2), false, today));
    EXPECT_FALSE(pickReportEnd(period, QDate(2025, 2, 27), false, today));
    EXPECT_TRUE(pickReportStart(period, QDate(2025, 3, 31), false, today));
    EXPECT_TRUE(pickReportEnd(period, QDate(2025, 3, 1), false, today));
    EXPECT_EQ(reportPeriodRefusal(),
              QStringLiteral("A data inicial não pode ser posterior à data final."));
}
