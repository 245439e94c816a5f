/*
 * Maps a feedback kind to its theme status colour and glyph, and picks the kind of a message when
 * the caller does not give one.
 */
#include "kit/feedback_kind.h"

#include "theme/app_theme.h"

QColor feedbackColor(FeedbackKind kind) {
    switch (kind) {
    case FeedbackKind::success:
        return activeTokens().status.success;
    case FeedbackKind::info:
        // Information is drawn in the theme's warning colour.
        return activeTokens().status.warning;
    case FeedbackKind::error:
        break;
    }
    // Error, and any value outside the three cases, falls out of the switch to the danger colour.
    return activeTokens().status.danger;
}

IconGlyph feedbackGlyph(FeedbackKind kind) {
    switch (kind) {
    case FeedbackKind::success:
        return KitIcons::checkmark();
    case FeedbackKind::info:
        return KitIcons::warning();
    case FeedbackKind::error:
        break;
    }
    // Error, and any value outside the three cases, gets the dismiss glyph.
    return KitIcons::dismiss();
}

FeedbackKind feedbackKindFor(const QString& message, std::optional<FeedbackKind> kind,
                             std::optional<bool> success) {
    if (kind) {
        return *kind;
    }
    // Holds only when the optional is set to true; an empty optional compares unequal.
    if (success == true) {
        return FeedbackKind::success;
    }
    // Lower-cased once, so the prefixes and words below match in any case: "ERRO ao ler" contains
    // "erro".
    const QString lower = message.toLower();
    bool failure = lower.startsWith(QLatin1String("exception")) ||
                   lower.startsWith(QLatin1String("stateerror"));
    for (const QString& word :
         {QStringLiteral("não"), QStringLiteral("inválid"), QStringLiteral("erro"),
          QStringLiteral("falha"), QStringLiteral("impossível")}) {
        failure = failure || lower.contains(word);
    }
    // Success was handled above, so here an explicit false or a failure word gives error, and
    // "Guardado" with `success` unset gives information.
    if (success == false || failure) {
        return FeedbackKind::error;
    }
    return FeedbackKind::info;
}
