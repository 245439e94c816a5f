#pragma once

#include <QString>

// The locale code the status labels follow ("pt" at start); English when it begins with "en".
// Applying the institution settings writes it.
QString& statusLabelLocale();
