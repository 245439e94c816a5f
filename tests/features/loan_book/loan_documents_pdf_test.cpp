/*
 * Checks that the loan-book PDF builders produce a credit contract and a debt confession with the
 * expected text, page numbering, amortization plan, signers and metadata, and that
 * ClientContractDocuments reads client and loan values from alternative keys. The fixture pins the
 * clock and installs the branding from settings(), then restores the previous branding and clock
 * afterwards. Contract tests give a FakeRepository a canned reply or failure per path, wait on the
 * asynchronous builder with runSync, split the PDF into per-page text with pdfPageTexts and search
 * it. planRows pulls the plan's rows back out of that text.
 */
#include "core/domain/clock.h"
#include "core/domain/failures.h"
#include "core/domain/formatters.h"
#include "services/pdf/institution_document.h"
#include "services/pdf/institution_identity.h"
#include "features/loan_book/application/client_contract_documents.h"
#include "features/loan_book/application/credit_contract_pdf.h"
#include "features/loan_book/application/device_loan_documents.h"
#include "support/fake_repository.h"
#include "support/pdf_tools.h"
#include "support/run_sync.h"
#include "support/screenshots.h"
#include "support/test_files.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <chrono>

#include <gtest/gtest.h>

namespace {

// Used both to register the fake reply's path and as the id the builder is asked for, so the two
// must agree.
constexpr const char* kLoan = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";

// Draws a transparent PNG for the branding assets: with ring set, an outlined ellipse with centred
// text (the stamp), otherwise one cubic curve (the signature).
QByteArray markImage(const QColor& color, int width, int height, bool ring) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 6));
    if (ring) {
        // The 6-pixel inset keeps the 6-pixel pen inside the image.
        painter.drawEllipse(QRectF(6, 6, width - 12, height - 12));
        painter.drawText(QRectF(0, 0, width, height), Qt::AlignCenter, QStringLiteral("CAIXA"));
    } else {
        // For the 240x100 signature the curve runs from (8, 70) to (232, 30), staying 8 pixels off
        // the side edges.
        QPainterPath path(QPointF(8, height * 0.7));
        path.cubicTo(width * 0.3, 0, width * 0.5, height, width - 8, height * 0.3);
        painter.drawPath(path);
    }
    // Painting is ended before the image is encoded.
    painter.end();
    return encodedPng(image);
}

// The per-document signers give "Contrato" to Rui Matsinhe and "Confissão de dívida" to Ana Tembe,
// which the tests tell apart from the default signer. legalName is what the PDFs must carry as
// Author.
Json settings() {
    return Json{
        {"legalName", "Caixa Comunitária de Crédito, SA"},
        {"tradeName", "Caixa Comunitária"},
        {"address", "Av. 24 de Julho, 1200, Maputo"},
        {"nuit", "400123456"},
        {"license", "BM-IMF-0042"},
        {"primaryColor", "#1565C0"},
        {"documentHeader", "Microcrédito para famílias e pequenos negócios"},
        {"documentFooter", "Caixa Comunitária · Linha de apoio 800 123 456"},
        {"documentPlace", "Maputo"},
        {"signer", "Helena Mabunda"},
        {"signerRole", "Administradora"},
        {"signers", Json::array({{{"document", "Contrato"},
                                  {"name", "Rui Matsinhe"},
                                  {"position", "Director de Crédito"}},
                                 {{"document", "Confissão de dívida"},
                                  {"name", "Ana Tembe"},
                                  {"position", "Gestora de Cobranças"}}})},
        {"assets",
         {{"signature",
           {{"data", markImage(QColor(20, 40, 140), 240, 100, false).toBase64().toStdString()}}},
          {"stamp",
           {{"data", markImage(QColor(160, 20, 30), 136, 136, true).toBase64().toStdString()}}}}}};
}

// The ClientContractDocuments tests are not fixture tests, so this hands them the same settings
// directly instead of relying on installed branding.
InstitutionDocument frame() {
    return InstitutionDocument::create(std::make_shared<const Json>(settings()));
}

