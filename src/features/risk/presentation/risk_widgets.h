#pragma once

#include <QString>

class QFrame;
class QLineEdit;
class QTabBar;
class QWidget;

// The pieces the risk screens share: a card surface, a centred spinner, a bar of exclusive
// choices (the mode switch, the class chips) and a search field with its icon.
QFrame* riskCard(const QString& name);
QWidget* riskSpinner(const QString& name);
QTabBar* riskChoiceBar(const QString& name);
