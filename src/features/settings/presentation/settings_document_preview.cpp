/*
 * Draws a live, scaled A4 imitation of an institutional document for one document type, and hosts
 * it in a settings panel card with one checkable chip per document type and an export button.
 * documentPreviewLayout turns the settings map into clamped watermark measures, mark scales, and
 * the signer and template rows that match the document. DocumentPreviewPage keeps its own copy of
 * the settings and document and recomputes that layout on every paint. SettingsDocumentPanel reads
 * the chosen document from the InstitutionSettingsView and the working copy from its controller,
 * and refresh must be called for the chip highlight and the page content to follow changes. The
 * export button goes through startExportDocument, which runs the export detached.
 */
#include "features/settings/presentation/settings_document_preview.h"
#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "core/async/detached.h"
#include "features/settings/application/institution_branding.h"
#include "services/pdf/institution_document.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/application/settings_labels.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/presentation/institution_settings_view.h"
#include "features/settings/presentation/settings_document_preview.h"
#include "features/settings/presentation/settings_panels.h"
#include "features/settings/presentation/settings_transfer.h"

#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/wrap_layout.h"

#include <algorithm>

namespace {

// Reads a member as display text. A map that is not an object, lacks the key or holds null gives
// an empty string, so callers can use it on any Json without checks.
QString text(const Json& map, const char* key) {
    if (!map.is_object() || !map.contains(key) || map[key].is_null()) {
        return {};
    }
    return textForm(map[key]);
}

// Returns the first row of the named list whose document member equals the document type. A
// missing list, a non-array or no match gives an empty object, and later rows for the same
// document are ignored.
Json firstRow(const Json& settings, const char* list, const QString& document) {
    const Json rows = settings.value(list, Json::array());
    for (const Json& row : rows.is_array() ? rows : Json::array()) {
        if (text(row, "document") == document) {
            return row;
        }
    }
    return Json::object();
}

// Decodes the named institution asset. A missing asset and bytes that QImage cannot decode both
// give a null image, which the painter treats as absent.
QImage imageOf(const Json& settings, const QString& name) {
    const std::optional<QByteArray> bytes = institutionAsset(settings, name);
    return bytes ? QImage::fromData(*bytes) : QImage();
}

} // namespace

DocumentPreviewLayout documentPreviewLayout(const Json& settings, const QString& document) {
    DocumentPreviewLayout l;
    // Opacity is stored as a percentage. An absent or non-numeric value gives 6, which becomes
    // 0.06, while 40 becomes 0.40 and is clamped down to 0.15.
    const std::optional<double> opacity = settingNumber(text(settings, "watermarkOpacity"));
    l.watermarkOpacity = std::clamp(opacity.value_or(6.0) / 100.0, 0.01, 0.15);
    const std::optional<double> size = settingNumber(text(settings, "watermarkSize"));
    // Width is in canvas units at the full 570 scale. It defaults to 344 and is kept within 100 to
    // 560.
    l.watermarkWidth = std::clamp(size.value_or(344.0), 100.0, 560.0);
    // Only a JSON true enables the watermark; a string "true" or a number does not.
    l.watermark = settings.value("watermarkDocuments", Json()) == true;
    const double s = institutionMarkScale(settings, QStringLiteral("signatureScale"));
    const double t = institutionMarkScale(settings, QStringLiteral("stampScale"));
    l.signatureScale = s;
    l.stampScale = t;
    // This is the box reserved above the signer rule. Its width follows the signature scale and
    // its height the larger of both scales, so s = 1.5 and t = 2 give 195 x 136 canvas units.
    l.markBox = QSizeF(130 * s, 68 * std::max(s, t));
    l.signer = firstRow(settings, "signers", document);
    l.templ = firstRow(settings, "templates", document);
    return l;
}

