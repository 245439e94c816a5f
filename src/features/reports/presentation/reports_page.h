#pragma once

#include "host/screen_host.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

class FiguresController;
class MetricTile;
class QLabel;
class QPushButton;

// The reports page: the portfolio's four figures, read from "/reports/portfolio" by its own
// controller (loaded by the shell with the route), and the downloads of the portfolio state and
// of the central bank's monthly report, each as CSV or PDF. It stays built.
class ReportsPage : public QWidget {
    Q_OBJECT
public:
    explicit ReportsPage(ScreenHost& host, QWidget* parent = nullptr);
    ~ReportsPage() override;

    FiguresController& controller() const { return *m_controller; }

    const QList<MetricTile*>& metricTiles() const { return m_tiles; }

private:
    void applyState();

    ScreenHostRef m_host;
    FiguresController* m_controller = nullptr;
    QList<MetricTile*> m_tiles;
    QWidget* m_metrics = nullptr;
    QLabel* m_loading = nullptr;
    QWidget* m_failure = nullptr;
    QLabel* m_failureText = nullptr;
    QPushButton* m_retry = nullptr;
};

// Downloads one report through the shell's repository and saves it where the user chooses,
// proposing `fileName`. Cancelling the save dialog ends quietly; the outcome otherwise goes to
// the shell's result dialog. Nothing is shown once the shell is gone.
QCoro::Task<> saveReport(ScreenHostRef host, QString path, QString fileName);
