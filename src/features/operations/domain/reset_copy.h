#pragma once

#include <QString>
#include <QStringList>

// The texts of the organisation reset in one language.
struct ResetCopy {
    QString title;
    QString description;
    QString button;
    QString dialogTitle;
    QString warning;
    QString instruction;
    QString phrase;
    // Five lines; the first four are marked as losses, the fifth is advice.
    QStringList consequences;
    QString fieldLabel;
    QString mismatch;
    QString cancel;
    QString confirm;
    QString successTitle;
    QString successMessage;
    QString failureTitle;
    QString unsupported;
};

// How many of the consequences are losses (marked in red); the rest are advice.
inline constexpr int kResetLossCount = 4;

// Exactly "en" picks the English texts, exactly "pt_PT" the European Portuguese ones, any other
// locale code the third set.
const ResetCopy& resetCopyFor(const QString& locale);

// True when `typed` is the confirmation phrase of the locale's texts, ignoring letter case, the
// blanks around it and how many blanks stand between its words. Accents, punctuation and word
// order count.
bool resetPhraseMatches(const QString& typed, const QString& locale);
