#pragma once

#include "core/domain/json.h"

#include <QString>

// The label a settings key is shown by: the first schema field with that key, else the name of
// its record list ("assets" reads "Identidade visual"), else the key itself.
QString settingsLabel(const QString& key);

// A message text with its variables filled with sample values: {cliente}, {referencia}, {valor}
// and then {instituicao}, the document name of `settings`.
QString renderSettingsMessage(QString text, const Json& settings);
