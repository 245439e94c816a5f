#include "core/domain/status_labels.h"

QString& statusLabelLocale() {
    static QString locale = QStringLiteral("pt");
    return locale;
}
