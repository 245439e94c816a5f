#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <optional>

// The two icon fonts shipped with the program: "FluentSystemIcons-Regular" and
// "FluentSystemIcons-Filled". Missing fonts are no failure: every glyph then draws nothing.
enum class IconFont { Regular, Filled };

struct IconGlyph {
    char32_t codePoint = 0;
    IconFont font = IconFont::Regular;
    // Drawn mirrored in right-to-left text.
    bool matchTextDirection = false;

    bool isNull() const { return codePoint == 0; }
    QString text() const;
    bool operator==(const IconGlyph&) const = default;
};

namespace IconFonts {
// Before the application object exists: starts adding the fonts to the system's font
// configuration (where there is one), on another thread, so that the toolkit finds them among the
// system's fonts. It touches nothing of the toolkit but its file functions; the toolkit must not
// read its fonts before finishPreparation() has returned.
void prepareBeforeApplication();
void finishPreparation();
// Registers the fonts once; true when both are usable.
bool load();
// Looks for the fonts again, in `folders` only (the build's "fonts" folder when empty).
bool reload(const QStringList& folders = {});
QString family(IconFont font);
QFont font(IconFont font, double pixelSize);
// The code point of an icon by its name in the fonts' maps ("People24Regular", "Home24Filled"),
// compiled into the program from those maps; nothing when the fonts are missing.
std::optional<char32_t> codePoint(const QString& name, IconFont font);
} // namespace IconFonts

// A glyph by its name; the suffix "Filled" picks the filled font. Null when the name is unknown
// or the fonts are missing.
IconGlyph fluentIcon(const QString& name);

// The glyph that stands for a code point of the design language's icon font (Fluent MDL2), which
// the screens name their icons by. Null for a code point without a mapping.
IconGlyph mdl2Icon(char32_t codePoint);

// The glyphs of the kit's own dialogs.
namespace KitIcons {
IconGlyph checkmark();
IconGlyph warning();
IconGlyph dismiss();
IconGlyph close();
} // namespace KitIcons

// The glyph painted in `color`, `size` logical pixels square; a transparent pixmap for a null
// glyph or missing fonts.
QPixmap iconPixmap(const IconGlyph& glyph, int size, const QColor& color,
                   qreal devicePixelRatio = 1.0);
QIcon iconOf(const IconGlyph& glyph, const QColor& color, int size = 20);
