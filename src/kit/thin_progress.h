#pragma once

#include <QString>

class QProgressBar;
class QWidget;

// The thin, endless bar a screen shows while it reads again or writes, hidden at first.
QProgressBar* thinProgressBar(const QString& name, QWidget* parent = nullptr);