// With both issue place and date present, the contract is expected to print "110100123456B,
// emitido em Maputo a 14/06/2019".
Json client() {
    return Json{{"name", "Zita Armando Cossa"},       {"phone", "+258 84 123 4567"},
                {"document_number", "110100123456B"}, {"document_issued_place", "Maputo"},
                {"document_issued_at", "2019-06-14"}, {"city", "Matola"},
                {"nationality", "moçambicana"},       {"marital_status", "casada"}};
}

// 6000000 cents prints as 60.000,00 MT and 3600 bps as 36.00% ao ano.
Json pdfLoan() {
    return Json{{"id", kLoan},
                {"contract_number", "CT-2025-0042"},
                {"amount_cents", 6000000},
                {"annual_rate_bps", 3600},
                {"months", 12},
                {"purpose", "capital de giro da banca de tecidos"},
                {"client_id", "C1"}};
}

// Twelve monthly instalments of 5.000,00 MT principal with falling interest, in shuffled order.
QList<Json> plan() {
    QList<Json> rows;
    // Due dates run from 15/02/2025 to 15/01/2026. Interest falls by 15000 cents each month, from
    // 180000 for row 1 to 15000 for row 12. Total interest is 12×180000 − 15000×66 = 1170000
    // cents, the 11.700,00 MT the contract test expects.
    for (int n = 1; n <= 12; ++n) {
        rows.append(Json{{"number", n},
                         {"due_date", ss(dateOnly(QDate(2025, 2, 15).addMonths(n - 1)))},
                         {"principal_cents", 500000},
                         {"interest_cents", 180000 - (n - 1) * 15000}});
    }
    // The rows are swapped out of order, so the ascending order that the tests check can only come
    // from the builders sorting by number.
    std::swap(rows[0], rows[5]);
    std::swap(rows[11], rows[2]);
    return rows;
}

QString joined(const QStringList& pages) {
    return pages.join(QLatin1Char('\n'));
}

// Page i of N, counted from zero, must read "Página i+1 de N". For a three-page document, page 0
// reads "Página 1 de 3". The streamed index names the failing page.
void expectPageNumbers(const QStringList& pages) {
    for (qsizetype i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(
            pages[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages.size())))
            << i;
    }
}

// The plan's rows in reading order: instalment number and balance.
QList<std::pair<int, QString>> planRows(const QString& text) {
    // A row is a number, a dd/mm/yyyy date and four MT amounts. Only the last amount, the balance,
    // is captured. Each line is matched on its own, so a wrapped row or a header line is not
    // counted. The pattern is static, so it is compiled once.
    static const QRegularExpression row(
        QStringLiteral("^\\s*(\\d+)\\s+\\d\\d/\\d\\d/\\d{4}\\s+[\\d.,]+ MT\\s+[\\d.,]+ "
                       "MT\\s+[\\d.,]+ MT\\s+([\\d.,]+ "
                       "MT)\\s*$"));
    QList<std::pair<int, QString>> out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const auto match = row.match(line);
        if (match.hasMatch()) {
            out.append({match.captured(1).toInt(), match.captured(2)});
        }
    }
    return out;
}

class LoanDocumentsPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pinned date is what appears as "20/01/2025" in the contract's heading.
        Clock::pin(QDateTime(QDate(2025, 1, 20), QTime(9, 0)));
        // The branding in place before the test is kept so TearDown can put it back.
        saved = institutionBranding().value();
        institutionBranding().setValue(std::make_shared<const Json>(settings()));
    }
    void TearDown() override {
        institutionBranding().setValue(saved);
        Clock::reset();
    }
    SettingsRef saved;
};

} // namespace

