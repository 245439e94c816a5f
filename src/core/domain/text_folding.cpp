#include "core/domain/text_folding.h"

#include <algorithm>
#include <array>

namespace {

bool isAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

bool isLatin1(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) {
            return false;
        }
    }
    return true;
}

QString decomposedFold(const QString& text) {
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

// Each Latin-1 character folded alone. No Latin-1 character is a mark, so a Latin-1 text
// decomposes, loses its marks and folds character by character: its folded text is its
// characters' folded texts in order.
const std::array<QString, 256>& latin1Folds() {
    static const std::array<QString, 256> folds = [] {
        std::array<QString, 256> made;
        for (int c = 0; c < 256; ++c) {
            made[std::size_t(c)] = decomposedFold(QString(QChar(char16_t(c))));
        }
        return made;
    }();
    return folds;
}

} // namespace

QString foldedText(const QString& text) {
    // Most texts of the lists are plain ASCII: lower case is all they need.
    if (isAscii(text)) {
        return text.toLower();
    }
    // Portuguese needs no more than Latin-1: its accents fold by a table, with no decomposing.
    if (isLatin1(text)) {
        const std::array<QString, 256>& folds = latin1Folds();
        qsizetype size = 0;
        for (const QChar c : text) {
            size += folds[c.unicode()].size();
        }
        QString folded(size, Qt::Uninitialized);
        QChar* out = folded.data();
        for (const QChar c : text) {
            const QString& fold = folds[c.unicode()];
            std::copy(fold.cbegin(), fold.cend(), out);
            out += fold.size();
        }
        return folded;
    }
    return decomposedFold(text);
}
