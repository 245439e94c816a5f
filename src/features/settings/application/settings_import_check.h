#pragma once

#include "core/domain/json.h"

// Pure operations on settings maps shared by the controller, the save and the import.

// An independent deep copy (no shared lists or maps; key order kept).
Json copySettings(const Json& settings);

// The complete settings map of the defaults with every known entry of `settings` put over it, in
// the defaults' key order. Unknown keys are dropped; values are not checked.
Json normalizeSettings(const Json& settings);

// Decides whether a decoded settings document ({"version": 1, "settings": {...}}) may become the
// working copy. Returns the complete settings map, or throws FormatError with the user's text.
Json validateImport(const Json& document);
