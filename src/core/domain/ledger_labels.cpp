#include "core/domain/ledger_labels.h"

QString& ledgerLabelLocale() {
    static QString locale = QStringLiteral("pt_MZ");
    return locale;
}
