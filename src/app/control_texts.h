#pragma once

#include <QTranslator>

// The texts of Qt's own controls that the program shows (text fields' context menus, the scroll
// bars' menu, the file dialog, standard buttons, message boxes) in European Portuguese. Qt's
// translation packages hold only Brazilian Portuguese for them ("Arquivo", "Salvar"), so the
// program carries its own table. Installed, it answers for those texts alone; everything else
// keeps Qt's English.
class ControlTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};
