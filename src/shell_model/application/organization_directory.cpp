/*
 * Reads the user's organisations and selects one through the repository. nameOf fetches the whole
 * list again on every call and returns the first record whose id matches.
 */
#include "shell_model/application/organization_directory.h"

#include "core/domain/reply_shape.h"

QCoro::Task<QList<Json>> OrganizationDirectory::mine() {
    const Json reply = co_await m_repository.get(QStringLiteral("/organizations/mine"));
    co_return recordsOf(reply);
}

QCoro::Task<QString> OrganizationDirectory::nameOf(QString id) {
    const QList<Json> organizations = co_await mine();
    for (const Json& organization : organizations) {
        if (textForm(member(organization, "id")) == id) {
            co_return readText(organization, "name").trimmed();
        }
    }
    co_return QString();
}

// Any reply body is dropped; only a failure of the write reaches the caller.
QCoro::Task<> OrganizationDirectory::select(QString id) {
    co_await m_repository.write(QStringLiteral("POST"), QStringLiteral("/organizations/select"),
                                Json{{"organizationId", ss(id)}});
}
