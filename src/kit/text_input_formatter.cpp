/*
 * Applies a TextInputFormatter to a QLineEdit's user edits. The adapter remembers the line edit's
 * text and selection after every change it doesn't make itself, and on each textEdited passes that
 * remembered value and the proposed one to the formatter, writes the result back and emits edited.
 * m_applying keeps its own writes from replacing the remembered value during an update.
 */
#include "kit/text_input_formatter.h"

#include <QLineEdit>

#include <algorithm>

namespace {

TextEditValue valueOf(const QLineEdit* input) {
    const int cursor = input->cursorPosition();
    if (!input->hasSelectedText()) {
        return TextEditValue::collapsed(input->text(), cursor);
    }
    const int start = input->selectionStart();
    // The caret becomes the extent and the selection's other end the base: selecting 2..5
    // backwards leaves the caret at 2, giving base 5 and extent 2.
    const int end = start + static_cast<int>(input->selectedText().size());
    return {input->text(), cursor == start ? end : start, cursor};
}

} // namespace

FormattedInput* FormattedInput::attach(QLineEdit* input, const TextInputFormatter& formatter) {
    return new FormattedInput(input, formatter);
}

FormattedInput::FormattedInput(QLineEdit* input, const TextInputFormatter& formatter)
    : QObject(input), m_input(input), m_formatter(formatter), m_last(valueOf(input)) {
    setObjectName(QStringLiteral("formatted-input"));
    connect(input, &QLineEdit::textEdited, this, &FormattedInput::format);
    // Text set by code and caret moves become the "before" of the next edit. An edit itself
    // reaches textEdited before these, while the remembered value still holds the old text.
    connect(input, &QLineEdit::textChanged, this, &FormattedInput::remember);
    connect(input, &QLineEdit::cursorPositionChanged, this, &FormattedInput::remember);
    connect(input, &QLineEdit::selectionChanged, this, &FormattedInput::remember);
}

void FormattedInput::remember() {
    if (!m_applying) {
        m_last = valueOf(m_input);
    }
}

void FormattedInput::format(const QString& text) {
    TextEditValue proposed = valueOf(m_input);
    // The selection comes from the widget, the text from the signal's argument.
    proposed.text = text;
    const TextEditValue shown = m_formatter.formatEditUpdate(m_last, proposed);
    m_applying = true;
    // setText is skipped when formatting changed nothing, sparing an extra textChanged.
    if (m_input->text() != shown.text) {
        m_input->setText(shown.text);
    }
    const int length = static_cast<int>(shown.text.size());
    // A formatter result without a valid selection puts the caret at the end; offsets are clamped
    // to the new text, so extent 9 on a 6-character text becomes 6.
    const int extent =
        std::clamp(shown.selectionValid() ? shown.selectionExtent : length, 0, length);
    const int base = std::clamp(shown.selectionValid() ? shown.selectionBase : extent, 0, length);
    if (base == extent) {
        m_input->setCursorPosition(extent);
    } else {
        m_input->setSelection(base, extent - base);
    }
    m_applying = false;
    // Set here because remember was muted during the writes above.
    m_last = {shown.text, base, extent};
    emit edited(shown.text);
}
