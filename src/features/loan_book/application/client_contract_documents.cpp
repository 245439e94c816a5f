/*
 * Turns one client's JSON record, the institution's settings and a loan's JSON into printable
 * text, and composes those texts into PDF blocks over the institution's page frame. Most lookups
 * try a list of keys in order and fall back to "--" when none yields a value, so a record stored
 * under older or alternative key names still prints. Text values feed summaries, clauses and the
 * amortisation plan, which share one set of colours and text styles. The signature block draws its
 * signer and images from the institution's settings.
 */
#include "features/loan_book/application/client_contract_documents.h"

#include "core/domain/clock.h"
#include "core/domain/formatters.h"
#include "core/domain/money.h"
#include "core/domain/record_code.h"
#include "features/credit/domain/credit_numbers.h"
#include "features/credit/domain/instalment_dates.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Shared palette: kInk is the default text colour, kGrey captions and footnotes, kLabel summary
// labels, kRule borders, kPlaceholder the signature placeholders and kPaper note and stripe fills.
const QColor kInk(0x26, 0x32, 0x38);
const QColor kGrey(0x61, 0x61, 0x61);
const QColor kLabel(0x75, 0x75, 0x75);
const QColor kRule(0xE0, 0xE0, 0xE0);
const QColor kPlaceholder(0x9E, 0x9E, 0x9E);
const QColor kPaper(0xF5, 0xF5, 0xF5);

// Only size, weight and colour are set; every other style field keeps its default.
pdf::TextStyle style(double size, bool bold = false, QColor color = kInk) {
    pdf::TextStyle result;
    result.size = size;
    result.bold = bold;
    result.color = std::move(color);
    return result;
}

// Used by paragraphs, party lines and clause point numbers, so all body text shares one size and
// spacing.
pdf::TextStyle bodyStyle(bool bold = false) {
    pdf::TextStyle result = style(9.6, bold, QColor(0x21, 0x21, 0x21));
    result.lineSpacing = 1.35;
    return result;
}

// A number given as one, or as the text of a whole or real number; none for anything else.
std::optional<double> numberIn(const Json& value) {
    // Objects, arrays and booleans are turned away before any text conversion.
    if (value.is_object() || value.is_array() || value.is_boolean()) {
        return std::nullopt;
    }
    // Whole-number text is tried first, so "1500" gives exactly 1500.0; anything else is left to
    // decimalNumberOf.
    if (const std::optional<qint64> whole = wholeNumber(textForm(value).trimmed())) {
        return double(*whole);
    }
    return decimalNumberOf(value);
}

// Basis points to a percentage with two decimals: 1250 gives "12.50%".
QString percent(double basisPoints) {
    return QString::number(basisPoints / 100.0, 'f', 2) + QLatin1Char('%');
}

// The usable width of an A4 page inside the frame's margins.
double contentWidth(const InstitutionDocument& frame) {
    const pdf::PageTheme theme = frame.pageTheme();
    return theme.format.size.width() - theme.margins.left() - theme.margins.right();
}

} // namespace

// A client that is not an object is replaced by an empty object, so every later member lookup
// searches an object.
ClientContractDocuments::ClientContractDocuments(InstitutionDocument institutionDocument,
                                                 Json client)
    : m_frame(std::move(institutionDocument)),
      m_client(client.is_object() ? std::move(client) : Json::object()) {}

// ---- client values ----------------------------------------------------------------------------

QString ClientContractDocuments::clientValue(const QStringList& keys) const {
    // The first key whose member is not null decides, even when its printed form is "--"; when no
    // key is present, the printed form of a null value is returned.
    for (const QString& key : keys) {
        const Json& found = member(m_client, ss(key));
        if (!found.is_null()) {
            return InstitutionDocument::value(found);
        }
    }
    return InstitutionDocument::value(Json());
}

