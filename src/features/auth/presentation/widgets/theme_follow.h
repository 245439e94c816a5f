#pragma once

#include <functional>

class QObject;

// Runs `apply` now and again whenever another theme comes into force, for as long as `owner`
// lives: the colours the sign-in screens set on their labels and icons follow light and dark.
void followTheme(QObject* owner, std::function<void()> apply);
