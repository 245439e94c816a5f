#pragma once

#include "core/domain/json.h"
#include "features/risk/domain/portfolio_risk.h"
#include "features/risk/presentation/client_history_panel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppDropdownBox;

class DataTable;
class Pager;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabBar;
class RecordTableModel;
class Repository;

// "Central de risco": the page of risk score rows the workspace loaded, as the current portfolio
// (indicators, delay distribution, the exposures filtered and paged ten at a time) or as the
// clients' payment history. The rows and their reload belong to the workspace; the screen reads
// only the portfolio summary. An exceptional decision is offered only to `canDecide`.
class RiskCenterView : public QWidget {
    Q_OBJECT
public:
    using Reload = std::function<QCoro::Task<>()>;

    RiskCenterView(QList<Json> rows, Repository& repository, Reload onReload, bool canDecide,
                   QWidget* parent = nullptr);

    // A different list of rows (a reload, another workspace page) returns to the first page.
    void setRows(QList<Json> rows);
    const QList<Json>& rows() const { return m_rows; }
    // The filtered rows of the table, all pages, and the ones on the page shown.
    const QList<Json>& filtered() const { return m_filtered; }
    const QList<Json>& visible() const { return m_visible; }
    const std::optional<PortfolioSummary>& summary() const { return m_summary; }
    bool showingHistory() const { return m_history != nullptr; }
    ClientHistoryPanel* history() const { return m_history; }

    // The risk analysis of a row; returns when it is closed (or after the decision it led to).
    QCoro::Task<> details(Json row);
    // The exceptional decision for a row ({"client_id": id} from the history).
    QCoro::Task<> override(Json row);

private:
    QCoro::Task<> loadPortfolioSummary();
    void setMode(bool history);
    void clearFilters();
    void filtersChanged();
    void applyState();
    void placeCards();

    QList<Json> m_rows;
    Repository* m_repository;
    Reload m_onReload;
    bool m_canDecide;
    std::optional<PortfolioSummary> m_summary;
    QString m_band;
    bool m_priorityOnly = false;
    int m_page = 0;
    QList<Json> m_filtered;
    QList<Json> m_visible;

    QTabBar* m_mode = nullptr;
    QWidget* m_portfolio = nullptr;
    QPointer<ClientHistoryPanel> m_history;
    QLabel* m_heading = nullptr;
    QLabel* m_headingText = nullptr;
    QWidget* m_cardsHost = nullptr;
    QGridLayout* m_cardsGrid = nullptr;
    QList<QWidget*> m_cards;
    QList<QLabel*> m_cardValues;
    int m_cardsPerLine = 0;
    QLabel* m_currencyNote = nullptr;
    QList<QProgressBar*> m_bandBars;
    QList<QLabel*> m_bandCounts;
    QLineEdit* m_search = nullptr;
    AppDropdownBox* m_bandBox = nullptr;
    QPushButton* m_priority = nullptr;
    DataTable* m_table = nullptr;
    RecordTableModel* m_model = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_results = nullptr;
    Pager* m_pager = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