QString ClientContractDocuments::clientName() const {
    return clientValue({QStringLiteral("name")});
}
QString ClientContractDocuments::phone() const {
    return clientValue({QStringLiteral("phone")});
}
QString ClientContractDocuments::document() const {
    return clientValue({QStringLiteral("document"), QStringLiteral("document_number")});
}
QString ClientContractDocuments::address() const {
    // Both the address and the birthplace fall back to the city, so one city value can fill both.
    return clientValue(
        {QStringLiteral("address"), QStringLiteral("location"), QStringLiteral("city")});
}
QString ClientContractDocuments::birthplace() const {
    return clientValue({QStringLiteral("birthplace"), QStringLiteral("city")});
}
QString ClientContractDocuments::nationality() const {
    return clientValue({QStringLiteral("nationality")});
}
QString ClientContractDocuments::maritalStatus() const {
    return clientValue({QStringLiteral("marital_status")});
}

QString ClientContractDocuments::documentIssue() const {
    // The place is trimmed and the date must parse as an ISO calendar date; a date that does not
    // parse is dropped. For example, "Maputo" with "2020-03-01" gives ", emitido em Maputo a
    // 01/03/2020".
    const QString place = textForm(member(m_client, "document_issued_place")).trimmed();
    const std::optional<QDate> issued =
        isoCalendarDate(textForm(member(m_client, "document_issued_at")));
    const QString date = issued ? formatDate(*issued) : QString();
    if (!place.isEmpty() && !date.isEmpty()) {
        return QStringLiteral(", emitido em %1 a %2").arg(place, date);
    }
    if (!place.isEmpty()) {
        return QStringLiteral(", emitido em ") + place;
    }
    if (!date.isEmpty()) {
        return QStringLiteral(", emitido a ") + date;
    }
    return QString();
}

// ---- institution values -----------------------------------------------------------------------

QString ClientContractDocuments::setting(const char* key) const {
    // Every institution value is a member of the frame's settings, printed the same way as client
    // values.
    return InstitutionDocument::value(member(m_frame.settings(), key));
}

QString ClientContractDocuments::place() const {
    return setting("documentPlace");
}
QString ClientContractDocuments::representative() const {
    return setting("signer");
}
QString ClientContractDocuments::representativeRole() const {
    return setting("signerRole");
}
QString ClientContractDocuments::institutionAddress() const {
    return setting("address");
}
QString ClientContractDocuments::institutionNuit() const {
    return setting("nuit");
}
QString ClientContractDocuments::institution() const {
    // The name comes from institutionDocumentName rather than a single settings key.
    return institutionDocumentName(m_frame.settings());
}
QString ClientContractDocuments::today() {
    return formatDate(Clock::today());
}

// ---- loan values ------------------------------------------------------------------------------

QString ClientContractDocuments::value(const std::optional<Json>& loan, const QStringList& keys) {
    // Unlike clientValue, a key whose printed text is "--" is skipped, so a later key can still
    // supply the value; with no loan the result is always "--".
    if (loan) {
        for (const QString& key : keys) {
            const QString text = InstitutionDocument::value(member(*loan, ss(key)));
            if (text != QLatin1String("--")) {
                return text;
            }
        }
    }
    return QStringLiteral("--");
}

QString ClientContractDocuments::amount(const std::optional<Json>& loan) {
    if (!loan) {
        return QStringLiteral("--");
    }
    // Each key is tried in turn; a key that is missing, not a number or not roundable passes on to
    // the next one.
    for (const char* key : {"amount_cents", "principal_cents", "amountCents"}) {
        // A real number or a text with a decimal point is rounded to whole cents.
        if (const std::optional<double> found = numberIn(member(*loan, key))) {
            if (const std::optional<qint64> whole = roundedWhole(*found)) {
                // The rounded whole number is a count of cents, formatted by Money.
                return Money(*whole).toString();
            }
        }
    }
    return QStringLiteral("--");
}

