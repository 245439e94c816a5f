#pragma once

#include "core/async/notifier.h"
#include "features/clients/presentation/clients_view.h"
#include "host/screen_host.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class ClientActions;

// What the clients screen keeps while the user works elsewhere, one per shell: the client
// category and the status filter it narrows the individuals by, and the client actions. It lives
// as a child of the shell's widget (see `of`), so it goes with the shell.
class ClientsState : public Notifier, public ClientChoices {
    Q_OBJECT
public:
    explicit ClientsState(ScreenHost& host);
    ~ClientsState() override;

    // The shell's state, made on first use.
    static ClientsState& of(ScreenHost& host);

    QString clientCategory() const override { return m_category; }
    QString clientStatusFilter() const override { return m_statusFilter; }
    void setClientStatusFilter(const QString& filter) override;
    // Opens the category's route. The category is remembered only once its list is the one
    // shown: a choice dropped while a write runs (or refused, or abandoned at the settings
    // question) would otherwise show the wrong category over the list that stays.
    QCoro::Task<> selectClientCategory(QString label) override;
    ClientActions* clientActions() override;
    Notifier* choiceChanges() override { return this; }

private:
    ScreenHostRef m_host;
    QString m_category = QStringLiteral("Indivíduos");
    QString m_statusFilter = QStringLiteral("Todos");
    std::unique_ptr<ClientActions> m_actions;
};
