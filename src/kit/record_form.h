#pragma once

#include "theme/icon_fonts.h"
#include "data/api/repository.h"
#include "core/domain/json.h"
#include "kit/dialog_host.h"
#include "kit/form_field.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The display text of a picked record: its "name" when present and not null (even when empty),
// else its code, reference or number; empty when it has none.
QString resourceLabel(const Json& record);

// What a record form does with values that passed its checks while it stays open: true when
// the form is done with them, false after a refusal that it has shown (the form then stays open
// with everything typed).
using RecordFormSave = std::function<QCoro::Task<bool>(Json values)>;

// Shows the record form for `fields` over the context's window and completes with the typed
// values ready for a request body (money and rates as whole cents or hundredths of a percent,
// whole numbers, flags, dates as YYYY-MM-DD, picked records as identifiers, option values;
// empty optional fields left out), in field order; none when the user pressed "Cancelar".
// With `save`, confirmed values go to it first, and the form closes with them only once it
// reports them done. `repository` serves only the pickers' reads. The confirming button reads
// `confirmText`, "Continuar" when none is given.
QCoro::Task<std::optional<Json>> form(DialogContext context, Repository& repository, QString title,
                                      QList<Field> fields, RecordFormSave save = {},
                                      QString confirmText = {});

// The fixed rules of the form.
namespace RecordFormRules {
// More than four fields in a window at least 720 wide.
bool isWide(qsizetype fieldCount, int windowWidth);
// The field indices of each group: one field each unless wide; when wide, runs of consecutive
// short fields (not "text", or with options, or with a short text key) share a group.
QList<QList<int>> groups(const QList<Field>& fields, bool wide);
// The message of the first rule `value` (the text the input shows) breaks, or none.
std::optional<QString> validateField(const Field& field, const QString& value,
                                     const QString& resourceId);
// The result map from each key's text and picked identifier. Throws FormatError when a value
// cannot be converted.
Json result(const QList<Field>& fields, const QHash<QString, QString>& texts,
            const QHash<QString, QString>& resourceIds);
// The message of the first failed cross check of a result, or none.
std::optional<QString> validateResult(const Json& result);
// The prefix icon of a field's input.
IconGlyph icon(const Field& field);
} // namespace RecordFormRules

// The form's dialog. Its inputs are named after their keys: "field-<key>" (a line edit, a
// plain text edit for a field of several lines, or a drop-down for fields with options), with
// "field-<key>-caption" and "field-<key>-error"; the actions are "record-form-cancel" and
// "record-form-submit".
class RecordForm : public KitDialog {
    Q_OBJECT
public:
    RecordForm(const DialogContext& context, Repository& repository, QString title,
               QList<Field> fields);
    ~RecordForm() override;

    bool wide() const { return m_wide; }
    int contentWidth() const { return m_wide ? 620 : 460; }
    const QList<QList<int>>& groups() const { return m_groups; }
    const std::optional<Json>& result() const { return m_result; }
    // The text an input holds (for a drop-down, the selected value).
    QString text(const QString& key) const;
    QString resourceId(const QString& key) const { return m_resourceIds.value(key); }

    void setSave(RecordFormSave save) { m_save = std::move(save); }
    // The confirming button's text; empty gives back "Continuar".
    void setConfirmText(const QString& text);
    static QString defaultConfirmText();
    // Validates every input; when all pass, hands the result to the save (the form stays open
    // meanwhile) and closes with it once saved; without a save, closes with it at once.
    void submit();

    void done(int result) override;

private:
    struct Input {
        Field field;
        QWidget* control = nullptr;
        QLabel* error = nullptr;
    };

    QWidget* buildField(int index);
    // Sizes the scrolled column to its content, within the window.
    void fitHeight();
    QString valueOf(const Input& input) const;
    void showError(Input& input, const std::optional<QString>& message);
    QCoro::Task<> pickRecord(QPointer<QLineEdit> target, QString key, QString resource,
                             QString title);
    QCoro::Task<> pickDate(QPointer<QLineEdit> target, QString label);

    Repository* m_repository;
    RecordFormSave m_save;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_proceed = nullptr;
    QList<Input> m_inputs;
    QHash<QString, QString> m_resourceIds;
    QList<QList<int>> m_groups;
    QWidget* m_body = nullptr;
    QWidget* m_scroll = nullptr;
    int m_chrome = 0;
    bool m_wide = false;
    bool m_open = true;
    std::optional<Json> m_result;
};
