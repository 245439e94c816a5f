/*
 * Checks the PDFs that buildReportPdf renders from a report's content and a shared settings
 * object, by pulling page text, page size and document information back out with the PDF helpers
 * and searching them for expected strings. The anonymous-namespace helpers fix every input:
 * settings carries the institution's identity, signers and two drawn images; rowsOf turns
 * generated loans into rows through buildReportRows; content wraps rows in a March 2025 period
 * issued in April. Each test then varies one input (kind, rows, periodicity or a settings member)
 * and checks the text, orientation, metadata or page count that follows.
 */
#include "core/domain/clock.h"
#include "features/reports/application/report_documents.h"
#include "features/reports/domain/report_kinds.h"
#include "support/pdf_tools.h"
#include "support/screenshots.h"
#include "support/test_files.h"

#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Draws on a 160x90 transparent image with a 5-pixel antialiased pen: a circle when ring is true,
// a diagonal line otherwise. It returns the bytes encodedPng gives for the image, which settings
// embeds as base64 image data.
QByteArray mark(const QColor& color, bool ring) {
    QImage image(160, 90, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 5));
    if (ring) {
        painter.drawEllipse(QRectF(40, 5, 80, 80));
    } else {
        painter.drawLine(10, 70, 150, 20);
    }
    // The painter is ended before encoding so that every stroke is on the image when it is read.
    painter.end();
    return encodedPng(image);
}

// Holds no documentNotes member, so reports print their built-in closing note. The signers list
// names a separate signer for the "Cartas" kind only, which the letters test relies on.
Json settings() {
    return Json{
        {"legalName", "Caixa Comunitária de Crédito, SA"},
        {"nuit", "400123456"},
        {"primaryColor", "#1565C0"},
        {"documentFooter", "Caixa Comunitária · Linha 800 123 456"},
        {"documentPlace", "Maputo"},
        {"address", "Av. 24 de Julho, 1200"},
        {"province", "Maputo Cidade"},
        {"phone", "+258 21 300 400"},
        {"employeeCount", 42},
        {"signer", "Helena Mabunda"},
        {"signerRole", "Administradora"},
        {"signers", Json::array({{{"document", "Cartas"},
                                  {"name", "Rui Matsinhe"},
                                  {"position", "Director de Crédito"}}})},
        {"assets",
         {{"signature", {{"data", mark(QColor(20, 40, 140), false).toBase64().toStdString()}}},
          {"stamp", {{"data", mark(QColor(160, 20, 30), true).toBase64().toStdString()}}}}}};
}

// Each member of extra replaces the base member of the same key outright, so a nested object is
// swapped whole, not merged. The merged object is returned as a shared const Json.
SettingsRef settingsRef(Json extra = Json::object()) {
    Json all = settings();
    for (auto& [key, value] : extra.items()) {
        all[key] = value;
    }
    return std::make_shared<const Json>(all);
}

// Every loan points at the one client c1, so the client cell resolves to a name. Codes are
// zero-padded to four digits, and principal grows one cent per loan: i = 2 gives CR-2025/0003 with
// 1500002 cents, printed as 15.000,02 MZN in the first test. days_overdue cycles through 0 to 4.
QList<ReportRow> rowsOf(const QString& kind, int count) {
    ReportLists lists;
    lists.clients = {Json{{"id", "c1"}, {"name", "Zita Cossa"}}};
    for (int i = 0; i < count; ++i) {
        lists.loans.append(
            Json{{"code", ss(QStringLiteral("CR-2025/%1").arg(i + 1, 4, 10, QLatin1Char('0')))},
                 {"client_id", "c1"},
                 {"principal_cents", 1500000 + i},
                 {"annual_rate_bps", 2400},
                 {"term_months", 12},
                 {"status", "active"},
                 {"disbursed_at", "2025-03-05"},
                 {"installment_cents", 140000},
                 {"days_overdue", i % 5}});
    }
    return buildReportRows(kind, lists);
}

// Fixes the period as midnight 1 March to midnight 31 March 2025, issued 2 April at 09:00.
// Periodicity defaults to Mensal, which the central bank letter prints in its reporting-period
// line.
ReportDocumentContent content(const QString& kind, QList<ReportRow> rows,
                              const QString& periodicity = QStringLiteral("Mensal")) {
    return {.kind = kind,
            .rows = std::move(rows),
            .start = QDateTime(QDate(2025, 3, 1), QTime(0, 0)),
            .end = QDateTime(QDate(2025, 3, 31), QTime(0, 0)),
            .periodicity = periodicity,
            .issuedAt = QDateTime(QDate(2025, 4, 2), QTime(9, 0))};
}

// Joins all pages with newlines so that a search covers the whole document. Phrases broken by
// layout still need simplified(), as some tests do.
QString allText(const QByteArray& pdf) {
    return pdfPageTexts(pdf).join(QStringLiteral("\n"));
}

