#pragma once

#include <QString>

class QPushButton;

// A push button of the kit's style sheet: its text, its objectName and its look ("filled",
// "outlined", "subtle"), with the pointing hand.
QPushButton* kitButton(const QString& text, const QString& name, const QString& kind);

// A checkable chip of the same style: outlined at rest, filled while checked, whether the user
// or the program checks it.
QPushButton* kitChip(const QString& text, const QString& name);
