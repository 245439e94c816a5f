#include "core/domain/text_folding.h"

namespace {

bool isAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

QString foldedText(const QString& text) {
    // Most texts of the lists are plain ASCII: lower case is all they need.
    if (isAscii(text)) {
        return text.toLower();
    }
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed[i];
        if (c.isHighSurrogate() && i + 1 < decomposed.size() &&
            decomposed[i + 1].isLowSurrogate()) {
            const char32_t point = QChar::surrogateToUcs4(c, decomposed[i + 1]);
            if (QChar::category(point) != QChar::Mark_NonSpacing) {
                bare += c;
                bare += decomposed[i + 1];
            }
            ++i;
        } else if (c.category() != QChar::Mark_NonSpacing) {
            bare += c;
        }
    }
    // Folded after the marks are gone: "İ" decomposes to a capital I and a dot above. Qt folds
    // one character to one, so the sharp s is spelt out here.
    QString folded = bare.toCaseFolded();
    if (folded.contains(u'ß')) {
        folded.replace(u'ß', QStringLiteral("ss"));
    }
    return folded;
}