// Reads the first "Page size" line of pdfinfo output, in points, for example 595.28 x 841.89. With
// no match it returns an empty QSizeF, whose negative sides make the size checks below fail rather
// than pass.
QSizeF firstPageSize(const QByteArray& pdf) {
    const QRegularExpression size(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+))"));
    const auto match = size.match(pdfTool(QStringLiteral("pdfinfo"), pdf));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble())
                            : QSizeF();
}

} // namespace

TEST(ReportDocuments, AStandardReportPrintsTitlePeriodTableNotesAndSignature) {
    const QByteArray pdf = buildReportPdf(
        content(QStringLiteral("Créditos"), rowsOf(QStringLiteral("Créditos"), 3)), settingsRef());
    const QString text = allText(pdf);
    for (const char* expected :
         {"RELATÓRIOS DE CRÉDITOS", "Carteira, taxas, prazos, estados e saldos.",
          "Período: 01/03/2025 a 31/03/2025", "Emitido em: 02/04/2025", "Crédito", "Cliente",
          "Capital", "Taxa", "Prazo", "Estado", "Saldo", "CR-2025/0003", "15.000,02 MZN", "24.00%",
          "Conserve este documento para efeitos de controlo e auditoria.", "Helena Mabunda",
          "Página 1 de 1"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    // The "Pela presente" opening belongs to letters, so its absence shows the standard layout was
    // chosen.
    EXPECT_FALSE(text.contains(QStringLiteral("Pela presente")));
    // Seven columns: A4 portrait.
    const QSizeF page = firstPageSize(pdf);
    EXPECT_NEAR(page.width(), 595.28, 1.0);
    EXPECT_NEAR(page.height(), 841.89, 1.0);
    // The plain pdfinfo output must carry the title, and its -meta output must carry the
    // institution name in the XMP metadata.
    EXPECT_TRUE(
        pdfTool(QStringLiteral("pdfinfo"), pdf).contains(QStringLiteral("Relatórios de créditos")));
    EXPECT_TRUE(pdfTool(QStringLiteral("pdfinfo"), pdf, {QStringLiteral("-meta")})
                    .contains(QStringLiteral("Caixa Comunitária de Crédito, SA")));
    // The institution is the report's author and creator, where every reader looks.
    const PdfInformation info = pdfInformation(pdf);
    // Stops the test if the information could not be read, so the field checks never run against
    // an empty map.
    ASSERT_EQ(info.problem, QString());
    EXPECT_EQ(info.fields.value(QStringLiteral("Title")), QStringLiteral("Relatórios de créditos"));
    EXPECT_EQ(info.fields.value(QStringLiteral("Author")),
              QStringLiteral("Caixa Comunitária de Crédito, SA"));
    EXPECT_EQ(info.fields.value(QStringLiteral("Creator")),
              QStringLiteral("Caixa Comunitária de Crédito, SA"));
    // Writes page 1 as an image at the screenshot path; a false return fails the test.
    ASSERT_TRUE(renderPdfPage(pdf, 1, screenshotPath(QStringLiteral("report_credits_pdf.png"))));
}

// Builds one hand-made row whose second cell is an em dash. The settings gain a documentNotes
// member, which must replace the built-in closing note.
TEST(ReportDocuments, ADashPrintsAsTwoHyphensAndNotesComeFromTheSettings) {
    const QStringList columns{QStringLiteral("Cliente"), QStringLiteral("Registo")};
    const QByteArray pdf =
        buildReportPdf(content(QStringLiteral("Clientes"),
                               {{columns, {QStringLiteral("Ana"), QStringLiteral("—")}}}),
                       settingsRef(Json{{"documentNotes", "Uso interno da caixa."}}));
    const QString text = allText(pdf);
    // Allows any whitespace between the two cells, since text extraction may space table columns
    // unevenly.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(R"(Ana\s+--)"))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("—")));
    EXPECT_TRUE(text.contains(QStringLiteral("Uso interno da caixa.")));
    EXPECT_FALSE(text.contains(QStringLiteral("Conserve este documento")));
}

TEST(ReportDocuments, LettersOpenWithTheInstitutionAndWideTablesTurnTheLandscape) {
    const QString letters = allText(buildReportPdf(
        content(QStringLiteral("Cartas"), rowsOf(QStringLiteral("Cartas"), 2)), settingsRef()));
    EXPECT_TRUE(letters.contains(QStringLiteral("Exmo.(a) Senhor(a),")));
    EXPECT_TRUE(letters.simplified().contains(
        QStringLiteral("Pela presente, Caixa Comunitária de Crédito, SA comunica formalmente")));
    // The signer configured for letters signs them.
    EXPECT_TRUE(letters.contains(QStringLiteral("Rui Matsinhe")));

    // Eight columns, one more than the seven credit columns that the first test prints portrait,
    // so this page must come out wider than tall.
    QStringList eight;
    for (int i = 1; i <= 8; ++i) {
        eight << QStringLiteral("C%1").arg(i);
    }
    const QByteArray wide =
        buildReportPdf(content(QStringLiteral("Exportações"), {{eight, eight}}), settingsRef());
    const QSizeF page = firstPageSize(wide);
    EXPECT_GT(page.width(), page.height());

    // An empty row list must print the empty-period message and no table, so the Financeiros
    // heading "Descrição" is absent.
    const QString empty =
        allText(buildReportPdf(content(QStringLiteral("Financeiros"), {}), settingsRef()));
    EXPECT_TRUE(empty.contains(QStringLiteral("Sem registos para o período seleccionado.")));
    EXPECT_FALSE(empty.contains(QStringLiteral("Descrição")));
}

TEST(ReportDocuments, TheCentralBankLetterHasItsOwnLayout) {
    const QByteArray pdf = buildReportPdf(content(QStringLiteral("Carta para BM"),
                                                  rowsOf(QStringLiteral("Carta para BM"), 4),
                                                  QStringLiteral("Trimestral")),
                                          settingsRef());
    // simplified() collapses line breaks, so multi-word headings match even when the layout wraps
    // them.
    const QString text = allText(pdf).simplified();
    for (const char* expected :
         {"BANCO DE MOÇAMBIQUE", "DEPARTAMENTO DE SUPERVISÃO PRUDENCIAL",
          "REPORTE PERIÓDICO DE INFORMAÇÕES DE MICROFINANÇAS",
          "INSTITUIÇÕES SUJEITAS À MONITORIZAÇÃO", "PERÍODO DE REPORTE: 31/03/2025 · TRIMESTRAL",
          "1. IDENTIFICAÇÃO DA INSTITUIÇÃO", "Denominação: Caixa Comunitária de Crédito, SA",
          "Província: Maputo Cidade", "Email: --", "Nº de Trabalhadores: 42",
          "Data de Início das Actividades: --",
          "Nome do Responsável pela Gestão da Instituição: Helena Mabunda", "ASSINATURA",
          "Notas Explicativas", "CR-2025/0004", "Página 1 de"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    const QString flat = text;
    // Every column heading and every explanatory note from the shared lists must appear somewhere
    // in the text.
    for (const QString& column : centralBankColumns()) {
        EXPECT_TRUE(flat.contains(column)) << column.toStdString();
    }
    for (const QString& note : centralBankNotes()) {
        EXPECT_TRUE(flat.contains(note)) << note.toStdString();
    }
    // No page header: the institution's header line is not printed; the start date neither.
    EXPECT_FALSE(text.contains(QStringLiteral("NUIT 400123456")));
    EXPECT_FALSE(text.contains(QStringLiteral("01/03/2025")));
    const QSizeF page = firstPageSize(pdf);
    // 841.89 points is the long A4 side, so this letter is landscape.
    EXPECT_NEAR(page.width(), 841.89, 1.0);
    const PdfInformation info = pdfInformation(pdf);
    ASSERT_EQ(info.problem, QString());
    EXPECT_EQ(info.fields.value(QStringLiteral("Title")),
              QStringLiteral("Relatório trimestral para o Banco de Moçambique"));
    EXPECT_EQ(info.fields.value(QStringLiteral("Author")),
              QStringLiteral("Caixa Comunitária de Crédito, SA"));
    EXPECT_EQ(info.fields.value(QStringLiteral("Creator")),
              QStringLiteral("Caixa Comunitária de Crédito, SA"));
    // The emblem is drawn.
    EXPECT_GE(pdfTool(QStringLiteral("pdfimages"), pdf, {QStringLiteral("-list")})
                  .count(QStringLiteral("image")),
              1);
    ASSERT_TRUE(renderPdfPage(pdf, 1, screenshotPath(QStringLiteral("report_bm_pdf.png"))));

    // Without rows the thirteen headings stay over one line of "--".
    const QString empty =
        allText(buildReportPdf(content(QStringLiteral("Carta para BM"), {}), settingsRef()));
    // Thirteen "--" cells joined by single spaces, one per central bank column heading.
    EXPECT_TRUE(
        empty.simplified().contains(QStringLiteral("-- -- -- -- -- -- -- -- -- -- -- -- --")))
        << empty.toStdString();
    // The period line shows the end date and the upper-cased periodicity; here the default Mensal
    // is used.
    EXPECT_TRUE(empty.contains(QStringLiteral("PERÍODO DE REPORTE: 31/03/2025 · MENSAL")));
    EXPECT_EQ(centralBankDocumentTitle(QStringLiteral("Mensal")),
              QStringLiteral("Relatório mensal para o Banco de Moçambique"));
}

// Four hundred loans must flow over more than three pages. The "Saldo" heading on the last page
// shows that the table header repeats, and the last code shows that no row is lost.
TEST(ReportDocuments, LongReportsFlowOverPagesWithTheirHeaderRepeated) {
    const QByteArray pdf =
        buildReportPdf(content(QStringLiteral("Créditos"), rowsOf(QStringLiteral("Créditos"), 400)),
                       settingsRef());
    const QStringList pages = pdfPageTexts(pdf);
    ASSERT_GT(pages.size(), 3);
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Saldo")));
    EXPECT_TRUE(allText(pdf).contains(QStringLiteral("CR-2025/0400")));
}
