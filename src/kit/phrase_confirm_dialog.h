#pragma once

#include "kit/dialog_host.h"

#include <QMargins>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The confirmation of a dangerous action by a typed phrase. A screen fills its column with what
// the action does, adds the phrase field and the two buttons, and finishes it; the dialog keeps
// the rule: the confirm button is enabled only while `matches` accepts the field's text, and a
// press of it acts only then. Only its two buttons close it; the field has the focus when shown.
class PhraseConfirmDialog : public KitDialog {
    Q_OBJECT
public:
    using Matcher = std::function<bool(const QString&)>;

    // A panel at most `maxWidth` wide (and 40 narrower than the window), its column inside
    // `margins`.
    PhraseConfirmDialog(const DialogContext& context, Matcher matches, int maxWidth,
                        const QMargins& margins);

    QWidget* content() const { return m_content; }
    QVBoxLayout* column() const { return m_column; }
    QLineEdit* field() const { return m_field; }
    // Whether the field's text is the phrase.
    bool matches() const;
    // Set by the first change of the field's text, for the dialog's life.
    bool touched() const { return m_touched; }

    // Adds the caption `label` (named `labelName`) and under it the field (named `fieldName`).
    QLineEdit* addPhraseField(const QString& label, const QString& labelName,
                              const QString& fieldName, Qt::InputMethodHints extraHints = {});
    // A mark in the field shown while the text matches.
    void setMatchMark(QAction* mark);
    // A message shown while the text, once changed and not empty, does not match.
    void setMismatchLabel(QLabel* label);
    // `confirm` runs `accept` while the phrase matches and does nothing otherwise; `cancel` closes
    // the dialog as refused.
    void setButtons(QPushButton* cancel, QPushButton* confirm, std::function<void()> accept);
    // Puts the column in its scroll area and the panel: the last step of building the dialog.
    void finish();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    Matcher m_matches;
    int m_width;
    bool m_touched = false;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    QLineEdit* m_field = nullptr;
    QAction* m_mark = nullptr;
    QLabel* m_mismatch = nullptr;
    QPushButton* m_confirm = nullptr;
};
