/*
 * Builds the common frame of the application's PDF documents from an institution settings map and
 * a fallback logo. The frame produces the page theme with its watermark, the header, the footer
 * and the reusable blocks: title, information box, table and signature. document() connects these
 * to a pdf::Document through lambdas that capture copies of the frame, so the document outlives
 * the frame that made it. Each setting is read at the moment a block is built, and missing or
 * unreadable values fall back to fixed defaults. preview assembles a complete demonstration
 * document from a template and renders it to bytes.
 */
#include "services/pdf/institution_document.h"

#include "core/domain/clock.h"
#include "core/domain/failures.h"

#include <QFile>

namespace {

QString textOf(const Json& settings, const char* key) {
    return textForm(member(settings, key));
}

// Builds a text style from a size, weight and colour; the text is black unless a colour is given.
pdf::TextStyle style(double size, bool bold = false, QColor color = QColor(0, 0, 0)) {
    pdf::TextStyle result;
    result.size = size;
    result.bold = bold;
    result.color = std::move(color);
    return result;
}

} // namespace

InstitutionDocument InstitutionDocument::create() {
    // value() here assumes the branding notifier holds a map, which it does from its first use.
    return create(institutionBranding().value());
}

InstitutionDocument InstitutionDocument::create(SettingsRef settings) {
    QFile file(QString::fromLatin1(builtInLogoResource));
    if (!file.open(QIODevice::ReadOnly)) {
        throw StateError(QStringLiteral("Não foi possível carregar o logótipo da aplicação."));
    }
    // A null settings pointer falls back to the current branding map.
    return InstitutionDocument(settings ? std::move(settings) : institutionBranding().value(),
                               file.readAll());
}

InstitutionDocument::InstitutionDocument(SettingsRef settings, QByteArray fallbackLogo)
    : m_settings(settings ? std::move(settings) : std::make_shared<const Json>(Json::object())),
      m_fallbackLogo(std::move(fallbackLogo)) {}

pdf::PageTheme InstitutionDocument::pageTheme(const pdf::PageFormat& format) const {
    pdf::PageTheme theme;
    theme.format = format;
    theme.margins = QMarginsF(38, 38, 38, 38);
    // The lambda captures a copy of the frame (the shared settings and the logo bytes), so the
    // theme stays usable after this object is gone.
    theme.background = [frame = *this](const pdf::PageContext&) {
        return frame.watermarkBackground();
    };
    return theme;
}

pdf::Block InstitutionDocument::watermarkBackground() const {
    // Only a JSON true turns the watermark on; the text "true" or the number 1 does not.
    if (member(settings(), "watermarkDocuments") != Json(true)) {
        return {};
    }
    // The setting is a percentage: with no readable value the opacity is 6 / 100 = 0.06, and "10"
    // gives 0.10.
    const double opacity =
        settingNumber(textOf(settings(), "watermarkOpacity")).value_or(6.0) / 100.0;
    const double size = settingNumber(textOf(settings(), "watermarkSize")).value_or(320.0);
    // The width is the size plus 24, so the default gives 344.
    return pdf::image(logo(), QSizeF(size + 24.0, 0.0), opacity);
}

pdf::Block InstitutionDocument::header(const pdf::PageContext& page) const {
    QList<pdf::Block> lines;
    // The logo appears only on the first page; later pages start with the gap.
    if (page.pageNumber == 1) {
        lines << pdf::image(logo(), QSizeF(70, 70));
    }
    lines << pdf::gap(6)
          << pdf::text(value(member(settings(), "legalName")), style(14, true), pdf::Align::Center)
          << pdf::gap(4) << pdf::text(licenseLine(settings()), style(9), pdf::Align::Center)
          << pdf::text(textOf(settings(), "documentHeader"), style(9), pdf::Align::Center);
    pdf::BoxStyle frame;
    frame.padding = QMarginsF(0, 0, 0, 12);
    frame.border = QColor(0xBD, 0xBD, 0xBD);
    frame.borderWidth = 1.0;
    frame.edges = pdf::Edges::bottomOnly();
    frame.expand = true;
    return pdf::box(pdf::column(lines, pdf::Align::Center), frame);
}

// Page number and page count come from the context the renderer passes in, for example "Página 2
// de 5".
pdf::Block InstitutionDocument::footer(const pdf::PageContext& page) const {
    return pdf::column(
        {pdf::rule(1.0, QColor(0xBD, 0xBD, 0xBD), 4.0),
         pdf::text(textOf(settings(), "documentFooter"), style(8), pdf::Align::Center),
         pdf::text(QStringLiteral("Página %1 de %2").arg(page.pageNumber).arg(page.pageCount),
                   style(8), pdf::Align::Center)},
        pdf::Align::Center);
}

