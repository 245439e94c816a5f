#include "theme/icon_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>

#include <dlfcn.h>

#ifdef TOLVENAR_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <array>
#include <cmath>
#include <cstdint>
#include <future>

Q_LOGGING_CATEGORY(tolvenarIcons, "tolvenar.icons", QtWarningMsg)

namespace {

struct FontSlot {
    QString family;
};

// The code points of one font by icon name, made from the font's map when the program is built:
// the names sorted and run together, where each begins (one more at the end), and their code
// points in the same order.
struct IconTable {
    const char* names;
    const std::uint32_t* offsets;
    const char32_t* codePoints;
    std::size_t size;

    QLatin1StringView name(std::size_t i) const {
        return QLatin1StringView(names + offsets[i], qsizetype(offsets[i + 1] - offsets[i]));
    }

    std::optional<char32_t> find(QStringView wanted) const {
        std::size_t low = 0;
        std::size_t high = size;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            const int order = wanted.compare(name(middle), Qt::CaseSensitive);
            if (order == 0) {
                return codePoints[middle];
            }
            if (order < 0) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return std::nullopt;
    }
};

#include "icon_code_points.inc"

struct Registry {
    // The folder has been looked for.
    bool located = false;
    // The fonts have been registered (or found missing).
    bool attempted = false;
    // The fonts were added to the system's font configuration before the toolkit read it (their
    // families are known, to be confirmed with the toolkit on first use).
    bool configured = false;
    QStringList searchFolders;
    QString folder;
    std::array<FontSlot, 2> entries;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

const char* baseName(IconFont font) {
    return font == IconFont::Filled ? "FluentSystemIcons-Filled" : "FluentSystemIcons-Regular";
}

FontSlot& slot(IconFont font) {
    return registry().entries[font == IconFont::Filled ? 1 : 0];
}

QString findFolder(bool besideProgram);

// The build copies the fonts into "fonts" beside the library and the programs. The program's
// folder is known from the application object alone, so `besideProgram` asks for it only once
// that stands.
QString findFolder(bool besideProgram) {
    QStringList candidates = registry().searchFolders;
    if (!candidates.isEmpty()) {
        for (const QString& candidate : candidates) {
            if (QFileInfo::exists(candidate + QStringLiteral("/FluentSystemIcons-Regular.ttf"))) {
                return candidate;
            }
        }
        return {};
    }
    // Beside the library first (the build folder, or lib/tolvenar once installed), then beside
    // the program.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&findFolder), &info) != 0 &&
        info.dli_fname != nullptr) {
        candidates << QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() +
                          QStringLiteral("/fonts");
    }
    if (besideProgram) {
        candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
    }
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate + QStringLiteral("/FluentSystemIcons-Regular.ttf"))) {
            return candidate;
        }
    }
    return {};
}

// The folder of the fonts, looked for once.
const QString& fontFolder() {
    Registry& reg = registry();
    if (!reg.located) {
        reg.located = true;
        reg.folder = findFolder(QCoreApplication::instance() != nullptr);
        if (reg.folder.isEmpty()) {
            qCWarning(tolvenarIcons) << "icon fonts not found; icons are left blank";
        }
    }
    return reg.folder;
}

// The fonts added to the font configuration on another thread, where prepareBeforeApplication
// started it; everything else waits for it before touching the registry.
std::shared_future<void>& preparation() {
    static std::shared_future<void> prepared;
    return prepared;
}

void awaitPreparation() {
    if (preparation().valid()) {
        preparation().wait();
    }
}

struct Mdl2Entry {
    char32_t codePoint;
    const char* name;
};

