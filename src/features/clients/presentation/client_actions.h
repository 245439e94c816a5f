#pragma once

#include "data/api/write_request.h"
#include "core/domain/json.h"
#include "kit/dialog_host.h"
#include "kit/form_field.h"
#include "host/screen_host.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QPlainTextEdit;
class Repository;

// The client operations the clients screen and the record lists offer on a row: edits of
// individuals, businesses and co-signers, the identification review, and the CSV import of
// individuals. Edits write through the shell's `mutate`; the import sends all rows in one
// request. The shell owns one for its lifetime; it keeps no state but its hold on the shell.
class ClientActions {
public:
    explicit ClientActions(ScreenHost& host) : m_host(host) {}

    bool mounted() const { return m_host.mounted(); }
    QWidget* context() const { return m_host.mounted() ? m_host->context() : nullptr; }
    Repository& api() const { return m_host->api(); }

    // The individual's form, filled from `row` when given.
    QList<Field> clientFields(const std::optional<Json>& row = std::nullopt) const;

    // "Editar cliente": PUT "/clients/<id>".
    QCoro::Task<> editClient(Json row);
    // "Rever identificação": POST "/clients/<id>/kyc".
    QCoro::Task<> kyc(Json row);
    // "Editar empresa": PATCH "/businesses/<id>".
    QCoro::Task<> editBusiness(Json row);
    // "Editar co-assinante": PATCH "/co-signers/<id>", guarantors included.
    QCoro::Task<> editCoSigner(Json row);
    // The paste dialog, the checks, one import request, the result dialog and a reload. Does
    // nothing while another write of the shell runs.
    QCoro::Task<> importClients();

private:
    QCoro::Task<> edit(QString title, QList<Field> fields,
                       std::function<WriteRequest(Json values)> request);

    ScreenHostRef m_host;
};

// The paste dialog of the import: "Cole o CSV" in a box of twelve lines, "Cancelar" and
// "Importar". Named "client-import"; its box "client-import-text", its buttons
// "client-import-cancel" and "client-import-submit".
class ClientImportDialog : public KitDialog {
    Q_OBJECT
public:
    explicit ClientImportDialog(const DialogContext& context);

    QString text() const;
    QPlainTextEdit* textBox() const { return m_text; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitText();

    QPlainTextEdit* m_text = nullptr;
};

// The pasted text when "Importar" closed the dialog; none otherwise.
QCoro::Task<std::optional<QString>> askClientImportText(DialogContext context);
