/*
 * Makes the shipped document font usable and maps style families onto it. documentFontFamily
 * registers the font's four faces from the application's resources with Qt's font database, once
 * per process, before naming the family. resolvedFamily sends an empty family, "Helvetica" in any
 * case, or the shipped family itself to that registered font, and passes any other family through.
 */
#include "services/pdf/pdf.h"
#include "services/pdf/pdf_node.h"

#include <QFontDatabase>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(pdfLog, "tolvenar.pdf")

const QString kFamily = QStringLiteral("Liberation Sans");

// Registers the four faces of the shipped font once per process.
void registerDocumentFonts() {
    // The function-local static runs this lambda only on the first call; a face that fails to load
    // is logged and the other faces are still tried.
    static const bool registered = [] {
        bool all = true;
        for (const char* face : {"Regular", "Bold", "Italic", "BoldItalic"}) {
            const QString path =
                QStringLiteral(":/assets/fonts/LiberationSans-%1.ttf").arg(QLatin1String(face));
            if (QFontDatabase::addApplicationFont(path) < 0) {
                qCWarning(pdfLog) << "document font not loaded:" << path;
                all = false;
            }
        }
        return all;
    }();
    Q_UNUSED(registered);
}

} // namespace

namespace pdf {

QString documentFontFamily() {
    registerDocumentFonts();
    return kFamily;
}

namespace detail {

QString resolvedFamily(const QString& family) {
    if (family.isEmpty() || family.compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0 ||
        family == kFamily) {
        return documentFontFamily();
    }
    return family;
}

} // namespace detail

} // namespace pdf
