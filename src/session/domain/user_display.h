#pragma once

#include <QString>

// The trimmed name, or "Utilizador" when it is empty.
QString displayUserName(const QString& name);
// One or two capital letters: the first word's, and the last word's when there are several;
// "TL" for a blank name.
QString initials(const QString& name);
// The role title shown under the user's name.
QString displayRole(const QString& role);
