#pragma once

#include "data/application/resource_controller.h"
#include "core/domain/json.h"

#include <QList>
#include <QPointer>

// The records of one administrative kind: the first 100 of its collection. A failed read or a
// reply that is not a list of objects keeps the rows shown before.
class AdminRecordsController : public ResourceController {
    Q_OBJECT
public:
    explicit AdminRecordsController(Repository& repository, QObject* parent = nullptr);

    const QList<Json>& rows() const { return m_rows; }
    // The screen empties the list when it moves to another kind.
    void clearRows() { m_rows.clear(); }
    bool isEmpty() const override { return m_rows.isEmpty(); }

    // Reads "/<path>?limit=100&offset=0"; never throws.
    QCoro::Task<bool> load(QString path);
    // The write's reply as it came; failures reach the caller.
    QCoro::Task<Json> write(QString method, QString path, Json body);

private:
    static QCoro::Task<ApplyStep> fetch(Repository* repository, QString path,
                                        QPointer<AdminRecordsController> controller);

    QList<Json> m_rows;
};
