/*
 * Turns a report's rows into a PDF document over the institution's page frame. reportDocument
 * builds the frame from the given settings, or from the default when none are given, picks the
 * columns for the kind and then takes one of two paths. The central bank kind loads its emblem
 * first and uses A4 landscape with tighter margins, a footer and no header, laid out by
 * centralBankBody. Every other kind uses standardBody with a header and footer, and its
 * orientation depends on the column count. tableRows and headerRow feed the tables of both bodies,
 * and buildReportPdf renders the finished document.
 */
#include "features/reports/application/report_documents.h"

#include "core/domain/failures.h"
#include "services/pdf/institution_document.h"
#include "features/reports/domain/report_kinds.h"

#include <QFile>
#include <QImage>

namespace {

pdf::TextStyle style(double size, bool bold = false) {
    return pdf::TextStyle{.size = size, .bold = bold};
}

// A file that cannot be opened leaves the bytes empty, so both a missing resource and bytes that
// do not decode as an image end in the same StateError.
QByteArray centralBankEmblem() {
    QFile file(QString::fromLatin1(centralBankEmblemResource));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
    }
    if (QImage::fromData(bytes).isNull()) {
        throw StateError(
            QStringLiteral("Não foi possível carregar o emblema do Banco de Moçambique."));
    }
    return bytes;
}

// The cells of the rows under `columns`, each as the document prints a value.
QList<pdf::TableRow> tableRows(const QStringList& columns, const QList<ReportRow>& rows) {
    QList<pdf::TableRow> table;
    table.reserve(rows.size());
    for (const ReportRow& row : rows) {
        pdf::TableRow cells;
        cells.reserve(columns.size());
        // When the row's own column list equals the requested one, cells are taken by position,
        // and a missing index gives an empty string. Otherwise each cell is looked up by column
        // name: with columns {A, B} and a row whose columns are {B, A}, the lookup by name still
        // puts A's value first, and a name the row lacks prints as an empty value.
        const bool same = row.columns == columns;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QString cell =
                same ? row.cells.value(i) : row.value(columns.at(i)).value_or(QString());
            cells.append(InstitutionDocument::value(cell));
        }
        table.append(std::move(cells));
    }
    return table;
}

// The header cells are the column names as given, without the value formatting the body cells get.
pdf::TableRow headerRow(const QStringList& columns) {
    pdf::TableRow header;
    for (const QString& column : columns) {
        header.append(column);
    }
    return header;
}

// Title and description come from the kind's spec, followed by a box with the period from start to
// end and the issue date.
QList<pdf::Block> standardBody(const InstitutionDocument& frame,
                               const ReportDocumentContent& content, const QStringList& columns,
                               bool wide) {
    const ReportSpec& spec = reportSpec(content.kind);
    QList<pdf::Block> body;
    body << frame.title(spec.title, spec.description)
         << frame.information({QStringLiteral("Período: ") + reportDate(content.start) +
                                   QStringLiteral(" a ") + reportDate(content.end),
                               QStringLiteral("Emitido em: ") + reportDate(content.issuedAt)});
    // Only the letters kind adds a salutation and a paragraph that names the institution before
    // the table.
    if (content.kind == ReportKinds::letters()) {
        body << pdf::gap(18) << pdf::text(QStringLiteral("Exmo.(a) Senhor(a),"), style(10))
             << pdf::gap(12)
             << pdf::text(QStringLiteral("Pela presente, ") +
                              institutionDocumentName(frame.settings()) +
                              QStringLiteral(" comunica formalmente a informação constante do "
                                             "quadro abaixo. Este documento foi emitido para "
                                             "efeitos administrativos e de acompanhamento das "
                                             "operações de crédito."),
                          style(10), pdf::Align::Justify);
    }
    body << pdf::gap(18);
    // With no rows, a centred box that fills the width stands in place of the table, so no
    // header-only table is printed.
    if (content.rows.isEmpty()) {
        pdf::BoxStyle empty;
        empty.padding = QMarginsF(24, 24, 24, 24);
        empty.expand = true;
        empty.align = pdf::Align::Center;
        body << pdf::box(pdf::text(QStringLiteral("Sem registos para o período seleccionado."),
                                   style(10), pdf::Align::Center),
                         empty);
    } else {
        body << frame.table(headerRow(columns), tableRows(columns, content.rows), wide);
    }
    // A documentNotes setting that is not null replaces the default closing sentence; the
    // signature block for the kind always follows.
    const Json& notes = member(frame.settings(), "documentNotes");
    body << pdf::gap(20)
         << pdf::text(notes.is_null() ? QStringLiteral("Conserve este documento para efeitos de "
                                                       "controlo e auditoria.")
                                      : textForm(notes),
                      style(8))
         << frame.signature(content.kind);
    return body;
}