// The schedule is the shuffled plan. The loan's client_id "C1" leads the builder to the client
// path registered below.
TEST_F(LoanDocumentsPdfTest, TheCreditContractOfARealisticLoan) {
    FakeRepository repository;
    repository.reply(QStringLiteral("/loans/%1/360").arg(QLatin1String(kLoan)),
                     Json{{"loan", pdfLoan()}, {"schedule", Json(plan())}});
    repository.reply(QStringLiteral("/clients/C1/360"), Json{{"client", client()}});
    // A 60-second limit, since the build renders real PDF pages.
    const QByteArray bytes = runSync(buildCreditContractPdf(repository, QString::fromLatin1(kLoan)),
                                     std::chrono::seconds(60));
    const QStringList pages = pdfPageTexts(bytes);
    ASSERT_GE(pages.size(), 3);
    expectPageNumbers(pages);
    const QString text = joined(pages);
    EXPECT_TRUE(text.contains(QStringLiteral("CONTRATO DE CONCESSÃO DE CRÉDITO")));
    // The place comes from documentPlace and the date from the pinned clock.
    EXPECT_TRUE(text.contains(QStringLiteral("Operação n.º CT-2025-0042 · Maputo, 20/01/2025")));
    for (const char* title :
         {"Objecto e finalidade", "Juros e encargos", "Prazo, desembolso e reembolso",
          "Meios de pagamento", "Mora e incumprimento", "Obrigações e direitos das partes",
          "Garantias", "Dados pessoais e comunicações", "Cessação", "Lei aplicável e foro",
          "Disposições finais"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title;
    }
    for (int n = 1; n <= 11; ++n) {
        // Eleven clauses, numbered 1.ª to 11.ª in order.
        EXPECT_TRUE(text.contains(QStringLiteral("Cláusula %1.ª - ").arg(n))) << n;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("60.000,00 MT")));
    EXPECT_TRUE(text.contains(QStringLiteral("36.00% ao ano")));
    // simplified() joins text broken across lines before the phrase is searched.
    EXPECT_TRUE(text.simplified().contains(
        QStringLiteral("110100123456B, emitido em Maputo a 14/06/2019, contacto")));

    // Annex I starts on a page of its own, with the plan in order down to a zero balance.
    const qsizetype annex =
        pages.indexOf(*std::find_if(pages.begin(), pages.end(), [](const QString& page) {
            // The first page carrying the annex heading is located by its index.
            return page.contains(QStringLiteral("ANEXO I - PLANO DE AMORTIZAÇÃO"));
        }));
    // The annex is not on the first page, and the page before it does not mention it, so the annex
    // opens a new page.
    ASSERT_GT(annex, 0);
    EXPECT_FALSE(pages[annex - 1].contains(QStringLiteral("ANEXO I")));
    const QString annexText = joined(pages.mid(annex));
    EXPECT_TRUE(annexText.contains(
        QStringLiteral("Parte integrante do contrato de concessão de crédito n.º CT-2025-0042")));
    const auto rows = planRows(annexText);
    ASSERT_EQ(rows.size(), 12);
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(rows[n - 1].first, n);
    }
    // After the first instalment the balance is 6000000 − 500000 = 5500000 cents, printed as
    // 55.000,00 MT.
    EXPECT_EQ(rows[0].second, QStringLiteral("55.000,00 MT"));
    EXPECT_EQ(rows[11].second, QStringLiteral("0,00 MT"));
    EXPECT_TRUE(annexText.contains(QStringLiteral("Total")));
    // The total interest from plan(): 1170000 cents.
    EXPECT_TRUE(annexText.contains(QStringLiteral("11.700,00 MT")));

    // Both signature blocks, after the clauses and again after the annex, signed for "Contrato".
    EXPECT_EQ(text.count(QStringLiteral("Pelo Primeiro Outorgante")), 2);
    EXPECT_EQ(text.count(QStringLiteral("O Segundo Outorgante")), 2);
    // The contract-specific signer appears in both blocks. This shows the "Contrato" entry is used
    // rather than the default signer.
    EXPECT_EQ(text.count(QStringLiteral("Rui Matsinhe")), 2);
    EXPECT_EQ(text.count(QStringLiteral("Documento n.º 110100123456B")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("Assinatura e carimbo")));

    const PdfInformation info = pdfInformation(bytes);
    // An empty problem means the metadata was read.
    ASSERT_EQ(info.problem, QString());
    EXPECT_EQ(info.fields.value(QStringLiteral("Title")),
              QStringLiteral("Contrato de concessão de crédito"));
    EXPECT_EQ(info.fields.value(QStringLiteral("Author")),
              QStringLiteral("Caixa Comunitária de Crédito, SA"));
    EXPECT_EQ(info.fields.value(QStringLiteral("Creator")), QStringLiteral("Tolvenar"));
    // The legal name must also be present in the document's XML metadata, not only in the
    // information fields.
    EXPECT_TRUE(pdfTool(QStringLiteral("pdfinfo"), bytes, {QStringLiteral("-meta")})
                    .contains(QStringLiteral("Caixa Comunitária de Crédito, SA")));
    EXPECT_TRUE(
        renderPdfPage(bytes, 1, screenshotPath(QStringLiteral("credit_contract_page1.png")), 80));
    // annex is zero-based, while the page argument is one-based, as the first-page call above
    // shows.
    EXPECT_TRUE(renderPdfPage(bytes, int(annex) + 1,
                              screenshotPath(QStringLiteral("credit_contract_annex.png")), 80));
}