// Each code point of the design language's icon font that the screens use, with the Fluent
// System icon of the same meaning.
constexpr Mdl2Entry mdl2Table[] = {
    {0xE713, "Settings24Regular"},       // settings
    {0xE715, "Mail24Regular"},           // mail
    {0xE716, "People24Regular"},         // people
    {0xE72C, "ArrowClockwise24Regular"}, // refresh
    {0xE73E, "Checkmark24Regular"},      // check mark
    {0xE748, "ArrowSwap24Regular"},      // switch
    {0xE74D, "Delete24Regular"},         // delete
    {0xE787, "CalendarLtr24Regular"},    // calendar
    {0xE7A7, "ArrowUndo24Regular"},      // undo
    {0xE7BB, "DataTrending24Regular"},   // financial
    {0xE81C, "History24Regular"},        // history
    {0xE81D, "Location24Regular"},       // location
    {0xE8B7, "Folder24Regular"},         // folder
    {0xE8C7, "Payment24Regular"},        // payment card
    {0xE8EF, "Calculator24Regular"},     // calculator
    {0xE895, "ArrowSync24Regular"},      // sync
    {0xE910, "Wallet24Regular"},         // accounts
    {0xEA18, "Shield24Regular"},         // shield
    {0xEC8E, "CloudArrowUp24Regular"},   // cloud upload
    {0xED86, "Table24Regular"},          // table
    {0xEE54, "Box24Regular"},            // product
    {0xEF5B, "Receipt24Regular"},        // receipt
    {0xF03F, "Archive24Regular"},        // archive
    {0xF246, "Home24Regular"},           // dashboard
    {0xF28B, "DocumentText24Regular"},   // document with text
    {0xF4B2, "Building24Regular"},       // building
    {0xF55C, "PersonAccounts24Regular"}, // user accounts
    {0xF5F1, "ChartMultiple24Regular"},  // charts
    {0xF8A4, "Database24Regular"},       // ledger
};

} // namespace

QString IconGlyph::text() const {
    if (codePoint == 0) {
        return {};
    }
    return QString::fromUcs4(&codePoint, 1);
}

namespace {

// Adds a font file to the application fonts of the system's font configuration, so that the
// toolkit lists it with the system's fonts when it first reads them (registering it with the
// toolkit afterwards has it read all of them again). The font's family, or nothing where there is
// no such configuration or the file is no font.
QString addToFontConfiguration(const QString& file) {
#ifdef TOLVENAR_HAS_FONTCONFIG
    const QByteArray path = QFile::encodeName(file);
    if (FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.constData())) ==
        FcFalse) {
        return {};
    }
    const FcFontSet* added = FcConfigGetFonts(nullptr, FcSetApplication);
    for (int i = added != nullptr ? added->nfont - 1 : -1; i >= 0; --i) {
        FcChar8* fileName = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetString(added->fonts[i], FC_FILE, 0, &fileName) == FcResultMatch &&
            path == reinterpret_cast<const char*>(fileName) &&
            FcPatternGetString(added->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
            return QString::fromUtf8(reinterpret_cast<const char*>(family));
        }
    }
#else
    Q_UNUSED(file);
#endif
    return {};
}

// Adds both fonts to the system's font configuration, before the toolkit reads it. Runs ahead
// of the application object: where the fonts are not beside the library, they are looked for
// again, beside the program too, on first use.
void configureFonts() {
    Registry& reg = registry();
    const QString folder = findFolder(false);
    if (folder.isEmpty()) {
        return;
    }
    reg.located = true;
    reg.folder = folder;
    for (IconFont font : {IconFont::Regular, IconFont::Filled}) {
        slot(font).family = addToFontConfiguration(folder + QLatin1Char('/') +
                                                   QLatin1String(baseName(font)) +
                                                   QStringLiteral(".ttf"));
    }
    reg.configured =
        !slot(IconFont::Regular).family.isEmpty() && !slot(IconFont::Filled).family.isEmpty();
}

// Registers both fonts on the first call.
bool loadFonts() {
    Registry& reg = registry();
    if (reg.configured && !reg.attempted) {
        reg.attempted = true;
        // The toolkit lists them with the system's fonts when it read the configuration after
        // they joined it; otherwise they are registered with it below after all.
        const QStringList known = QFontDatabase::families();
        if (known.contains(slot(IconFont::Regular).family) &&
            known.contains(slot(IconFont::Filled).family)) {
            qCInfo(tolvenarIcons, "icon fonts found among the system's fonts");
            return true;
        }
        reg.attempted = false;
    }
    if (!reg.attempted) {
        reg.attempted = true;
        const QString& folder = fontFolder();
        for (IconFont font : {IconFont::Regular, IconFont::Filled}) {
            if (folder.isEmpty()) {
                break;
            }
            const int id = QFontDatabase::addApplicationFont(
                folder + QLatin1Char('/') + QLatin1String(baseName(font)) + QStringLiteral(".ttf"));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) {
                slot(font).family = families.front();
            } else {
                qCWarning(tolvenarIcons) << "icon font unusable:" << baseName(font);
            }
        }
        qCInfo(tolvenarIcons, "icon fonts registered with the toolkit");
    }
    return !slot(IconFont::Regular).family.isEmpty() && !slot(IconFont::Filled).family.isEmpty();
}

} // namespace

