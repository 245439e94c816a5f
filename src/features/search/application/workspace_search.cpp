#include "features/search/application/workspace_search.h"

#include "core/domain/reply_shape.h"
#include "core/domain/url_encoding.h"

QCoro::Task<QList<Json>> WorkspaceSearch::find(QString query, QString scope) {
    // The scope is one of the dialog's own section keys and goes as it is.
    const Json reply = co_await m_repository.get(QStringLiteral("/search?limit=%1&scope=%2&q=%3")
                                                     .arg(kLimit)
                                                     .arg(scope, encodeQueryComponent(query)));
    co_return recordsOf(reply);
}
