#pragma once

#include "shell_model/application/workspace_host.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

class MetricTile;
class QLabel;
class QPushButton;

// The reports page: the portfolio's four figures that the shell read for the route "reports",
// and the downloads of the portfolio state and of the central bank's monthly report, each as CSV
// or PDF. It paints from the workspace controller and stays built.
class ReportsPage : public QWidget {
    Q_OBJECT
public:
    explicit ReportsPage(WorkspaceHost& host, QWidget* parent = nullptr);
    ~ReportsPage() override;

    const QList<MetricTile*>& metricTiles() const { return m_tiles; }

private:
    void applyState();

    WorkspaceHostRef m_host;
    QList<MetricTile*> m_tiles;
    QWidget* m_metrics = nullptr;
    QLabel* m_loading = nullptr;
    QWidget* m_failure = nullptr;
    QLabel* m_failureText = nullptr;
    QPushButton* m_retry = nullptr;
};

// Downloads one report through the shell's controller and saves it where the user chooses,
// proposing `fileName`. Cancelling the save dialog ends quietly; the outcome otherwise goes to
// the shell's result dialog. Nothing is shown once the shell is gone.
QCoro::Task<> saveReport(WorkspaceHostRef host, QString path, QString fileName);
