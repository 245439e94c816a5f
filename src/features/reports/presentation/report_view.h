#pragma once

#include "kit/controller_binding.h"
#include "features/reports/domain/report_period.h"
#include "features/reports/domain/report_rows.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class AppDropdownBox;
class DataTable;
class FailureNotice;
class FoldedFilterProxy;
class PageTitleRow;
class QLabel;
class QLineEdit;
class QPushButton;
class Repository;
class ReportController;
class ReportTableModel;

// The screen of the eight report kinds: the period (with the periodicity of the central bank's
// letter), a search, the preview of the rows and their export as CSV or PDF, all rows or one.
// One screen serves every kind: the shell hands it the next kind with `setKind`.
class ReportView : public QWidget {
    Q_OBJECT
public:
    ReportView(const QString& kind, Repository& repository, QWidget* parent = nullptr);
    ~ReportView() override;

    void setKind(const QString& kind);
    const QString& kind() const { return m_kind; }
    ReportController& controller() const { return *m_controller; }
    const ReportPeriod& period() const { return m_period; }
    bool busy() const { return m_busy; }
    // The rows that pass the search, in order.
    QList<ReportRow> shown() const;

    QCoro::Task<bool> load();
    // Opens the date picker for the start or the end and applies the day picked.
    QCoro::Task<> pickDate(bool isStart);
    void setPeriodicity(const QString& periodicity);
    // Saves the shown rows, or the one row given, as a PDF or a CSV file.
    QCoro::Task<> exportReport(bool pdf, std::optional<ReportRow> row = std::nullopt);

    // The message of the signature-and-stamp check.
    static QString identityRequiredMessage();

private:
    void applyKind();
    void applyPeriod();
    void applyState();
    void fitColumns();
    bool hasDocumentIdentity() const;
    QByteArray buildCsv(const std::optional<ReportRow>& row) const;
    QByteArray buildPdf(const std::optional<ReportRow>& row) const;

    QString m_kind;
    ControllerBinding m_binding;
    ReportController* m_controller = nullptr;
    ReportPeriod m_period;
    bool m_busy = false;

    PageTitleRow* m_title = nullptr;
    QPushButton* m_refresh = nullptr;
    QWidget* m_periodicityField = nullptr;
    AppDropdownBox* m_periodicity = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    QLineEdit* m_search = nullptr;
    FailureNotice* m_failure = nullptr;
    QWidget* m_progress = nullptr;
    QLabel* m_previewTitle = nullptr;
    QPushButton* m_csv = nullptr;
    QPushButton* m_pdf = nullptr;
    DataTable* m_table = nullptr;
    ReportTableModel* m_model = nullptr;
    FoldedFilterProxy* m_filter = nullptr;
};
