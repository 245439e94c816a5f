#pragma once

#include "services/pdf/institution_identity.h"

#include <QColor>
#include <QMap>

// Applies a settings map to the whole application: it becomes `institutionBranding`, and the
// brand notifiers (palette, visuals, currency, locale, and the theme mode only when the "theme"
// setting differs from the map applied before) and the status-label locale follow it. A map
// without an "assets" map shows no institution images.
void applyInstitutionSettings(const Json& settings);
void applyInstitutionSettings(SettingsRef settings);

// An opaque colour from an exact "#RRGGBB" text; nothing otherwise.
std::optional<QColor> optionalColor(const Json& value);

// "Menu=#RRGGBB; ..." as lower-case menu label -> opaque colour; malformed pieces are skipped.
QMap<QString, QColor> parseSidebarIconColors(const QString& text);
