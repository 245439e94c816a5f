#pragma once

#include "data/application/resource_controller.h"
#include "features/reports/domain/report_rows.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>

// The records behind the report screen and the rows of its kind in its period. A report covers
// every record: each list is read page after page until a short page. Any list the kind needs
// that cannot be read fails the load; the rows shown before stay.
class ReportController : public ResourceController {
    Q_OBJECT
public:
    explicit ReportController(Repository& repository, QObject* parent = nullptr);

    // The rows of the kind last loaded whose records lie in the period.
    const QList<ReportRow>& rows() const { return m_rows; }
    const QString& kind() const { return m_kind; }
    bool isEmpty() const override { return !m_lists.has_value(); }

    // Never throws: a failure ends as the error text.
    QCoro::Task<bool> load(QString kind);
    // The period the rows are kept to (inclusive local dates); rebuilds and notifies on a change.
    void setPeriod(QDate first, QDate last);
    // Forgets the rows and the records read, without a notification (a new kind was chosen).
    void clearRows();

private:
    static QCoro::Task<ApplyStep> fetch(Repository* repository, QString kind,
                                        QPointer<ReportController> controller);
    void rebuild();

    std::optional<ReportLists> m_lists;
    QString m_kind;
    QDate m_first;
    QDate m_last;
    QList<ReportRow> m_rows;
};
