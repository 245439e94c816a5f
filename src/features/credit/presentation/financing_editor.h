#pragma once

#include "data/api/repository.h"
#include "core/domain/json.h"
#include "kit/dialog_host.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/credit_product.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

class AppDropdownBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class RecordSelectorField;
class RiskBanner;

// What one financing editor opens with: the case it re-states (none for a new request), the
// client choices (fixed while it is open), the active products and the initial values.
struct FinancingEditorSetup {
    std::optional<CreditCase> creditCase = std::nullopt;
    QList<ClientChoice> clients;
    QList<Json> products;
    QString clientId;
    // The product shown when the selected identifier names none.
    int defaultProduct = 0;
    QString productId;
    QString amount;
    QString term;
    QString notes;
};

// Why the editor cannot open: the title and message of the dialog shown instead.
struct FinancingRefusal {
    QString title;
    QString message;
    // An information (data still loading) rather than a failure.
    bool information = false;

    bool operator==(const FinancingRefusal&) const = default;
};

// The editor's setup from the stage controller's data, or why it cannot open (data loading, no
// clients or products, no client with a usable identifier).
std::variant<FinancingEditorSetup, FinancingRefusal>
financingEditorSetup(const CreditStagesController& controller,
                     const std::optional<CreditCase>& creditCase);

// The financing request editor: client, client risk banner, product, amount and term with the
// product's rate line, and, for a request already made, notes. Its fields are validated when
// "Guardar" is pressed, never while the user types; with every field valid it saves while it
// stays open, and closes only once saved. It reads the selected client's risk itself (after its
// first showing and on each client change); a reply for a client no longer selected is dropped.
// Controls: "financing-client" (its box "financing-client-input"), "financing-risk",
// "financing-product", "financing-amount", "financing-term", "financing-rate",
// "financing-notes", each with "<name>-caption" and "<name>-error" where it has them;
// "financing-cancel" and "financing-save".
class FinancingEditor : public KitDialog {
    Q_OBJECT
public:
    FinancingEditor(const DialogContext& context, Repository& repository,
                    FinancingEditorSetup setup);

    const FinancingEditorSetup& setup() const { return m_setup; }
    const QString& clientId() const { return m_clientId; }
    const QString& productId() const { return m_productId; }
    // The product with the selected identifier, else the default product.
    Json selectedProduct() const;
    CreditProduct productModel() const { return CreditProduct(selectedProduct()); }
    QString amountText() const;
    QString termText() const;
    QString notesText() const;
    // The last risk reply for the selected client (none before it arrives or after a failure).
    const std::optional<Json>& risk() const { return m_risk; }

    // Saves what a confirmed editor holds; reports whether the editor is done (saved, or nothing
    // left to save it for), false after a refusal that it has shown.
    void setSave(std::function<QCoro::Task<bool>()> save) { m_save = std::move(save); }

    // Validates every field; when all pass, saves (the editor stays open meanwhile) and closes
    // accepted once saved; without a save, closes accepted at once.
    void submit();
    // Reads the selected client's risk and shows it; nothing for a client without a UUID.
    QCoro::Task<> loadRisk();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildBody();
    void chooseClient(const QString& id);
    void chooseProduct(int index);
    // The term caption, hint and rate line of the selected product and typed term.
    void showTerm();
    void showRisk();
    void showError(QWidget* input, QLabel* label, const std::optional<QString>& message);
    // Sizes the scrolled column to its content, within the window.
    void fit();

    Repository* m_repository;
    FinancingEditorSetup m_setup;
    std::function<QCoro::Task<bool>()> m_save;
    QString m_clientId;
    QString m_productId;
    std::optional<Json> m_risk;
    bool m_riskStarted = false;

    RecordSelectorField* m_client = nullptr;
    RiskBanner* m_banner = nullptr;
    AppDropdownBox* m_product = nullptr;
    QLabel* m_productError = nullptr;
    QLineEdit* m_amount = nullptr;
    QLabel* m_amountError = nullptr;
    QLabel* m_termCaption = nullptr;
    QLineEdit* m_term = nullptr;
    QLabel* m_termError = nullptr;
    QLabel* m_rate = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    int m_chrome = 0;
};

// Opens the editor for a new request (no case) or to re-state `creditCase`, and saves what the
// user confirms: a new request is created, an existing one re-sent as a stage update whose reason
// records amount, term and notes. Then runs `reload` (the controller's load when none), closes
// the editor and reports "Processo guardado". A refusal is shown under "Não foi possível
// guardar" over the editor, which stays open with everything typed. Nothing is saved once the
// context is gone. Completes when all is over.
QCoro::Task<> openFinancingEditor(DialogContext context,
                                  QPointer<CreditStagesController> controller,
                                  Repository* repository, std::optional<CreditCase> creditCase,
                                  std::function<QCoro::Task<>()> reload = {});
