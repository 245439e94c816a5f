#pragma once

#include "theme/icon_fonts.h"

#include <QString>
#include <QStringList>

// The side-bar icon of a menu label: its filled glyph when `filled`, else its regular glyph;
// `fallback` for a label without an icon of its own.
IconGlyph menuIcon(const QString& label, const IconGlyph& fallback, bool filled);

// Every menu label that has an icon, in menu order.
const QStringList& menuLabels();
