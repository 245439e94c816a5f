/*
 * Keeps one page of a route's records. load builds the endpoint from the route, the offset and the
 * trimmed search text, and the shared run fetches the page and applies its rows. setRoute and open
 * go back to offset 0 and clear the rows before notifying. The paging methods move the offset by
 * kWorkspacePageSize and then load. applyRows stores rows without notifying.
 */
#include "shell_model/application/route_page_controller.h"

#include "core/domain/reply_shape.h"
#include "shell_model/domain/route_dispatch.h"
#include "shell_model/domain/workspace_route_data.h"

#include <QPointer>

#include <algorithm>

namespace {

QCoro::Task<ResourceController::ApplyStep> fetchPage(Repository* repository, QString path,
                                                     QPointer<RoutePageController> self) {
    Json reply = co_await repository->get(path);
    // Turned into records here, so a reply of the wrong shape fails the load before anything
    // changes.
    QList<Json> rows = recordsOf(reply);
    co_return [self, rows = std::move(rows)]() mutable { self->applyRows(std::move(rows)); };
}

} // namespace

RoutePageController::RoutePageController(std::function<Repository&()> repository, QString route,
                                         std::function<QString()> searchText, QObject* parent)
    : ResourceController(std::move(repository), parent), m_route(std::move(route)),
      m_searchText(std::move(searchText)) {}

void RoutePageController::setRoute(QString route) {
    // Calling this with the current route keeps its offset and rows, so it does not jump back to
    // the first page.
    if (route == m_route) {
        return;
    }
    m_route = std::move(route);
    m_offset = 0;
    m_rows.clear();
    notifyChanged();
}

QCoro::Task<> RoutePageController::open(QString route) {
    // Unlike setRoute, this resets and reloads even when the route is unchanged.
    m_route = std::move(route);
    m_offset = 0;
    m_rows.clear();
    notifyChanged();
    co_await load();
}

void RoutePageController::replaceRows(QList<Json> rows) {
    m_rows = std::move(rows);
    notifyChanged();
}

void RoutePageController::applyRows(QList<Json> rows) {
    m_rows = std::move(rows);
}

QCoro::Task<bool> RoutePageController::load() {
    const QString query = m_searchText ? m_searchText().trimmed() : QString();
    const QString path = routeEndpoint(m_route, m_offset, query);
    QPointer<RoutePageController> self(this);
    co_return co_await run(
        [path, self](Repository* repository) { return fetchPage(repository, path, self); });
}

bool RoutePageController::canGoBack() const {
    return previousPageEnabled(m_offset, loading());
}

bool RoutePageController::canGoForward() const {
    return nextPageEnabled(int(m_rows.size()), loading());
}

QCoro::Task<> RoutePageController::previousPage() {
    if (!canGoBack()) {
        co_return;
    }
    // Clamped at zero, so an offset smaller than one page goes back to 0 rather than below it.
    m_offset = std::max(0, m_offset - kWorkspacePageSize);
    notifyChanged();
    co_await load();
}

QCoro::Task<> RoutePageController::nextPage() {
    if (!canGoForward()) {
        co_return;
    }
    m_offset += kWorkspacePageSize;
    notifyChanged();
    co_await load();
}

QCoro::Task<> RoutePageController::firstPage() {
    // Only a moved offset notifies, but the load always runs, so a changed search text is still
    // read.
    if (m_offset != 0) {
        m_offset = 0;
        notifyChanged();
    }
    co_await load();
}
