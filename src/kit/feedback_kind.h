#pragma once

#include "theme/icon_fonts.h"

#include <QColor>
#include <QString>

#include <optional>

enum class FeedbackKind { success = 0, info = 1, error = 2 };

// Outcome colours: green for success, orange for information, red for errors.
QColor feedbackColor(FeedbackKind kind);
IconGlyph feedbackGlyph(FeedbackKind kind);

// The kind of a feedback message: the given kind, else success when `success` is true, else
// error when `success` is false or the message reads as a failure, else information.
FeedbackKind feedbackKindFor(const QString& message, std::optional<FeedbackKind> kind,
                             std::optional<bool> success);
