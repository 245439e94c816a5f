#pragma once

#include "theme/icon_fonts.h"
#include "kit/dialog_host.h"
#include "features/credit/application/credit_stages_controller.h"

#include <QCoro/QCoroTask>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;

// One entry of a record selector: the value the field takes and the text its row shows. For the
// plain text selectors both are the same text; for the client record field the value is the
// client's identifier and the text its label.
struct SelectorOption {
    QString value;
    QString text;

    bool operator==(const SelectorOption&) const = default;
};

// The texts, size and row icon of one kind of picker.
struct SelectorPickerLook {
    QString title;
    QString searchLabel;
    QString emptyText;
    QSize contentSize;
    IconGlyph rowIcon;

    // "Selecionar <label>", 500 by 360.
    static SelectorPickerLook searchable(const QString& label);
    // "Selecionar cliente", 460 by 360.
    static SelectorPickerLook client();
};

namespace RecordSelectorRules {
// The indices of the options whose text, in lower case, contains the search text trimmed and in
// lower case (accents count), in option order; every option for an empty search.
QList<int> matching(const QList<SelectorOption>& options, const QString& search);
// The leading icon of a searchable selector's field: one for "Responsável" labels, one for
// "Processo" or "contrato" labels, one for the rest.
IconGlyph fieldIcon(const QString& label);
// The icon of a searchable selector's rows: the person for "Responsável" labels, else the
// generic one.
IconGlyph rowIcon(const QString& label);
// The people icon of the client fields and the person icon of their rows.
IconGlyph clientFieldIcon();
IconGlyph clientRowIcon();
// "Seleccione uma opção." for no value (also the rule of the stage form's drop-downs).
std::optional<QString> optionMessage(const QString& value);
// "Seleccione o cliente." for no value.
std::optional<QString> clientMessage(const QString& value);
// "Seleccione um cliente válido." unless a choice has the identifier.
std::optional<QString> clientChoiceMessage(const QList<ClientChoice>& choices, const QString& id);
QList<SelectorOption> textOptions(const QStringList& texts);
// Each choice under its identifier, shown by its label (namesakes are told apart there).
QList<SelectorOption> clientChoiceOptions(const QList<ClientChoice>& choices);
} // namespace RecordSelectorRules

// The modal picker of a record selector: a search field with the focus, the matching options
// below it (the current one drawn as selected) and "Fechar". A click on a row closes it with that
// row's value; "Fechar" or Escape closes it without one. Named "selector-picker", with
// "selector-search", "selector-list", "selector-empty" and "selector-close".
class SelectorPicker : public KitDialog {
    Q_OBJECT
public:
    SelectorPicker(const DialogContext& context, SelectorPickerLook look,
                   QList<SelectorOption> options, QString current);

    const std::optional<QString>& chosen() const { return m_chosen; }
    // The options listed for the present search text.
    QList<SelectorOption> shown() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void choose(int row);

    QList<SelectorOption> m_options;
    QString m_current;
    QList<int> m_shown;
    std::optional<QString> m_chosen;
    QLineEdit* m_search = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
};

// Opens the picker over the context's window; completes with the chosen value, or none.
QCoro::Task<std::optional<QString>> showSelectorPicker(DialogContext context,
                                                       SelectorPickerLook look,
                                                       QList<SelectorOption> options,
                                                       QString current);

// A form field that picks one record out of a long list: a caption, a read-only box with a
// leading icon, the current choice and a search icon, which opens the picker on a click, Enter
// or Space, and the field's validation message under it. The form validates it when its confirm
// button is pressed (never while the user works). Named by the caller; its box is
// "<name>-input", its message "<name>-error".
class RecordSelectorField : public QWidget {
    Q_OBJECT
public:
    // The options as they are when the picker opens.
    using Options = std::function<QList<SelectorOption>()>;
    using Validator = std::function<std::optional<QString>(const QString& value)>;

    RecordSelectorField(QString label, IconGlyph icon, SelectorPickerLook look, Options options,
                        Validator validator, QString value, QWidget* parent = nullptr);

    const QString& value() const { return m_value; }
    // Sets the value without telling anyone (a form's own change).
    void setValue(const QString& value);
    // The text the box shows: the text of the option with the value, else the value itself.
    QString shownText() const;
    // Runs the validator and shows its message; true when there is none.
    bool validate();
    const std::optional<QString>& message() const { return m_message; }
    QLineEdit* input() const { return m_input; }
    QLabel* caption() const { return m_caption; }

    // Opens the picker; a choice sets the value, clears a shown message and emits `changed`.
    QCoro::Task<> pick();

signals:
    void changed(const QString& value);

private:
    void showMessage(const std::optional<QString>& message);

    QString m_value;
    SelectorPickerLook m_look;
    Options m_options;
    Validator m_validator;
    std::optional<QString> m_message;
    bool m_picking = false;
    QLabel* m_caption = nullptr;
    QLineEdit* m_input = nullptr;
    QLabel* m_error = nullptr;
};

// A selector over a list of texts; its value is the chosen text.
RecordSelectorField* searchableSelector(const QString& label, const QStringList& options,
                                        const std::optional<QString>& value,
                                        std::function<void(const QString&)> onChanged,
                                        QWidget* parent = nullptr);
// A selector over the controller's client labels, read each time the picker opens; its value
// is the chosen label (the controller's `clientIds` gives the identifier).
RecordSelectorField* clientSelector(const CreditStagesController* controller,
                                    const std::optional<QString>& value,
                                    std::function<void(const QString&)> onChanged,
                                    QWidget* parent = nullptr);
// A selector over fixed client choices; its value is the chosen client's identifier and it
// shows the client's label.
RecordSelectorField* clientRecordField(QList<ClientChoice> choices, const QString& selectedId,
                                       std::function<void(const QString&)> onChanged,
                                       QWidget* parent = nullptr);