QString ClientContractDocuments::rate(const std::optional<Json>& loan) {
    if (!loan) {
        return QStringLiteral("--");
    }
    // A tiered rate takes precedence, but only when "rate_tier" is an object with a non-null
    // "rateBps".
    const Json& tier = member(*loan, "rate_tier");
    if (tier.is_object() && !member(tier, "rateBps").is_null()) {
        const QString unit = textForm(member(*loan, "term_unit"));
        // Only "days" and "weeks" are recognised; any other unit, including none, reads as months.
        const QString word = unit == QLatin1String("days")    ? QStringLiteral("dias")
                             : unit == QLatin1String("weeks") ? QStringLiteral("semanas")
                                                              : QStringLiteral("meses");
        bool ok = false;
        // rateBps is read as text; anything that does not parse, or parses to infinity, prints as
        // 0.00%. For example, rateBps 1500, upTo 30 and term_unit "days" give "15.00% no período
        // (até 30 dias)".
        const double bps = textForm(member(tier, "rateBps")).trimmed().toDouble(&ok);
        return QStringLiteral("%1 no período (até %2 %3)")
            .arg(percent(ok && std::isfinite(bps) ? bps : 0.0), textForm(member(tier, "upTo")),
                 word);
    }
    // Without a tier, the first numeric basis-point key is used. Only rate_period equal to
    // "monthly" gives "ao mês"; anything else reads as yearly, so 2400 gives "24.00% ao ano".
    for (const char* key : {"annual_rate_bps", "interest_rate_bps", "rate_bps"}) {
        if (const std::optional<double> bps = numberIn(member(*loan, key))) {
            const bool monthly = member(*loan, "rate_period") == Json("monthly");
            return percent(*bps) +
                   (monthly ? QStringLiteral(" ao mês") : QStringLiteral(" ao ano"));
        }
    }
    // Last resort: a rate already stored as text.
    return value(loan, {QStringLiteral("interest_rate"), QStringLiteral("rate")});
}

QString ClientContractDocuments::months(const std::optional<Json>& loan) {
    return value(loan, {QStringLiteral("months"), QStringLiteral("term_months")});
}

QString ClientContractDocuments::term(const std::optional<Json>& loan) {
    // With neither term_days nor a month count this yields "-- mês(es)".
    const QString days = value(loan, {QStringLiteral("term_days")});
    if (days == QLatin1String("--")) {
        return months(loan) + QStringLiteral(" mês(es)");
    }
    return days + QStringLiteral(" dia(s)");
}

QString ClientContractDocuments::purpose(const std::optional<Json>& loan) {
    return value(loan,
                 {QStringLiteral("purpose"), QStringLiteral("reason"), QStringLiteral("activity")});
}

QString ClientContractDocuments::number(const std::optional<Json>& loan) {
    // With no loan this is an em dash rather than "--".
    return loan ? recordCode(*loan) : QStringLiteral("—");
}

QString ClientContractDocuments::date(const Json& value) {
    // A null value becomes empty text, which fails both parses and prints "--".
    const QString text = value.is_null() ? QString() : textForm(value).trimmed();
    std::optional<QDate> found = isoCalendarDate(text);
    if (!found) {
        // The fallback splits on '-', 'T' or space and pads month and day to two digits, so
        // "2024-3-5" reads as 2024-03-05 and "2024-03-05 10:00" uses only its first three parts.
        // The expression is built once and shared across calls.
        static const QRegularExpression separators(QStringLiteral("[-T ]"));
        const QStringList parts = text.split(separators);
        if (parts.size() >= 3) {
            found = isoCalendarDate(QStringLiteral("%1-%2-%3")
                                        .arg(parts[0])
                                        .arg(parts[1], 2, QLatin1Char('0'))
                                        .arg(parts[2], 2, QLatin1Char('0')));
        }
    }
    return found ? formatDate(*found) : QStringLiteral("--");
}

qint64 ClientContractDocuments::cents(const Json& value) {
    // Rounding and the zero fallback are left to intOf.
    return intOf(value);
}

// ---- blocks -----------------------------------------------------------------------------------

pdf::Block ClientContractDocuments::paragraph(const QString& text) const {
    return pdf::text(text, bodyStyle(), pdf::Align::Justify);
}