pdf::Document InstitutionDocument::document(const pdf::PageFormat& format) const {
    pdf::Document doc;
    doc.theme = pageTheme(format);
    // Both lambdas copy the frame for the same reason as the watermark background in pageTheme.
    doc.header = [frame = *this](const pdf::PageContext& page) { return frame.header(page); };
    doc.footer = [frame = *this](const pdf::PageContext& page) { return frame.footer(page); };
    doc.title = institutionDocumentName(settings());
    return doc;
}

pdf::Block InstitutionDocument::title(const QString& text, const QString& subtitle) const {
    QList<pdf::Block> lines{
        pdf::gap(22),
        pdf::text(text.toUpper(), style(20, true, QColor(0x26, 0x32, 0x38)), pdf::Align::Center)};
    // A subtitle made only of blanks is left out together with its gap.
    if (!subtitle.trimmed().isEmpty()) {
        lines << pdf::gap(4) << pdf::text(subtitle, style(10), pdf::Align::Center);
    }
    lines << pdf::gap(14);
    return pdf::column(lines, pdf::Align::Center);
}

pdf::Block InstitutionDocument::sectionTitle(const QString& text) const {
    return pdf::text(text, style(12, true), pdf::Align::Center);
}

pdf::Block InstitutionDocument::information(const QStringList& lines) const {
    QList<pdf::Block> items;
    for (const QString& line : lines) {
        items << pdf::text(line, style(9));
    }
    pdf::BoxStyle frame;
    frame.padding = QMarginsF(10, 10, 10, 10);
    frame.fill = QColor(0xF5, 0xF5, 0xF5);
    frame.border = QColor(0xE0, 0xE0, 0xE0);
    frame.borderWidth = 1.0;
    frame.radius = 4.0;
    frame.expand = true;
    // Lays the lines out with wrap(items, 18, 5) inside a grey rounded box.
    return pdf::box(pdf::wrap(items, 18, 5), frame);
}

pdf::Block InstitutionDocument::table(const pdf::TableRow& headers,
                                      const QList<pdf::TableRow>& rows, bool compact) const {
    pdf::TableStyle table;
    // Compact tables shrink the header text from 8 to 6 and the cell text from 7.5 to 5.6.
    table.headerText = style(compact ? 6.0 : 8.0, true, QColor(255, 255, 255));
    table.cellText = style(compact ? 5.6 : 7.5);
    table.headerFill = primaryColor();
    table.headerAlign = pdf::Align::Center;
    table.cellAlign = pdf::Align::Start;
    table.padding = 4.0;
    table.borderWidth = 1.0;
    table.borderColor = QColor(0, 0, 0);
    return pdf::table(headers, rows, table);
}

pdf::Block InstitutionDocument::signature(const QString& documentType) const {
    QString name = textOf(settings(), "signer");
    QString position = textOf(settings(), "signerRole");
    // The first signer whose "document" matches wins; with no match the default signer and role
    // stay.
    for (const Json& signer : readList(settings(), "signers")) {
        if (readText(signer, "document") == documentType) {
            name = readText(signer, "name");
            position = readText(signer, "position");
            break;
        }
    }
    const double a = institutionMarkScale(settings(), QStringLiteral("signatureScale"));
    const double b = institutionMarkScale(settings(), QStringLiteral("stampScale"));
    // The mark area uses the larger of the two scales, so both images fit. Example: a = 1.2 and b
    // = 0.8 give c = 1.2 and an area of 168 by 88.8.
    const double c = std::max(a, b);

    QString place = textOf(settings(), "documentPlace");
    if (member(settings(), "showDate") == Json(true)) {
        const QDate today = Clock::today();
        // The date has no zero padding: the fifth of March reads "5/3/" followed by the year.
        place += QStringLiteral(", %1/%2/%3").arg(today.day()).arg(today.month()).arg(today.year());
    }

    QList<pdf::Positioned> marks;
    // A mark whose asset is missing or is not valid Base64 is simply left out, and the empty area
    // still keeps its size.
    if (const auto bytes = institutionAsset(settings(), QStringLiteral("signature"))) {
        marks << pdf::Positioned{pdf::image(*bytes, QSizeF(110 * a, 50 * a)),
                                 Qt::AlignBottom | Qt::AlignHCenter, QMarginsF(0, 0, 0, 6)};
    }
    if (const auto bytes = institutionAsset(settings(), QStringLiteral("stamp"))) {
        marks << pdf::Positioned{pdf::image(*bytes, QSizeF(65 * b, 65 * b)),
                                 Qt::AlignRight | Qt::AlignVCenter, QMarginsF()};
    }
    pdf::BoxStyle line;
    line.fill = QColor(0x61, 0x61, 0x61);
    line.width = 180.0;
    line.height = 1.0;

    return pdf::keepTogether(
        pdf::column({pdf::gap(42), pdf::text(place, style(12), pdf::Align::Center),
                     pdf::stack(QSizeF(140 * c, 74 * c), marks), pdf::box({}, line),
                     pdf::text(name, style(12, true), pdf::Align::Center),
                     pdf::text(position, style(12), pdf::Align::Center)},
                    pdf::Align::Center));
}