namespace IconFonts {

void prepareBeforeApplication() {
    if (preparation().valid() || registry().located || registry().attempted) {
        return;
    }
    preparation() = std::async(std::launch::async, configureFonts).share();
}

void finishPreparation() {
    awaitPreparation();
}

bool load() {
    awaitPreparation();
    return loadFonts();
}

bool reload(const QStringList& folders) {
    awaitPreparation();
    Registry& reg = registry();
    reg = Registry{};
    reg.searchFolders = folders;
    return loadFonts();
}

QString family(IconFont font) {
    load();
    return slot(font).family;
}

QFont font(IconFont which, double pixelSize) {
    QFont result(family(which));
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    result.setStyleStrategy(QFont::NoFontMerging);
    return result;
}

std::optional<char32_t> codePoint(const QString& name, IconFont font) {
    awaitPreparation();
    if (fontFolder().isEmpty()) {
        return std::nullopt;
    }
    return (font == IconFont::Filled ? kFilledTable : kRegularTable).find(name);
}

} // namespace IconFonts

IconGlyph fluentIcon(const QString& name) {
    const IconFont font =
        name.endsWith(QLatin1String("Filled")) ? IconFont::Filled : IconFont::Regular;
    const auto code = IconFonts::codePoint(name, font);
    if (!code) {
        return {};
    }
    return IconGlyph{*code, font};
}

IconGlyph mdl2Icon(char32_t codePoint) {
    for (const Mdl2Entry& entry : mdl2Table) {
        if (entry.codePoint == codePoint) {
            return fluentIcon(QLatin1String(entry.name));
        }
    }
    return {};
}

namespace KitIcons {
IconGlyph checkmark() {
    return fluentIcon(QStringLiteral("Checkmark24Filled"));
}
IconGlyph warning() {
    return fluentIcon(QStringLiteral("Warning24Filled"));
}
IconGlyph dismiss() {
    return fluentIcon(QStringLiteral("Dismiss24Filled"));
}
IconGlyph close() {
    return fluentIcon(QStringLiteral("Dismiss20Regular"));
}
} // namespace KitIcons

QPixmap iconPixmap(const IconGlyph& glyph, int size, const QColor& color, qreal devicePixelRatio) {
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    if (glyph.isNull() || size <= 0 || IconFonts::family(glyph.font).isEmpty()) {
        return pixmap;
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(IconFonts::font(glyph.font, size));
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph.text());
    return pixmap;
}

QIcon iconOf(const IconGlyph& glyph, const QColor& color, int size) {
    // One icon per glyph, font, colour and size for the whole program. The toolkit keeps every
    // icon pixmap it scales in its pixmap cache under the pixmap's own key, so a screen that drew
    // fresh icons each time it opened would leave a new set of scaled copies behind at every
    // opening; shared icons reuse the copies already made.
    static QHash<QString, QIcon>* icons = [] {
        auto* made = new QHash<QString, QIcon>();
        // Pixmaps go before the application does.
        qAddPostRoutine([] { icons->clear(); });
        return made;
    }();
    const QString key = IconFonts::family(glyph.font) + QLatin1Char('/') +
                        QString::number(glyph.codePoint, 16) + QLatin1Char('/') +
                        QString::number(color.rgba(), 16) + QLatin1Char('/') +
                        QString::number(size);
    auto found = icons->constFind(key);
    if (found == icons->constEnd()) {
        QIcon icon;
        icon.addPixmap(iconPixmap(glyph, size, color, 2.0));
        found = icons->insert(key, icon);
    }
    return *found;
}