pdf::Block ClientContractDocuments::summary(const QList<QPair<QString, QString>>& pairs) const {
    // Labels are small, spaced and upper-cased, above their value in bold.
    pdf::TextStyle label = style(6.5, false, kLabel);
    label.letterSpacing = 0.4;
    const auto cell = [&label](const QPair<QString, QString>& pair) {
        return pdf::TableCell(pdf::column({pdf::text(pair.first.toUpper(), label), pdf::gap(2),
                                           pdf::text(pair.second, style(9.5, true))}));
    };
    QList<pdf::TableRow> rows;
    // Pairs are laid out two per row, in order; an odd count leaves an empty right cell, so five
    // pairs make three rows.
    for (qsizetype i = 0; i < pairs.size(); i += 2) {
        pdf::TableRow row{cell(pairs[i])};
        row.append(i + 1 < pairs.size() ? cell(pairs[i + 1]) : pdf::TableCell(QString()));
        rows.append(row);
    }
    pdf::TableStyle table;
    table.columnFlex = {1, 1};
    table.padding = 6;
    table.borderWidth = 0.6;
    table.borderColor = kRule;
    // No header labels are passed, so the table holds only the pair rows.
    table.headerFill = QColor();
    return pdf::table({}, rows, table);
}

pdf::Block ClientContractDocuments::party(const QString& label, const QString& text) const {
    // The bold label, followed by ": ", runs into the regular text in one justified paragraph,
    // with 5 points of space after it.
    return pdf::column(
        {pdf::spans({{label + QStringLiteral(": "), bodyStyle(true)}, {text, bodyStyle()}},
                    pdf::Align::Justify),
         pdf::gap(5)});
}

pdf::Block ClientContractDocuments::clause(int number, const QString& title,
                                           const QStringList& points) const {
    // For example, clause 3 titled "Objecto" gives the heading "Cláusula 3.ª  -  Objecto".
    const pdf::Block heading =
        pdf::text(QStringLiteral("Cláusula %1.ª  -  %2").arg(number).arg(title), style(10.5, true));
    QList<pdf::Block> blocks;
    for (qsizetype i = 0; i < points.size(); ++i) {
        // A single point is a plain paragraph; several points get the numbers "1.", "2." and so on
        // in a 16-point column beside their text.
        if (points.size() == 1) {
            blocks << paragraph(points[i]);
        } else {
            pdf::BoxStyle numberBox;
            numberBox.width = 16;
            blocks << pdf::row(
                {pdf::box(pdf::text(QStringLiteral("%1.").arg(i + 1), bodyStyle()), numberBox),
                 pdf::RowItem(paragraph(points[i]), 1)});
        }
        blocks << pdf::gap(2);
    }
    // The heading never stands alone at the foot of a page.
    QList<pdf::Block> first{pdf::gap(8), heading, pdf::gap(4)};
    // Each point adds exactly two blocks, itself and a gap, so a non-empty list always has at
    // least two to take: the first point and its gap join the heading in one keep-together group.
    // With no points the heading stands alone with its gaps.
    if (!blocks.isEmpty()) {
        first << blocks.takeFirst() << blocks.takeFirst();
    }
    QList<pdf::Block> all{pdf::keepTogether(pdf::column(first))};
    all << blocks;
    return pdf::column(all);
}

