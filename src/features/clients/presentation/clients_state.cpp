/*
 * Keeps one ClientsState per shell as a direct child of the shell's context widget, found again by
 * its object name, so the category, the status filter and the lazily made ClientActions outlive
 * the clients screen. A filter change, and a category choice that is rolled back, are announced
 * through notify().
 */
#include "features/clients/presentation/clients_state.h"

#include "features/clients/application/client_records.h"
#include "features/clients/presentation/client_actions.h"

#include <QPointer>

namespace {

const QString kName = QStringLiteral("clients-state");

} // namespace

ClientsState::ClientsState(ScreenHost& host) : Notifier(host.context()), m_host(host) {
    setObjectName(kName);
}

ClientsState::~ClientsState() = default;

ClientsState& ClientsState::of(ScreenHost& host) {
    // Searching direct children by the fixed name means every call on the same shell returns the
    // instance the first call made.
    auto* held = host.context()->findChild<ClientsState*>(kName, Qt::FindDirectChildrenOnly);
    if (!held) {
        held = new ClientsState(host);
    }
    return *held;
}

void ClientsState::setClientStatusFilter(const QString& filter) {
    // An unchanged filter sends no notification, so listeners do not redo their work for nothing.
    if (filter == m_statusFilter) {
        return;
    }
    m_statusFilter = filter;
    notify();
}

QCoro::Task<> ClientsState::selectClientCategory(QString label) {
    // A local copy, because the member goes with this object if it is deleted during the await.
    ScreenHostRef host = m_host;
    const QString target = routeOfClientCategory(label);
    if (!host.mounted() || host->busy() || !host->canAccess(target)) {
        co_return;
    }
    QPointer<ClientsState> self(this);
    // The label is set before the await so the screen shows it while the route loads. If the shell
    // ends on another route, the previous label comes back and listeners are told.
    const QString previous = m_category;
    m_category = label;
    co_await host->select(target);
    if (self && host.mounted() && host->route() != target) {
        self->m_category = previous;
        self->notify();
    }
}

ClientActions* ClientsState::clientActions() {
    // Made on first use, and only while the shell is mounted; otherwise null is returned.
    if (!m_actions && m_host.mounted()) {
        m_actions = std::make_unique<ClientActions>(*m_host);
    }
    return m_actions.get();
}
