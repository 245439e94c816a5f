#pragma once

#include "main.h"

#include <QString>

// The application object's identity and lifecycle: closing the last window ends the program.
void configureApplication();

// Loads the application library (beside the program, or where the installation puts it) and
// resolves its entry routine; null with the reason in `problem` when it cannot.
TolvenarMainFunction loadApplicationLibrary(QString* problem);

// Tells the user, in a dialog, that the program cannot start; `problem` goes into its details.
void showLoadFailure(const QString& problem);