TEST_F(LoanDocumentsPdfTest, TheDebtConfessionOfARealisticLoan) {
    // The debt confession is built from client, plan and loan passed directly, with no repository.
    LoanBookDocuments documents;
    const QByteArray bytes =
        runSync(documents.debtConfession(client(), plan(), pdfLoan()), std::chrono::seconds(60));
    const QStringList pages = pdfPageTexts(bytes);
    ASSERT_GE(pages.size(), 2);
    expectPageNumbers(pages);
    const QString text = joined(pages);
    EXPECT_TRUE(text.contains(QStringLiteral("CONFISSÃO DE DÍVIDA")));
    for (const char* title :
         {"Cláusula 1.ª - Reconhecimento da dívida", "Cláusula 2.ª - Forma de pagamento",
          "Cláusula 3.ª - Declarações finais", "Plano de amortização"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Carteira móvel · +258 84 123 4567")));
    EXPECT_TRUE(text.contains(QStringLiteral("12 mês(es)")));
    const auto rows = planRows(text);
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.first().first, 1);
    // The plan's header never stands alone at the foot of a page.
    for (const QString& page : pages) {
        if (page.contains(QStringLiteral("Saldo em dívida"))) {
            EXPECT_FALSE(planRows(page).isEmpty()) << page.toStdString();
        }
    }
    // The plan was given shuffled, yet the last parsed row must be instalment 12 with a zero
    // balance.
    EXPECT_EQ(rows.last(), (std::pair{12, QStringLiteral("0,00 MT")}));
    EXPECT_TRUE(text.contains(QStringLiteral("Tomou conhecimento, pelo Credor")));
    EXPECT_TRUE(text.contains(QStringLiteral("O(A) Devedor(a)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ana Tembe")));
    // Only the "Confissão de dívida" signer appears, never the contract's.
    EXPECT_FALSE(text.contains(QStringLiteral("Rui Matsinhe")));
    const PdfInformation info = pdfInformation(bytes);
    ASSERT_EQ(info.problem, QString());
    EXPECT_EQ(info.fields.value(QStringLiteral("Title")), QStringLiteral("Confissão de dívida"));
    EXPECT_EQ(info.fields.value(QStringLiteral("Author")),
              QStringLiteral("Caixa Comunitária de Crédito, SA"));
    EXPECT_TRUE(
        renderPdfPage(bytes, 1, screenshotPath(QStringLiteral("debt_confession_page1.png")), 80));
}

TEST_F(LoanDocumentsPdfTest, AContractIsNeverDrawnUpFromALoanThatCouldNotBeRead) {
    FakeRepository repository;
    // The 360 read fails while the installments path answers. The builder must not fall back to
    // that reply and must raise a StateError that carries the server message.
    repository.fail(QStringLiteral("/loans/L1/360"), QStringLiteral("Sem ligação ao servidor."));
    repository.reply(QStringLiteral("/loans/L1/installments"), Json::array());
    try {
        runSync(buildCreditContractPdf(repository, QStringLiteral("L1")));
        FAIL() << "a contract was produced";
    } catch (const StateError& failure) {
        EXPECT_TRUE(QString::fromUtf8(failure.what()).contains(QStringLiteral("Sem ligação")))
            << failure.what();
    }
}

// The 404 on the client read must not stop the document. Client name, phone and document come from
// the loan's own client_* fields instead.
TEST_F(LoanDocumentsPdfTest, ALoanInDaysWithAFailedClientReadKeepsItsTermAndClientFields) {
    FakeRepository repository;
    repository.reply(QStringLiteral("/loans/L1/360"),
                     Json{{"loan",
                           {{"client_id", "C9"},
                            {"client_name", "Bento Nhaca"},
                            {"client_phone", "821234567"},
                            {"client_document", "AB123"},
                            {"amount_cents", "150000.5"},
                            {"term_days", 30},
                            {"rate_tier", {{"upTo", 30}, {"rateBps", 1000}}},
                            {"term_unit", "days"}}},
                          {"schedule", Json::array()}});
    repository.reply(QStringLiteral("/loans/L1/installments"), Json::array());
    // The status 404 is given alongside the message.
    repository.fail(QStringLiteral("/clients/C9/360"), QStringLiteral("Não encontrado"), 404);
    const QString text =
        joined(pdfPageTexts(runSync(buildCreditContractPdf(repository, QStringLiteral("L1")))));
    EXPECT_TRUE(text.contains(QStringLiteral("Bento Nhaca")));
    EXPECT_TRUE(text.contains(QStringLiteral("Documento n.º AB123")));
    EXPECT_TRUE(text.contains(QStringLiteral("contacto 821234567")));
    // The term in days in the summary, in clause 3 and in the annex's summary; never months.
    EXPECT_EQ(text.count(QStringLiteral("30 dia(s)")), 3);
    EXPECT_FALSE(text.contains(QStringLiteral("mês(es)")));
    EXPECT_TRUE(text.contains(QStringLiteral("O contrato tem a duração de 30 dia(s)")));
    // A cents amount with a decimal point is rounded, not a failed document.
    EXPECT_TRUE(text.contains(QStringLiteral("1.500,01 MT")));
    // The rate tier's 1000 bps up to 30 gives a period rate with the term unit in days.
    EXPECT_TRUE(text.contains(QStringLiteral("10.00% no período (até 30 dias)")));
    // With an empty schedule, this text appears in the annex.
    EXPECT_TRUE(text.contains(QStringLiteral("O plano de amortização definitivo")));
}

TEST(ClientContractDocuments, ClientValuesReadTheirKeysInOrder) {
    struct Case {
        Json client;
        QString document;
        QString address;
        QString birthplace;
    };
    // Each case shows a lookup rule. A document number is taken from "document" or
    // "document_number". Null or the string "null" counts as absent, so the next key is read. An
    // unreadable issue date such as "ontem" adds no suffix. The address comes from address, then
    // location, then city. The birthplace comes from birthplace, then city. A missing value shows
    // "--".
    const Case cases[] = {
        {{{"document_number", "AB123"}, {"document_issued_place", "Maputo"}},
         QStringLiteral("AB123, emitido em Maputo"),
         QStringLiteral("--"),
         QStringLiteral("--")},
        {{{"document", "AB123"}, {"document_issued_at", "2020-03-04"}, {"city", "Beira"}},
         QStringLiteral("AB123, emitido a 04/03/2020"),
         QStringLiteral("Beira"),
         QStringLiteral("Beira")},
        {{{"document", nullptr},
          {"document_number", "AB123"},
          {"document_issued_at", "ontem"},
          {"address", "Rua 1"},
          {"city", "Beira"},
          {"birthplace", "Tete"}},
         QStringLiteral("AB123"),
         QStringLiteral("Rua 1"),
         QStringLiteral("Tete")},
        {{{"document", "null"}, {"location", "Bairro 3"}},
         QStringLiteral("--"),
         QStringLiteral("Bairro 3"),
         QStringLiteral("--")},
    };
    for (const Case& c : cases) {
        const ClientContractDocuments documents(frame(), c.client);
        // The two parts are compared joined, since the issue text carries its own leading comma.
        EXPECT_EQ(documents.document() + documents.documentIssue(), c.document) << c.client.dump();
        EXPECT_EQ(documents.address(), c.address) << c.client.dump();
        EXPECT_EQ(documents.birthplace(), c.birthplace) << c.client.dump();
    }
    const ClientContractDocuments documents(frame(), client());
    EXPECT_EQ(documents.documentIssue(), QStringLiteral(", emitido em Maputo a 14/06/2019"));
    EXPECT_EQ(documents.institution(), QStringLiteral("Caixa Comunitária de Crédito, SA"));
    EXPECT_EQ(documents.representativeRole(), QStringLiteral("Administradora"));
}

TEST(ClientContractDocuments, LoanValuesFromEachKey) {
    using D = ClientContractDocuments;
    struct Case {
        Json loan;
        QString amount;
        QString rate;
        QString term;
    };
    // Amounts take amount_cents, principal_cents or amountCents; a null one is skipped. 1234.5
    // cents rounds to 1235, printed as 12,35 MT, and "-1234.5" to -12,35 MT. Rates: rate_period
    // "monthly" switches the suffix to ao mês. "250.6" bps gives 2.51%. An unreadable bps falls to
    // interest_rate text, which is shown verbatim. A tier with unreadable bps shows 0.00% and its
    // unit. A missing term shows "-- mês(es)".
    const Case cases[] = {
        {{{"amount_cents", 150000}, {"annual_rate_bps", 3600}, {"months", 12}},
         QStringLiteral("1.500,00 MT"),
         QStringLiteral("36.00% ao ano"),
         QStringLiteral("12 mês(es)")},
        {{{"amount_cents", nullptr},
          {"principal_cents", "90000"},
          {"rate_period", "monthly"},
          {"annual_rate_bps", 450},
          {"term_days", 45}},
         QStringLiteral("900,00 MT"),
         QStringLiteral("4.50% ao mês"),
         QStringLiteral("45 dia(s)")},
        {{{"amountCents", 1234.5}, {"interest_rate_bps", "250.6"}, {"term_months", "6"}},
         QStringLiteral("12,35 MT"),
         QStringLiteral("2.51% ao ano"),
         QStringLiteral("6 mês(es)")},
        {{{"amount_cents", "-1234.5"}, {"rate_bps", "x"}, {"interest_rate", "2% ao mês"}},
         QStringLiteral("-12,35 MT"),
         QStringLiteral("2% ao mês"),
         QStringLiteral("-- mês(es)")},
        {{{"amount_cents", "abc"},
          {"rate_tier", {{"upTo", 4}, {"rateBps", "x"}}},
          {"term_unit", "weeks"}},
         QStringLiteral("--"),
         QStringLiteral("0.00% no período (até 4 semanas)"),
         QStringLiteral("-- mês(es)")},
        {{{"rate_tier", {{"upTo", 3}, {"rateBps", nullptr}}}, {"rate", "—"}},
         QStringLiteral("--"),
         QStringLiteral("--"),
         QStringLiteral("-- mês(es)")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(D::amount(c.loan), c.amount) << c.loan.dump();
        EXPECT_EQ(D::rate(c.loan), c.rate) << c.loan.dump();
        EXPECT_EQ(D::term(c.loan), c.term) << c.loan.dump();
    }
    EXPECT_EQ(D::amount(std::nullopt), QStringLiteral("--"));
    // A missing number prints an em dash, unlike the "--" used for a missing amount.
    EXPECT_EQ(D::number(std::nullopt), QStringLiteral("—"));
    // A blank reason is skipped in favour of activity.
    EXPECT_EQ(D::purpose(Json{{"reason", " "}, {"activity", "Pesca"}}), QStringLiteral("Pesca"));

    // Dates with unpadded parts, or with a time, are accepted. Free text or null gives "--".
    EXPECT_EQ(D::date(Json("2024-5-1")), QStringLiteral("01/05/2024"));
    EXPECT_EQ(D::date(Json("2024-05-01T10:00:00")), QStringLiteral("01/05/2024"));
    EXPECT_EQ(D::date(Json("1 de Maio")), QStringLiteral("--"));
    EXPECT_EQ(D::date(Json()), QStringLiteral("--"));
    // cents rounds halves away from zero: 12.5 gives 13 and −12.5 gives −13. Unreadable input
    // gives 0, while amount shows "--" for the same input.
    EXPECT_EQ(D::cents(Json(12.5)), 13);
    EXPECT_EQ(D::cents(Json("-12.5")), -13);
    EXPECT_EQ(D::cents(Json("x")), 0);
}
