#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// The text of an input and its selection; a collapsed selection is the caret. Offsets below 0
// mean no valid selection.
struct TextEditValue {
    QString text;
    int selectionBase = -1;
    int selectionExtent = -1;

    static TextEditValue collapsed(QString text, int offset) {
        return {std::move(text), offset, offset};
    }
    bool selectionValid() const { return selectionBase >= 0 && selectionExtent >= 0; }
    bool operator==(const TextEditValue&) const = default;
};

// Rewrites every edit of an input: from the value before the edit and the value the edit
// proposes, the value to show. Stateless.
class TextInputFormatter {
public:
    virtual ~TextInputFormatter() = default;
    virtual TextEditValue formatEditUpdate(const TextEditValue& oldValue,
                                           const TextEditValue& newValue) const = 0;
};

// Runs a formatter over the user's edits of a line edit (its `textEdited`); text set by code is
// taken as it is. Owned by the line edit.
//
// QLineEdit reports an edit as textEdited and only then as textChanged, so a reformat made in
// between is followed by one more textChanged carrying the raw edit. Listen to `edited` here, or
// read text() in the slot, never textChanged's argument.
class FormattedInput : public QObject {
    Q_OBJECT
public:
    // `formatter` must outlive the line edit (the formatters are constants).
    static FormattedInput* attach(QLineEdit* input, const TextInputFormatter& formatter);

signals:
    // The text after a formatted user edit.
    void edited(const QString& text);

private:
    FormattedInput(QLineEdit* input, const TextInputFormatter& formatter);
    void remember();
    void format(const QString& text);

    QLineEdit* m_input;
    const TextInputFormatter& m_formatter;
    TextEditValue m_last;
    bool m_applying = false;
};
