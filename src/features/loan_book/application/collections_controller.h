#pragma once

#include "data/application/resource_controller.h"
#include "features/loan_book/domain/collection_case.h"

#include <QList>
#include <QPointer>

// The open instalments of the first 100 loans: the loan list, then each loan's instalments, one
// read after another. A failed read or a reply of the wrong shape fails the whole load and keeps
// the cases shown before.
class CollectionsController : public ResourceController {
    Q_OBJECT
public:
    explicit CollectionsController(Repository& repository, QObject* parent = nullptr);

    // Sorted by due date.
    const QList<CollectionCase>& rows() const { return m_rows; }
    bool isEmpty() const override { return m_rows.isEmpty(); }

    // Never throws: a failure ends as the error text.
    QCoro::Task<bool> load();

private:
    static QCoro::Task<ApplyStep> fetch(Repository* repository,
                                        QPointer<CollectionsController> controller);

    QList<CollectionCase> m_rows;
};
