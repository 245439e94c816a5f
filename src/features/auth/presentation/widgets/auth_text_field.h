#pragma once

#include "theme/icon_fonts.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class IconView;
class QAction;
class QToolButton;
class QLabel;
class QLineEdit;

// A captioned input of the sign-in screens and their dialogs. Its rule runs only when the form is
// validated; the refusal shows under the field until the next validation.
class AuthTextField : public QWidget {
    Q_OBJECT
public:
    // The message of a refused text; nothing when the text is valid.
    using Rule = std::function<std::optional<QString>(const QString&)>;

    // `key` names the field: the input is `key`, its caption "<key>-label", its refusal
    // "<key>-error".
    AuthTextField(const QString& key, const QString& caption, QWidget* parent = nullptr);

    QLineEdit* input() const { return m_input; }
    QString text() const;
    void setText(const QString& text);

    void setRule(Rule rule) { m_rule = std::move(rule); }
    void setHint(const QString& hint);
    // A permanent line under the field (hidden while a refusal shows).
    void setHelper(const QString& helper);
    void setLeadingIcon(const IconGlyph& glyph);
    // Hides the typed text (true) or shows it.
    void setConcealed(bool concealed);
    bool concealed() const;
    // A trailing button that the owner binds to its visibility flag; named "<key>-toggle".
    QAction* addVisibilityToggle();
    // Shows the glyph and tool tip of the toggle for the flag `visible`; no tool tips when empty.
    void showVisibility(bool visible, const QString& showTip = {}, const QString& hideTip = {});

    // Gives the input the keyboard once the events already queued (the showing of its window)
    // have run; nothing happens when the field is gone by then.
    void focusSoon();

    // Runs the rule; shows or clears the refusal. True when the text is valid.
    bool validate();
    // The refusal on show, or empty.
    QString error() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the icon and the toggle inside the input and keeps the text clear of them.
    void placeAdornments();

    QString m_key;
    QLineEdit* m_input = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_helper = nullptr;
    QAction* m_toggle = nullptr;
    IconView* m_leading = nullptr;
    QToolButton* m_toggleButton = nullptr;
    QString m_showTip;
    QString m_hideTip;
    Rule m_rule;
};

// Validates every field (each shows its own refusal); true when all are valid.
bool validateFields(const QList<AuthTextField*>& fields);

// Words capitalised as they are typed ("ana macuácua" becomes "Ana Macuácua").
void capitaliseWords(QLineEdit* input);
