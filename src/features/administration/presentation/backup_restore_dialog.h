#pragma once

#include "kit/phrase_confirm_dialog.h"

// The typed confirmation of a restore: what the restore replaces, a field for the phrase
// "RESTAURAR" and a "Restaurar" button that is enabled only while the field holds it (blanks
// around it aside). Only its two buttons close it: "Restaurar" with Accepted, "Cancelar" with
// Rejected.
class BackupRestoreDialog : public PhraseConfirmDialog {
    Q_OBJECT
public:
    // `dateCell` and `rowsCell` are the copy's date and row count as its row shows them.
    BackupRestoreDialog(const DialogContext& context, const QString& dateCell,
                        const QString& rowsCell);
};