// Expanding width with preferred height lets the layout call heightForWidth and keep the A4
// proportion.
DocumentPreviewPage::DocumentPreviewPage(Json settings, QString document, QWidget* parent)
    : QWidget(parent), m_settings(std::move(settings)), m_document(std::move(document)) {
    setObjectName(QStringLiteral("document-preview-page"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void DocumentPreviewPage::setContent(const Json& settings, const QString& document) {
    // Returning early avoids a repaint on each refresh pass in which neither the working copy nor
    // the chosen document moved.
    if (settings == m_settings && document == m_document) {
        return;
    }
    m_settings = settings;
    m_document = document;
    update();
}

bool DocumentPreviewPage::hasHeightForWidth() const {
    return true;
}

// Page width is capped at 570, and height follows the 70:99 ratio plus 24 pixels for the offset
// and shadow. A width of 570 gives int(806.1) + 24 = 830.
int DocumentPreviewPage::heightForWidth(int width) const {
    const double pageWidth = std::min(570.0, double(width));
    return int(pageWidth * 99.0 / 70.0) + 24;
}

QSize DocumentPreviewPage::sizeHint() const {
    return {570, heightForWidth(570)};
}

void DocumentPreviewPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Eight pixels on each side are left for the shadow. The page is centred horizontally and
    // starts 4 pixels down.
    const double pageWidth = std::min(570.0, double(width()) - 16);
    const double pageHeight = pageWidth * 99.0 / 70.0;
    const QRectF page((width() - pageWidth) / 2, 4, pageWidth, pageHeight);
    // Shadow, page and border.
    for (int i = 8; i > 0; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 3));
        // Eight stacked rectangles at alpha 3, each one pixel larger than the last and offset 4
        // pixels down, overlap into a shadow that is darkest next to the page.
        p.drawRect(page.translated(0, 4).adjusted(-i, -i, i, i));
    }
    p.fillRect(page, Qt::white);
    p.setPen(QPen(QColor(0xD7DCE2), 1));
    p.drawRect(page);
    // Clipping keeps the watermark and the canvas content from spilling onto the shadow or the
    // widget background.
    p.setClipRect(page);

    // The layout is recomputed on every paint from the stored settings, so setContent only has to
    // replace them and call update.
    const DocumentPreviewLayout l = documentPreviewLayout(m_settings, m_document);
    const QImage logo = imageOf(m_settings, QStringLiteral("logo"));
    if (l.watermark) {
        p.save();
        p.setOpacity(l.watermarkOpacity);
        // The watermark is drawn in page coordinates before the canvas transform, so its width is
        // scaled by pageWidth / 570 here by hand.
        const double scale = pageWidth / 570.0;
        if (!logo.isNull()) {
            const double w = l.watermarkWidth * scale;
            // Height keeps the logo's aspect ratio, and the max prevents a division by zero for a
            // zero-width image.
            const double h = w * logo.height() / std::max(1, logo.width());
            p.drawImage(QRectF(page.center().x() - w / 2, page.center().y() - h / 2, w, h), logo);
        } else {
            // Without a logo, the trade name becomes the watermark text at 36 pixels scaled, and
            // never smaller than 1 pixel.
            QFont f = font();
            f.setPixelSize(std::max(1, int(36 * scale)));
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(page, Qt::AlignCenter, text(m_settings, "tradeName"));
        }
        p.restore();
    }

    // The content is laid out on a 570 x 900 canvas and scaled down to the page.
    const double scale = std::min(1.0, std::min(pageWidth / 570.0, pageHeight / 900.0));
    // Because 900/570 is taller than the A4 ratio, the height ratio sets the scale and the canvas
    // is narrower than the page. At pageWidth 570 the scale is about 0.896, and the canvas is
    // centred with about 30 units free on each side.
    p.translate(page.left() + (pageWidth - 570 * scale) / 2, page.top());
    p.scale(scale, scale);
    const QColor base(0xFF263445);
    // The content column keeps a 36-unit margin on each side of the 570-wide canvas, which leaves
    // it 498 wide.
    const double left = 36, width = 570 - 72;
    double y = 36;
    // Writes a word-wrapped block at the running y and advances y by its height. The height is
    // capped at maxLines lines of 1.5 times the font size, and an empty value takes no space at
    // all.
    const auto write = [&](const QString& value, double size, int weight, Qt::Alignment align,
                           int maxLines, const QColor& color) {
        if (value.isEmpty()) {
            return;
        }
        QFont f = font();
        f.setPixelSize(int(size));
        f.setWeight(QFont::Weight(weight));
        p.setFont(f);
        p.setPen(color);
        const QFontMetricsF fm(f);
        const double lineHeight = size * 1.5;
        QRectF bound =
            fm.boundingRect(QRectF(0, 0, width, 10000), int(align) | Qt::TextWordWrap, value);
        const double height = std::min(bound.height(), lineHeight * maxLines);
        p.drawText(QRectF(left, y, width, height), int(align) | Qt::TextWordWrap, value);
        y += height;
    };
    // Falls back to the built-in logo resource when the institution has none. The 58-unit slot is
    // reserved even when both images are missing.
    const QImage shownLogo =
        logo.isNull() ? QImage(QString::fromLatin1(builtInLogoResource)) : logo;
    if (!shownLogo.isNull()) {
        const QSizeF fit = QSizeF(shownLogo.size()).scaled(58, 58, Qt::KeepAspectRatio);
        p.drawImage(QRectF(left + (width - fit.width()) / 2, y + (58 - fit.height()) / 2,
                           fit.width(), fit.height()),
                    shownLogo);
    }
    y += 58 + 4;
    // A blank or whitespace-only legal name is replaced by the fixed name, while a non-blank one
    // is written untrimmed.
    const QString legal = text(m_settings, "legalName").trimmed().isEmpty()
                              ? QStringLiteral("Tolvenar")
                              : text(m_settings, "legalName");
    write(legal, 16, 700, Qt::AlignHCenter, 2, base);
    QString licence = licenseLine(m_settings);
    // Only the first " | " separator becomes a middle dot; any later ones stay as they are.
    const qsizetype bar = licence.indexOf(QStringLiteral(" | "));
    if (bar >= 0) {
        licence.replace(bar, 3, QStringLiteral(" · "));
    }
    write(licence, 12, 400, Qt::AlignHCenter, 2, base);
    write(text(m_settings, "documentHeader"), 12, 400, Qt::AlignHCenter, 2, base);
    p.setPen(QPen(QColor(0xE2E8F0), 1));
    // The divider sits 15 units below the header block, and y then moves 30 units past its start.
    p.drawLine(QPointF(left, y + 15), QPointF(left + width, y + 15));
    y += 30;
    write(text(l.templ, "title"), 22, 700, Qt::AlignLeft, 2, base);
    y += 8;
    write(QStringLiteral("PRÉ-VISUALIZAÇÃO · SEM VALIDADE CONTRATUAL"), 10, 400, Qt::AlignLeft, 1,
          QColor(0x64748B));
    y += 24;
    // Writes the template body with its variables filled from the settings, capped at five lines.
    write(renderSettingsMessage(text(l.templ, "body"), m_settings), 12, 400, Qt::AlignLeft, 5,
          base);
    y += 20;
    // Fixed sample data fills the client block. The lines are joined and drawn as one block capped
    // at six lines.
    const QStringList sample = {QStringLiteral("CLIENTE   ") +
                                    InstitutionDocument::sampleClientName(),
                                QStringLiteral("NUIT   123456789"),
                                QStringLiteral("REFERÊNCIA   CRE-2026-MPT-000304"),
                                QStringLiteral("CAPITAL   25.000,00 MZN"),
                                QStringLiteral("JUROS / PRAZO   3% ao mês / 6 meses"),
                                QStringLiteral("PRESTAÇÕES   Conforme plano contratual")};
    write(sample.join(QLatin1Char('\n')), 12, 400, Qt::AlignLeft, 6, base);
    y += 20;
    write(text(m_settings, "legalText"), 12, 400, Qt::AlignLeft, 5, base);
    y += 12;
    write(text(m_settings, "documentNotes"), 12, 400, Qt::AlignLeft, 3, base);

    // The foot of the page, from the bottom up.
    double bottom = 900 - 36;
    // Moves bottom up by one line height (1.5 times the size) and draws the value in that band.
    // Calls therefore stack upward in reverse reading order, and unlike write, an empty value
    // still takes its line.
    const auto foot = [&](const QString& value, double size, int weight, Qt::Alignment align) {
        QFont f = font();
        f.setPixelSize(int(size));
        f.setWeight(QFont::Weight(weight));
        p.setFont(f);
        p.setPen(base);
        const double h = size * 1.5;
        bottom -= h;
        p.drawText(QRectF(left, bottom, width, h), int(align) | Qt::AlignVCenter, value);
    };
    // The page counter is the lowest line, and the footer text sits directly above it.
    foot(QStringLiteral("Página 1 de 1"), 10, 400, Qt::AlignLeft);
    foot(text(m_settings, "documentFooter"), 10, 400, Qt::AlignLeft);
    // Leaves 13 units of space below and above the divider line.
    bottom -= 13;
    p.setPen(QPen(QColor(0xE2E8F0), 1));
    p.drawLine(QPointF(left, bottom), QPointF(left + width, bottom));
    bottom -= 13;
    // The position is drawn before the name so that it ends up below it, because the foot is built
    // upward.
    foot(text(l.signer, "position"), 12, 400, Qt::AlignHCenter);
    foot(text(l.signer, "name"), 12, 700, Qt::AlignHCenter);
    bottom -= 1;
    // Draws a 180-wide, one-unit-tall signature rule just above the signer name.
    p.fillRect(QRectF(left + (width - 180) / 2, bottom, 180, 1), QColor(0xFF475569));
    // The mark box sits directly above the rule, sized by documentPreviewLayout.
    bottom -= l.markBox.height();
    const QRectF box(left + (width - l.markBox.width()) / 2, bottom, l.markBox.width(),
                     l.markBox.height());
    const QImage signature = imageOf(m_settings, QStringLiteral("signature"));
    if (!signature.isNull()) {
        // The signature fits within 96 x 40 times its scale, is centred, and rests 5 units above
        // the bottom of the box.
        const QSizeF fit =
            QSizeF(signature.size())
                .scaled(96 * l.signatureScale, 40 * l.signatureScale, Qt::KeepAspectRatio);
        p.drawImage(QRectF(box.center().x() - fit.width() / 2, box.bottom() - 5 - fit.height(),
                           fit.width(), fit.height()),
                    signature);
    }
    const QImage stamp = imageOf(m_settings, QStringLiteral("stamp"));
    if (!stamp.isNull()) {
        // The stamp fits a square of 54 times its scale and hangs from the top of the box. At
        // scale 1 the stamp and signature together need 99 units against a 68-unit box, so the two
        // can overlap.
        const double side = 54 * l.stampScale;
        const QSizeF fit = QSizeF(stamp.size()).scaled(side, side, Qt::KeepAspectRatio);
        p.drawImage(
            QRectF(box.center().x() - fit.width() / 2, box.top(), fit.width(), fit.height()),
            stamp);
    }
    // Place and date form the topmost foot line, above the mark box. The date is appended only
    // when showDate is a JSON true, and it is written as day/month/year without zero padding.
    QString place = text(m_settings, "documentPlace");
    if (m_settings.value("showDate", Json()) == true) {
        const QDate today = QDate::currentDate();
        place += QStringLiteral(", %1/%2/%3").arg(today.day()).arg(today.month()).arg(today.year());
    }
    foot(place, 12, 400, Qt::AlignLeft);
}

