#pragma once

#include <functional>

class QObject;

// Runs `apply` now and again whenever another theme comes into force, for as long as `owner`
// lives: colours a screen sets on its own labels, icons and frames follow light and dark and the
// brand colours.
void followTheme(QObject* owner, std::function<void()> apply);
