#pragma once

#include "kit/dialog_host.h"
#include "features/updates/application/update_check.h"

#include <QCoro/QCoroTask>
#include <QFrame>

#include <memory>
#include <optional>

class QLabel;

// The side bar's card of a newer build: hidden, taking no space, until its one check (made when
// it is created) finds a build to offer; then "Nova versão disponível" over the build's label,
// and a click opens the build's download address.
class UpdateCard : public QFrame {
    Q_OBJECT
public:
    explicit UpdateCard(std::shared_ptr<const UpdateChecker> checker, QWidget* parent = nullptr);

    const std::optional<AppUpdate>& update() const { return m_update; }
    // The check has completed (whatever it found).
    bool settled() const { return m_settled; }

signals:
    void checked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void present(std::optional<AppUpdate> update);

    std::shared_ptr<const UpdateChecker> m_checker;
    std::optional<AppUpdate> m_update;
    bool m_settled = false;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_label = nullptr;
};

// Opens the build's download address with the system's handler; only an https address is
// opened. False when nothing was opened.
bool openAppUpdate(const AppUpdate& update);

// The manual check of the side bar's version line: a dialog with the build on offer ("Mais
// tarde" or "Descarregar"), else that the program is up to date, or, when the catalogue could
// not be read, that the check could not be made. Nothing is shown once the context is gone.
QCoro::Task<> checkForUpdates(DialogContext context, std::shared_ptr<const UpdateChecker> checker);