QString InstitutionDocument::value(const Json& raw) {
    return value(textForm(raw));
}

QString InstitutionDocument::value(const QString& raw) {
    const QString text = raw.trimmed();
    // Example: "  NULL " trims to "NULL", which matches "null" case-insensitively and prints as
    // "--".
    if (text.isEmpty() || text.toLower() == QLatin1String("null") ||
        text == QStringLiteral("\u2014") || text == QStringLiteral("\uFFFD")) {
        return QStringLiteral("--");
    }
    return text;
}

QByteArray InstitutionDocument::logo() const {
    // A logo asset that is missing or is not valid Base64 falls back to the built-in logo bytes.
    return institutionAsset(settings(), QStringLiteral("logo")).value_or(m_fallbackLogo);
}

QColor InstitutionDocument::primaryColor() const {
    QString text = textOf(settings(), "primaryColor");
    // Only the first '#' is removed. A text like "1B5E20" then parses as hex to the colour (27,
    // 94, 32).
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        text.remove(hash, 1);
    }
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 16);
    // Any text that is not hex, including an empty one, gives the fixed green.
    if (!ok) {
        return QColor(0x2E, 0x7D, 0x32);
    }
    // Only the lowest 24 bits are used, so a longer hex value keeps its last six digits.
    return QColor(int((number >> 16) & 0xFF), int((number >> 8) & 0xFF), int(number & 0xFF));
}

QString InstitutionDocument::sampleClientName() {
    return QStringLiteral("Helena Macuácua");
}

// Takes the first entry in "templates" whose "document" matches; a "templates" value that is not
// an array counts as having no template.
QByteArray InstitutionDocument::preview(const QString& documentType) const {
    const Json* chosen = nullptr;
    const Json& templates = member(settings(), "templates");
    if (templates.is_array()) {
        for (const Json& entry : templates) {
            if (readText(entry, "document") == documentType) {
                chosen = &entry;
                break;
            }
        }
    }
    if (!chosen) {
        throw ArgumentError(
            QStringLiteral("Não existe modelo para o documento %1.").arg(documentType));
    }
    QString body = readText(*chosen, "body");
    // Each placeholder is replaced everywhere it occurs in the body, with the institution's name,
    // the sample client and a fixed sample reference.
    body.replace(QStringLiteral("{instituicao}"), institutionDocumentName(settings()));
    body.replace(QStringLiteral("{cliente}"), sampleClientName());
    body.replace(QStringLiteral("{referencia}"), QStringLiteral("CRE-2026-MPT-000304"));

    // An A4 document with this frame's header, footer and watermark; the body below uses fixed
    // sample data apart from the settings' legal text and notes.
    pdf::Document doc = document();
    doc.body << title(readText(*chosen, "title"))
             << sectionTitle(QStringLiteral("PRÉ-VISUALIZAÇÃO - DOCUMENTO DE DEMONSTRAÇÃO"))
             << pdf::gap(18) << pdf::text(body) << pdf::gap(20)
             << table({QStringLiteral("Campo obrigatório"), QStringLiteral("Valor")},
                      {{QStringLiteral("Cliente / NUIT"),
                        sampleClientName() + QStringLiteral(" / 123456789")},
                       {QStringLiteral("Capital / moeda"), QStringLiteral("25.000,00 MZN")},
                       {QStringLiteral("Taxa / prazo"), QStringLiteral("3% por mês / 6 meses")},
                       {QStringLiteral("Plano de prestações"),
                        QStringLiteral("Conforme condições particulares")}})
             << pdf::gap(20) << pdf::text(textOf(settings(), "legalText")) << pdf::gap(12)
             << pdf::text(textOf(settings(), "documentNotes")) << signature(documentType);
    return pdf::render(doc);
}