// The header button is built by an immediately invoked lambda because it is an argument to the
// SettingsPanelCard base. Its connection uses the screen as context, so the connection ends when
// the screen is destroyed.
SettingsDocumentPanel::SettingsDocumentPanel(InstitutionSettingsView& screen)
    : SettingsPanelCard(
          QStringLiteral("Pré-visualização A4 em tempo real"),
          [&screen] {
              auto* button = new QPushButton(QStringLiteral("Exportar pré-visualização"));
              button->setObjectName(QStringLiteral("document-export"));
              button->setIcon(iconOf(fluentIcon(QStringLiteral("DocumentPdf24Regular")),
                                     activeTokens().primary, 16));
              QObject::connect(button, &QPushButton::clicked, &screen,
                               [&screen] { screen.startExportDocument(); });
              return button;
          }()),
      m_screen(screen) {
    body()->setSpacing(18);
    auto* chips = new QWidget();
    auto* wrap = new WrapLayout(chips, 8, 8);
    // Creates one chip per document type, labelled with the document name. refresh matches chips
    // to the chosen document by this text, so chip labels and document names have to be identical.
    for (std::string_view type : documentTypes()) {
        const QString name = settingText(type);
        auto* chip = new QPushButton(name);
        chip->setObjectName(QStringLiteral("document-chip-") + name);
        chip->setCheckable(true);
        // A click only tells the screen which document was chosen; the checked state and styling
        // are applied later in refresh.
        connect(chip, &QPushButton::clicked, this,
                [this, name] { m_screen.selectPreviewDocument(name); });
        wrap->addWidget(chip);
        m_chips.append(chip);
    }
    body()->addWidget(chips);
    // The page starts from the working copy and the chosen document as they are at construction.
    m_page = new DocumentPreviewPage(screen.controller().workingCopy(), screen.previewDocument());
    body()->addWidget(m_page);
}

void SettingsDocumentPanel::refresh() {
    const QString chosen = m_screen.previewDocument();
    // Chip styles are rebuilt only when the chosen document differs from the one last applied.
    if (chosen != m_chosen) {
        m_chosen = chosen;
        const ThemeTokens& tokens = activeTokens();
        for (QPushButton* chip : m_chips) {
            const bool on = chip->text() == chosen;
            chip->setChecked(on);
            chip->setStyleSheet(
                on ? QStringLiteral("background: %1; color: %2; font-weight: 600;")
                         .arg(cssColor(withOpacity(tokens.primary, 0.14)), cssColor(tokens.primary))
                   : QString());
        }
    }
    // The page is updated on every refresh, and setContent itself skips content that has not
    // changed.
    m_page->setContent(m_screen.controller().workingCopy(), chosen);
}

// The controller is passed as a QPointer so the detached export can tell whether it has been
// destroyed. The preview document is copied at the moment of the click.
void InstitutionSettingsView::startExportDocument() {
    detached(exportDocument(QPointer<InstitutionSettingsController>(&m_controller), prompter(),
                            m_previewDocument),
             QStringLiteral("document preview export"));
}
