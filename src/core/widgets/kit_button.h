#pragma once

#include <QString>

class QPushButton;

// A push button of the kit's style sheet: its objectName, its kind ("filled", "outlined", …)
// and the pointing hand.
QPushButton* kitButton(const QString& text, const QString& name, const QString& kind);
