#pragma once

#include "data/api/repository.h"
#include "core/async/generation.h"
#include "core/domain/json.h"
#include "kit/dialog_host.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/guarantee_item.h"
#include "features/credit/domain/stage_fields.h"
#include "features/credit/domain/stage_terms.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class AppDropdownBox;
class GuaranteeListEditor;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class RecordSelectorField;
class StageTermsSummary;

// What one stage form opens with, taken from the stage screen's controller when it opens.
struct StageFormSetup {
    QString stageKey;
    // The case of the row the form was opened from; none from the header's create button.
    std::optional<CreditCase> creditCase = std::nullopt;
    QList<StageField> fields;
    // The process pickers' labels.
    QStringList processes;
    // The client pickers' labels.
    QStringList clients;
    // The client picker's label of each listed case's client, by case identifier (namesakes
    // told apart as the picker tells them); a case not in it shows its own client name.
    QHash<QString, QString> caseClients;
    // The authoriser labels and the users' identifiers behind them.
    QStringList authorizers;
    QHash<QString, QString> authorizerIds;
    // The module's cases, which the process labels name.
    QList<CreditCase> cases;
    std::optional<CreditCase> screenSelected = std::nullopt;
};

// Why the form cannot open: the title and message of the failure shown instead.
struct StageFormRefusal {
    QString title;
    QString message;

    bool operator==(const StageFormRefusal&) const = default;
};

// The form's setup from the controller, or why it cannot open (a disbursement without payment
// accounts to pay from).
std::variant<StageFormSetup, StageFormRefusal>
stageFormSetup(const CreditStagesController& controller, const QString& stageKey,
               const std::optional<CreditCase>& creditCase);

// What a confirmed form hands to the credit commands.
struct StageSubmission {
    // The case of the process the form showed when it was confirmed.
    std::optional<CreditCase> creditCase = std::nullopt;
    // Field key to chosen option key (the pickers' initial values, the authoriser's identifier).
    Json choices = Json::object();
    // Field key to typed text, trimmed.
    Json values = Json::object();
};

// The stage form of the modules after financing: the module's inputs, built from its field
// list, with the chosen process's conditions and, in the analysis, the client's figures and the
// guarantee list. Inputs are checked when "Guardar e continuar" is pressed, never while the user
// types; when all pass, the save runs while the form stays open, and the form closes accepted
// only once it is saved: after a refusal it stays with everything typed. A process pick reloads
// the conditions and figures; only the newest load is applied.
//
// Names: the dialog "stage-form", its title "stage-form-title", the panels "stage-form-intro"
// and "stage-form-insight", the buttons "stage-form-cancel" and "stage-form-save". Each input is
// "stage-field-<key>" inside the box "stage-box-<key>", with "stage-field-<key>-caption" and
// "stage-field-<key>-error"; the record pickers' boxes are "stage-field-<key>-input"; the
// restructuring type's help is "stage-field-reason-help" and the note under the income
// "stage-field-income-note"; the conditions card is "stage-terms-summary".
class StageForm : public KitDialog {
    Q_OBJECT
public:
    StageForm(const DialogContext& context, QPointer<CreditStagesController> controller,
              Repository& repository, StageFormSetup setup);

    const StageFormSetup& setup() const { return m_setup; }
    const Json& choices() const { return m_choices; }
    // The text of a text input; empty for any other key.
    QString text(const QString& key) const;
    const std::optional<StageTerms>& terms() const { return m_terms; }
    bool noIncome() const { return m_noIncome; }
    // The case of the process shown: the one the form writes to.
    std::optional<CreditCase> selectedCase() const;
    // What a save sends now.
    StageSubmission submission() const;

    // Saves what a confirmed form sends; reports whether the form is done (saved, or nothing
    // left to save it for), false after a refusal that it has shown.
    using Save = std::function<QCoro::Task<bool>(StageSubmission)>;
    void setSave(Save save) { m_save = std::move(save); }

    // Checks every shown input; when all pass, saves (the form stays open meanwhile) and closes
    // accepted once saved; without a save, closes accepted at once.
    void submit();
    // Reloads the conditions (and in the analysis the client's figures) of the process shown.
    QCoro::Task<> loadProfile();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Input {
        StageField field;
        QWidget* box = nullptr;
        QLabel* caption = nullptr;
        QLabel* error = nullptr;
        QLabel* note = nullptr;
        RecordSelectorField* selector = nullptr;
        AppDropdownBox* dropDown = nullptr;
        QLineEdit* line = nullptr;
        QPlainTextEdit* lines = nullptr;
        GuaranteeListEditor* guarantees = nullptr;
    };

    QWidget* buildBody();
    void buildInput(Input& input, QWidget* parent);
    QCoro::Task<> loadTerms();
    void pickProcess(const QString& label);
    void choose(Input& input, int index);
    void setText(const QString& key, const QString& text);
    // What follows the process shown: its client, the disbursement's amount, the restructured
    // contract's balance.
    void syncCaseFigures();
    QString restructuringType() const;
    // Brings every input, caption and note in line with the working state.
    void refresh();
    bool validate(Input& input);
    void showError(Input& input, const std::optional<QString>& message);
    // Sizes the scrolled column to its content, within the window.
    void fit();

    QPointer<CreditStagesController> m_controller;
    Repository* m_repository;
    StageFormSetup m_setup;
    QString m_client;
    QString m_process;
    QString m_authorizer;
    Json m_choices = Json::object();
    std::shared_ptr<QList<GuaranteeDraft>> m_drafts;
    std::optional<StageTerms> m_terms;
    std::optional<QString> m_termsMessage;
    std::optional<QString> m_profileMessage;
    bool m_noIncome = false;
    Generation m_generation;
    bool m_started = false;

    Save m_save;

    QList<Input> m_inputs;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
    StageTermsSummary* m_termsCard = nullptr;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    int m_chrome = 0;
};

// Opens the stage form of `stageKey` for `creditCase` (none from the header) and saves what the
// user confirms through the credit commands, on the case the form showed, behind the sending
// dialog; then runs `reload` (the controller's load when none), closes the form and reports
// "Registo guardado". A refusal is shown under "Não foi possível guardar" over the form, which
// stays open with everything typed. A disbursement without payment accounts shows why it cannot
// open instead. Nothing is sent once the context is gone. Completes when all is over.
QCoro::Task<> openStageForm(DialogContext context, QPointer<CreditStagesController> controller,
                            Repository* repository, QString stageKey,
                            std::optional<CreditCase> creditCase,
                            std::function<QCoro::Task<>()> reload = {});