pdf::Block ClientContractDocuments::schedule(const std::optional<Json>& loan,
                                             const QList<Json>& rows) const {
    // Without instalment rows, the loan's own values and a note take the place of the plan.
    if (rows.isEmpty()) {
        pdf::BoxStyle note;
        note.fill = kPaper;
        note.border = kRule;
        note.borderWidth = 0.6;
        note.padding = QMarginsF(12, 12, 12, 12);
        note.expand = true;
        return pdf::column(
            {summary({{QStringLiteral("Montante do crédito"), amount(loan)},
                      {QStringLiteral("Taxa de juro"), rate(loan)},
                      {QStringLiteral("Prazo"), term(loan)},
                      {QStringLiteral("Referência"), number(loan)}}),
             pdf::gap(14),
             pdf::box(paragraph(QStringLiteral(
                          "O plano de amortização definitivo, com as datas e os montantes de cada "
                          "prestação, é gerado no momento do desembolso e entregue ao Mutuário, "
                          "fazendo parte integrante do contrato.")),
                      note)});
    }
    // Rows are ordered by their "number"; a missing or non-numeric number counts as 0 and sorts
    // first.
    QList<Json> sorted = rows;
    std::sort(sorted.begin(), sorted.end(), [](const Json& a, const Json& b) {
        return wholeNumberOf(member(a, "number")).value_or(0) <
               wholeNumberOf(member(b, "number")).value_or(0);
    });
    // The totals are summed before the lines are built, because the running balance starts at the
    // total capital.
    qint64 capital = 0;
    qint64 interest = 0;
    for (const Json& row : sorted) {
        capital += cents(member(row, "principal_cents"));
        interest += cents(member(row, "interest_cents"));
    }
    QList<pdf::TableRow> lines;
    lines.reserve(sorted.size() + 1);
    // The balance shown is what remains after each row's capital is paid: capital 3000 in three
    // rows of 1000 shows 2000, 1000 and 0. A balance below zero is shown as 0.
    qint64 balance = capital;
    for (const Json& row : sorted) {
        const qint64 p = cents(member(row, "principal_cents"));
        const qint64 i = cents(member(row, "interest_cents"));
        balance -= p;
        lines.append({textForm(member(row, "number")), date(member(row, "due_date")),
                      Money(p).toString(), Money(i).toString(), Money(p + i).toString(),
                      Money(std::max<qint64>(0, balance)).toString()});
    }
    // The closing totals row is styled by lastRowText and lastRowFill; it leaves the number and
    // balance columns blank.
    lines.append({QString(), QStringLiteral("Total"), Money(capital).toString(),
                  Money(interest).toString(), Money(capital + interest).toString(), QString()});

    pdf::TableStyle table;
    table.headerText = style(8, true, QColor(255, 255, 255));
    table.headerFill = m_frame.primaryColor();
    table.cellText = style(8.6);
    table.lastRowText = style(8.6, true);
    table.lastRowFill = QColor(0xEE, 0xEE, 0xEE);
    table.stripeFill = kPaper;
    // The number column is fixed at 34 points; the other five share the remaining width by their
    // flex weights.
    table.columnFixed = {34, 0, 0, 0, 0, 0};
    table.columnFlex = {0, 1.2, 1, 1, 1, 1.1};
    table.columnAlign = {pdf::Align::Center, pdf::Align::Start, pdf::Align::End,
                         pdf::Align::End,    pdf::Align::End,   pdf::Align::End};
    table.columnRules = false;
    table.borderWidth = 0.5;
    table.borderColor = kRule;
    table.closingWidth = 0.6;
    table.closingColor = QColor(0xBD, 0xBD, 0xBD);
    table.padding = 4;

    return pdf::column(
        {summary(
             {{QStringLiteral("Capital financiado"), Money(capital).toString()},
              {QStringLiteral("Total de juros"), Money(interest).toString()},
              {QStringLiteral("Montante total a reembolsar"), Money(capital + interest).toString()},
              {QStringLiteral("Número de prestações"), QString::number(sorted.size())},
              {QStringLiteral("Taxa de juro"), rate(loan)},
              {QStringLiteral("Primeiro vencimento"), date(member(sorted.first(), "due_date"))}}),
         pdf::gap(14),
         pdf::table({QStringLiteral("N.º"), QStringLiteral("Vencimento"), QStringLiteral("Capital"),
                     QStringLiteral("Juros"), QStringLiteral("Prestação"),
                     QStringLiteral("Saldo em dívida")},
                    lines, table),
         pdf::gap(10),
         pdf::text(QStringLiteral("Os valores das prestações não incluem juros de mora, "
                                  "penalidades ou encargos devidos em caso de atraso, nos termos "
                                  "da Cláusula 5.ª do contrato."),
                   style(8, false, kGrey))});
}

