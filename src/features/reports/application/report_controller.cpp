/*
 * Loads the records a report kind needs and keeps the rows built from them for a chosen period.
 * load hands the static fetch to the inherited run together with a QPointer, so the step fetch
 * returns can tell whether the controller still exists when it is applied. fetch starts only the
 * reads the kind's sources ask for and awaits them all; its step stores the kind and lists and
 * rebuilds the rows. setPeriod and rebuild filter the stored lists again without reading anything,
 * and clearRows drops both lists and rows.
 */
#include "features/reports/application/report_controller.h"

#include "data/application/paged_reads.h"
#include "core/async/shared_task.h"

#include <memory>

ReportController::ReportController(Repository& repository, QObject* parent)
    : ResourceController(repository, parent) {}

QCoro::Task<bool> ReportController::load(QString kind) {
    // The fetch coroutine can outlive this controller; the QPointer turns null if the controller
    // is destroyed, which the returned step checks.
    QPointer<ReportController> self(this);
    return run([self, kind](Repository* repository) { return fetch(repository, kind, self); });
}

void ReportController::setPeriod(QDate first, QDate last) {
    // Setting the same period again does nothing: no rebuild and no notification.
    if (first == m_first && last == m_last) {
        return;
    }
    m_first = first;
    m_last = last;
    // Before the first successful load there are no lists, so the period is only stored and takes
    // effect in the rebuild that follows a load.
    if (m_lists) {
        rebuild();
        notifyChanged();
    }
}

void ReportController::clearRows() {
    m_lists.reset();
    m_rows.clear();
}

void ReportController::rebuild() {
    if (!m_lists) {
        m_rows.clear();
        return;
    }
    std::optional<ReportDateRange> period;
    // A period is applied only when both dates are valid; with either one invalid the rows are
    // built with no period.
    if (m_first.isValid() && m_last.isValid()) {
        period = ReportDateRange{m_first, m_last};
    }
    m_rows = buildReportRows(m_kind, *m_lists, period);
}

QCoro::Task<ResourceController::ApplyStep>
ReportController::fetch(Repository* repository, QString kind,
                        QPointer<ReportController> controller) {
    const ReportSources sources = reportSources(kind);
    // The lists are read side by side; each one page after page. A reply that is not a list
    // holds no records.
    const auto start = [repository](bool needed, const char* path) {
        return needed ? SharedTask<QList<Json>>::start(
                            readAllPages(repository, QString::fromLatin1(path), reportMaps))
                      : SharedTask<QList<Json>>();
    };
    const SharedTask<QList<Json>> reads[] = {
        start(sources.clients, "/clients"),   start(sources.loans, "/loans"),
        start(sources.requests, "/requests"), start(sources.payments, "/payments"),
        start(sources.accounts, "/accounts"), start(sources.cashEntries, "/cash-entries")};
    auto lists = std::make_shared<ReportLists>();
    QList<Json>* targets[] = {&lists->clients,  &lists->loans,    &lists->requests,
                              &lists->payments, &lists->accounts, &lists->cashEntries};
    std::exception_ptr failure;
    // Every started read is awaited even after one fails, keeping only the first exception, so no
    // read is left pending; six matches the reads and targets, which share one order.
    for (int i = 0; i < 6; ++i) {
        if (!reads[i].isValid()) {
            continue;
        }
        try {
            *targets[i] = co_await reads[i];
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    // Rethrowing means no step is returned, so the stored lists, kind and rows stay as they were.
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return [controller, kind, lists] {
        // If the controller was destroyed while the reads ran, the step does nothing.
        if (!controller) {
            return;
        }
        controller->m_kind = kind;
        controller->m_lists = std::move(*lists);
        controller->rebuild();
    };
}
