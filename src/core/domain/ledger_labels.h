#pragma once

#include <QString>

// The locale code the ledger and audit labels follow ("pt_MZ" at start); the root view writes it
// on each rebuild.
QString& ledgerLabelLocale();