// The central bank body calls this with 1.0 and 0.8, which give 7.5 and 7.6 as the rule's third
// argument.
pdf::Block blackRule(double thickness) {
    // The rule sits in the middle of a 16-pt band.
    return pdf::rule(thickness, QColor(0, 0, 0), (16.0 - thickness) / 2.0);
}

// A grey bar that fills the width and carries the heading of section 1.
pdf::Block bmSectionTitle() {
    pdf::BoxStyle bar;
    bar.padding = QMarginsF(7, 3, 7, 3);
    bar.fill = QColor(0xE0, 0xE0, 0xE0);
    bar.expand = true;
    return pdf::box(pdf::text(QStringLiteral("1. IDENTIFICAÇÃO DA INSTITUIÇÃO"), style(10, true)),
                    bar);
}

// Each line is a bold label followed by two spaces and the value. The institution's name fills
// both the first and the last line; every other value is a setting formatted as the document
// prints values.
pdf::Block bmIdentity(const Json& settings, const QString& name) {
    const auto setting = [&settings](const char* key) {
        return InstitutionDocument::value(member(settings, key));
    };
    const QList<QPair<QString, QString>> lines{
        {QStringLiteral("Denominação:"), name},
        {QStringLiteral("Endereço:"), setting("address")},
        {QStringLiteral("Província:"), setting("province")},
        {QStringLiteral("Telefone:"), setting("phone")},
        {QStringLiteral("Email:"), setting("email")},
        {QStringLiteral("Nº de Trabalhadores:"), setting("employeeCount")},
        {QStringLiteral("Data de Início das Actividades:"), setting("activityStartDate")},
        {QStringLiteral("Nome do Responsável pela Gestão da Instituição:"), setting("signer")},
        {QStringLiteral("Instituição(ões) Representada(s):"), name},
    };
    QList<pdf::Block> blocks;
    for (const auto& [label, value] : lines) {
        blocks << pdf::spans({{label + QStringLiteral("  "), style(9, true)}, {value, style(9)}})
               << pdf::gap(3);
    }
    return pdf::column(blocks);
}

// A bold heading, then the thirteen notes from centralBankNotes in 7-pt text.
pdf::Block bmNotes() {
    QList<pdf::Block> blocks{pdf::text(QStringLiteral("Notas Explicativas"), style(9, true)),
                             pdf::gap(3)};
    for (const QString& note : centralBankNotes()) {
        blocks << pdf::text(note, style(7));
    }
    return pdf::column(blocks);
}

QList<pdf::Block> centralBankBody(const InstitutionDocument& frame,
                                  const ReportDocumentContent& content, const QStringList& columns,
                                  const QString& name, const QByteArray& emblem) {
    pdf::TextStyle heading = style(14, true);
    QList<pdf::Block> headingLines;
    for (const char* line : {"BANCO DE MOÇAMBIQUE", "DEPARTAMENTO DE SUPERVISÃO PRUDENCIAL",
                             "REPORTE PERIÓDICO DE INFORMAÇÕES DE MICROFINANÇAS",
                             "INSTITUIÇÕES SUJEITAS À MONITORIZAÇÃO"}) {
        headingLines << pdf::text(QString::fromUtf8(line), heading);
    }
    QList<pdf::TableRow> rows = tableRows(columns, content.rows);
    // With no rows, a single row of "--" under every column keeps the table and its headers in the
    // document.
    if (rows.isEmpty()) {
        rows.append(pdf::TableRow(columns.size(), QStringLiteral("--")));
    }
    QList<pdf::Block> body;
    // The 68 by 68 emblem sits beside the heading lines, and the headings' weight of 1.0 lets them
    // take the remaining width. The reporting period line shows only the end date, followed by the
    // periodicity in upper case.
    body << pdf::row({pdf::image(emblem, QSizeF(68, 68)), {pdf::column(headingLines), 1.0}}, 18,
                     pdf::Align::Center)
         << blackRule(1.0) << pdf::gap(8)
         << pdf::text(QStringLiteral("PERÍODO DE REPORTE: ") + reportDate(content.end) +
                          QStringLiteral(" · ") + content.periodicity.toUpper(),
                      style(10, true))
         << pdf::gap(10) << bmSectionTitle() << pdf::gap(8) << bmIdentity(frame.settings(), name)
         << pdf::gap(10) << blackRule(0.8) << pdf::gap(8)
         << frame.table(headerRow(columns), rows, true) << pdf::gap(12)
         << frame.sectionTitle(QStringLiteral("ASSINATURA"))
         << frame.signature(ReportKinds::centralBank()) << pdf::gap(12) << bmNotes();
    return body;
}

} // namespace

