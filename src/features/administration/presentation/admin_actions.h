#pragma once

#include "data/api/write_request.h"
#include "core/domain/json.h"
#include "host/action_recipe.h"
#include "kit/form_field.h"
#include "host/screen_host.h"
#include "features/administration/domain/admin_kinds.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AdminRecordsController;

// The writes of the administration screen: the header's create button of each kind, the row
// actions, user removal and the backup operations. One at a time, together with the shell's
// writes; forms and confirmations come before the flag is set. Every dialog is shown over the
// screen, and an action stops quietly once the screen has gone.
class AdminActions : public QObject {
    Q_OBJECT
public:
    // `kind` gives the screen's current kind (the accounting journal when empty); `reload` reads the list again and completes once it
    // has been read.
    AdminActions(QWidget* screen, ScreenHost& host, AdminRecordsController& controller,
                 std::function<AdminKind()> kind, std::function<QCoro::Task<>()> reload);

    bool busy() const { return m_busy; }

    // The header's create button of the current kind.
    QCoro::Task<> create();
    // The row action of the current kind (every kind but the accounting journal).
    QCoro::Task<> rowAction(Json row);
    QCoro::Task<> removeUser(Json row);
    QCoro::Task<> importBackup();
    QCoro::Task<> downloadBackup(Json row);
    QCoro::Task<> verifyBackup(Json row);
    QCoro::Task<> deleteBackup(Json row);

signals:
    void busyChanged(bool busy);

private:
    // The request an action sends, built from a form's values.
    using RequestOf = std::function<WriteRequest(Json values)>;
    // A backup task: the success text, or none when the user stopped it (nothing is shown).
    using BackupTask = std::function<QCoro::Task<std::optional<QString>>()>;

    void setBusy(bool busy);
    // The screen's flag held together with the shell's.
    WriteGuard guard();
    // Reads the list again; nothing once this object has gone.
    std::function<QCoro::Task<>()> reloader();

    // A form whose values one request takes; the success is reported with `successTitle`.
    QCoro::Task<> formWrite(QString title, QList<Field> fields, RequestOf request,
                            QString successTitle);
    // One request without a form, after `confirmation` when one is given.
    QCoro::Task<> write(WriteRequest request, QString successTitle,
                        std::optional<Confirmation> confirmation = std::nullopt);
    QCoro::Task<> backupTask(QString title, BackupTask task);

    QCoro::Task<> createAmlAlert();
    QCoro::Task<> createSyncOperation();
    QCoro::Task<> inviteUser();
    QCoro::Task<> updateAmlAlert(Json row);
    QCoro::Task<> editUser(Json row);
    QCoro::Task<> updateSyncOperation(Json row);
    QCoro::Task<> restoreBackup(Json row);

    QPointer<QWidget> m_screen;
    ScreenHostRef m_host;
    QPointer<AdminRecordsController> m_controller;
    std::function<AdminKind()> m_kind;
    std::function<QCoro::Task<>()> m_reload;
    bool m_busy = false;
};
