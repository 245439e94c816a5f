#pragma once

#include "kit/controller_binding.h"
#include "host/screen_host.h"
#include "features/finance/domain/earnings.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QWidget>

#include <memory>

class FailureNotice;
class FinanceController;
class MetricTile;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class WrapLayout;

// "Ganhos": what the institution earned in a chosen period (this month, the previous month, this
// year, the last twelve months), as the back end computes it: a headline of the net gain or loss
// and four sections of tiles. Names: "earnings-refresh", "earnings-period-<n>", "earnings-range",
// "earnings-failure" with "earnings-failure-detail" and "earnings-retry", "earnings-loading",
// "earnings-content", "earnings-headline-label", "earnings-headline-value",
// "earnings-headline-detail", tiles "earnings-tile-<member>" and "earnings-category-<n>".
class EarningsView : public QWidget {
    Q_OBJECT
public:
    explicit EarningsView(ScreenHost& host, QWidget* parent = nullptr);
    ~EarningsView() override;

    FinanceController& controller() const { return *m_controller; }
    EarningsPeriod period() const { return m_period; }
    EarningsRange range() const;

    // Chooses a period (the one already chosen too) and loads it.
    void choose(EarningsPeriod period);
    QCoro::Task<bool> load();

private:
    void applyState();
    void applyFigures();
    QWidget* section(const QString& title, const QString& subtitle, QList<const char*> members,
                     WrapLayout** flow = nullptr);

    ScreenHostRef m_host;
    std::unique_ptr<ControllerBinding> m_binding;
    FinanceController* m_controller = nullptr;
    EarningsPeriod m_period = EarningsPeriod::thisMonth;

    QPushButton* m_refresh = nullptr;
    QButtonGroup* m_chips = nullptr;
    QLabel* m_range = nullptr;
    QStackedWidget* m_body = nullptr;
    FailureNotice* m_failure = nullptr;
    QLabel* m_failureDetail = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_headlineLabel = nullptr;
    QLabel* m_headlineValue = nullptr;
    QLabel* m_headlineDetail = nullptr;
    QHash<QString, MetricTile*> m_tiles;
    WrapLayout* m_expenses = nullptr;
    QList<MetricTile*> m_categories;
};