// For "Mensal" this gives "Relatório mensal para o Banco de Moçambique"; the periodicity is
// lower-cased whatever its input case.
QString centralBankDocumentTitle(const QString& periodicity) {
    return QStringLiteral("Relatório ") + periodicity.toLower() +
           QStringLiteral(" para o Banco de Moçambique");
}

// Built once on first call; the returned reference stays valid for the rest of the program.
const QStringList& centralBankNotes() {
    static const QStringList notes{
        QStringLiteral("1 - Número da operação de crédito"),
        QStringLiteral("2 - Nome do cliente"),
        QStringLiteral("3 - Data do desembolso inicial"),
        QStringLiteral("4 - Valor do crédito concedido"),
        QStringLiteral("5 - Finalidade do crédito desembolsado, designadamente para empresas, "
                       "consumo ou habitação"),
        QStringLiteral("6 - Montante da prestação periódica para amortizar o crédito"),
        QStringLiteral("7 - Forma de pagamento acordada, designadamente diária, semanal, mensal "
                       "ou anual"),
        QStringLiteral("8 - Data de vencimento do crédito desembolsado"),
        QStringLiteral("9 - Percentagem da taxa de juro aplicada ao crédito"),
        QStringLiteral("10 - Montante do crédito desembolsado que falta pagar, excluindo "
                       "prestações em atraso"),
        QStringLiteral("11 - Montante das prestações em atraso incluindo capital e juros"),
        QStringLiteral("12 - Dias em atraso do pagamento das prestações"),
        QStringLiteral("13 - Crédito concedido a pessoas politicamente expostas"),
    };
    return notes;
}

pdf::Document reportDocument(const ReportDocumentContent& content, SettingsRef settings) {
    const InstitutionDocument frame =
        settings ? InstitutionDocument::create(std::move(settings)) : InstitutionDocument::create();
    const QString name = institutionDocumentName(frame.settings());
    const QStringList columns = reportColumns(content.kind, content.rows);
    pdf::Document doc;
    doc.author = name;
    doc.creator = name;
    // The central bank layout has no header callback, only the frame's footer.
    if (content.kind == ReportKinds::centralBank()) {
        // The emblem is read before any other field is set for this kind, so a StateError leaves
        // no partly built document behind.
        const QByteArray emblem = centralBankEmblem();
        doc.title = centralBankDocumentTitle(content.periodicity);
        doc.theme = frame.pageTheme(pdf::PageFormat::a4Landscape());
        doc.theme.margins = QMarginsF(24, 20, 24, 20);
        doc.footer = [frame](const pdf::PageContext& page) { return frame.footer(page); };
        doc.body = centralBankBody(frame, content, columns, name, emblem);
        return doc;
    }
    // More than seven columns switches to landscape and the wide table: eight columns give
    // landscape, seven stay portrait.
    const bool wide = columns.size() > 7;
    doc.title = reportSpec(content.kind).title;
    doc.theme = frame.pageTheme(wide ? pdf::PageFormat::a4Landscape() : pdf::PageFormat::a4());
    doc.header = [frame](const pdf::PageContext& page) { return frame.header(page); };
    doc.footer = [frame](const pdf::PageContext& page) { return frame.footer(page); };
    doc.body = standardBody(frame, content, columns, wide);
    return doc;
}

QByteArray buildReportPdf(const ReportDocumentContent& content, SettingsRef settings) {
    return pdf::render(reportDocument(content, std::move(settings)));
}
