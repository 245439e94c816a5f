#pragma once

#include "core/widgets/dialog_host.h"

class QLineEdit;
class QPushButton;

// The typed confirmation of a restore: what the restore replaces, a field for the phrase
// "RESTAURAR" and a "Restaurar" button that is enabled only while the field holds it (blanks
// around it aside). Only its two buttons close it: "Restaurar" with Accepted, "Cancelar" with
// Rejected.
class BackupRestoreDialog : public KitDialog {
    Q_OBJECT
public:
    // `dateCell` and `rowsCell` are the copy's date and row count as its row shows them.
    BackupRestoreDialog(const DialogContext& context, const QString& dateCell,
                        const QString& rowsCell);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    QLineEdit* m_field = nullptr;
    QPushButton* m_confirm = nullptr;
};
