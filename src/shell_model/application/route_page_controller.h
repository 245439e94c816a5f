#pragma once

#include "core/domain/json.h"
#include "data/application/resource_controller.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>

// One page of a route's records, 50 rows at a time, from "/<key>?limit=50&offset=…&q=…": the
// list screens that page through the back end's records read through one of these.
class RoutePageController : public ResourceController {
    Q_OBJECT
public:
    // `searchText` is read at every load (the shell's search field); none searches nothing.
    RoutePageController(std::function<Repository&()> repository, QString route,
                        std::function<QString()> searchText = {}, QObject* parent = nullptr);

    const QString& route() const { return m_route; }
    int offset() const { return m_offset; }
    // The page's rows: objects, in the order the back end sent them.
    const QList<Json>& rows() const { return m_rows; }
    bool isEmpty() const override { return m_rows.isEmpty(); }

    // Another route: its first page with nothing shown. The caller loads.
    void setRoute(QString route);
    // Makes `route` current on its first page with nothing shown, and loads.
    QCoro::Task<> open(QString route);
    // Replaces what a screen changed locally (an edited row).
    void replaceRows(QList<Json> rows);

    // Reads the current page; never throws, false when failed or overtaken.
    QCoro::Task<bool> load();
    // The neighbouring pages; nothing happens while a load runs, on the first page (backwards)
    // or on a page that is not full (forwards).
    bool canGoBack() const;
    bool canGoForward() const;
    QCoro::Task<> previousPage();
    QCoro::Task<> nextPage();
    // Reads the first page again (the search field's submit).
    QCoro::Task<> firstPage();

    // The apply step of a load.
    void applyRows(QList<Json> rows);

private:
    QString m_route;
    std::function<QString()> m_searchText;
    int m_offset = 0;
    QList<Json> m_rows;
};