pdf::Block ClientContractDocuments::signatures(const QString& documentKind,
                                               const QString& firstLabel,
                                               const QString& secondLabel) const {
    const Json& settings = m_frame.settings();
    // The settings' signer is the default, replaced by the first entry in "signers" whose
    // "document" equals documentKind.
    QString name = setting("signer");
    QString role = setting("signerRole");
    for (const Json& signer : readList(settings, "signers")) {
        if (readText(signer, "document") == documentKind) {
            name = InstitutionDocument::value(member(signer, "name"));
            role = InstitutionDocument::value(member(signer, "position"));
            break;
        }
    }
    const std::optional<QByteArray> signature =
        institutionAsset(settings, QStringLiteral("signature"));
    const std::optional<QByteArray> stamp = institutionAsset(settings, QStringLiteral("stamp"));
    const double signatureScale = institutionMarkScale(settings, QStringLiteral("signatureScale"));
    const double stampScale = institutionMarkScale(settings, QStringLiteral("stampScale"));

    const double spacing = 48.0;
    // The two signing columns split the content width equally after a 48-point gap between them.
    const double width = (contentWidth(m_frame) - spacing) / 2.0;
    const QSizeF area(width, 66);
    pdf::BoxStyle lineStyle;
    lineStyle.fill = kGrey;
    lineStyle.width = width;
    lineStyle.height = 0.8;
    // The signing line spans the whole area along its bottom edge.
    const pdf::Positioned line{pdf::box({}, lineStyle), Qt::AlignBottom | Qt::AlignLeft, {}};
    const auto placeholder = [](const QString& text) {
        return pdf::Positioned{pdf::text(text, style(7.5, false, kPlaceholder)),
                               Qt::AlignBottom | Qt::AlignHCenter, QMarginsF(0, 0, 0, 6)};
    };

    QList<pdf::Positioned> marks{line};
    if (signature) {
        // The signature image sits centred just above the line, scaled by the settings'
        // signatureScale.
        marks << pdf::Positioned{
            pdf::image(*signature, QSizeF(120 * signatureScale, 50 * signatureScale)),
            Qt::AlignBottom | Qt::AlignHCenter, QMarginsF(0, 0, 0, 2)};
    }
    if (stamp) {
        // Over the line and the signature, slightly see-through, as a stamp is.
        marks << pdf::Positioned{pdf::image(*stamp, QSizeF(68 * stampScale, 68 * stampScale), 0.88),
                                 Qt::AlignBottom | Qt::AlignRight, QMarginsF(0, 0, 56, -8)};
    }
    // The placeholder appears only when neither a signature nor a stamp image exists.
    if (!signature && !stamp) {
        marks << placeholder(QStringLiteral("Assinatura e carimbo"));
    }

    const auto signingColumn = [](const QString& heading, const pdf::Block& signingArea,
                                  const QString& signer, const QString& detail) {
        return pdf::column({pdf::text(heading, style(8.5, false, kGrey), pdf::Align::Center),
                            pdf::gap(4), signingArea, pdf::gap(6),
                            pdf::text(signer, style(9.5, true), pdf::Align::Center),
                            pdf::text(detail, style(8.5, false, kGrey), pdf::Align::Center)},
                           pdf::Align::Center);
    };
    const pdf::Block institutionColumn =
        signingColumn(firstLabel, pdf::stack(area, marks, false), name, role);
    // The client column always carries an empty line and placeholder, since no client signature
    // image is drawn.
    const pdf::Block clientColumn = signingColumn(
        secondLabel, pdf::stack(area, {line, placeholder(QStringLiteral("Assinatura"))}, false),
        InstitutionDocument::value(member(m_client, "name")),
        QStringLiteral("Documento n.º ") + document());
    // The whole block is kept together, so both signing columns land on the same page.
    return pdf::keepTogether(pdf::column(
        {pdf::gap(18),
         pdf::row({pdf::RowItem(institutionColumn, 1), pdf::RowItem(clientColumn, 1)}, spacing)}));
}

pdf::Document ClientContractDocuments::pdfDocument(const QString& title) const {
    pdf::Document doc = m_frame.document();
    doc.title = title;
    doc.author = institutionDocumentName(m_frame.settings());
    return doc;
}
