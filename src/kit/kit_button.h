#pragma once

#include <QString>

class QPushButton;

// A push button of the kit's style sheet: its text, its objectName and its look ("filled",
// "outlined", "subtle"), with the pointing hand.
QPushButton* kitButton(const QString& text, const QString& name, const QString& kind);

// A checkable chip of the same style: outlined at rest, filled while checked, whether the user
// or the program checks it.
QPushButton* kitChip(const QString& text, const QString& name);

// While `busy`, the kit's arc spinner turns where the button's icon stands, in the colour of the
// button's text for its look and state; afterwards the button has its own icon back (the last one
// the program gave it, even while busy). Text and enabled state stay the caller's. The spinner
// turns only while the button is shown.
void setButtonBusy(QPushButton* button, bool busy);
bool isButtonBusy(const QPushButton* button);
