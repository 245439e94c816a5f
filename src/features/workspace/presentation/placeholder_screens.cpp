#include "features/workspace/presentation/placeholder_screens.h"

#include "features/workspace/domain/workspace_sections.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The title of a route as the top bar names it, whatever the user may open.
QString titleOf(const QString& route) {
    return pageTitle(route, [](const QString&) { return true; });
}

} // namespace

UnavailableScreen::UnavailableScreen(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("unavailable-screen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new QFrame();
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    m_title = new QLabel(title);
    m_title->setObjectName(QStringLiteral("unavailable-title"));
    m_title->setWordWrap(true);
    QFont font = m_title->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    m_title->setFont(font);
    auto* notice = new QLabel(UnavailableScreen::notice());
    notice->setObjectName(QStringLiteral("unavailable-notice"));
    notice->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(notice);
    outer->addWidget(card);
    outer->addStretch(1);
}

QString UnavailableScreen::title() const {
    return m_title->text();
}

void UnavailableScreen::setTitle(const QString& title) {
    m_title->setText(title);
}

QString UnavailableScreen::notice() {
    return QStringLiteral("Esta área ainda não está disponível nesta versão.");
}

CreditProductsView::CreditProductsView(Repository&, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("products")), parent) {}

SimulatorPanel::SimulatorPanel(Repository&, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("simulator")), parent) {}

PortfolioView::PortfolioView(Repository&, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("credit-portfolio")), parent) {}

CollectionsView::CollectionsView(Repository&, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("collections")), parent) {}

EarningsView::EarningsView(Repository&, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("finance-earnings")), parent) {}

FinanceView::FinanceView(const QString& area, Repository&, QWidget* parent)
    : UnavailableScreen(area, parent) {}

void FinanceView::setArea(const QString& area) {
    setTitle(area);
}

ReportView::ReportView(const QString& kind, Repository&, QWidget* parent)
    : UnavailableScreen(kind, parent) {}

void ReportView::setKind(const QString& kind) {
    setTitle(kind);
}

AdminView::AdminView(const QString& kind, Repository&, bool, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("admin-") + kind), parent) {}

void AdminView::setKind(const QString& kind) {
    setTitle(titleOf(QStringLiteral("admin-") + kind));
}

AuditLogsView::AuditLogsView(Repository&, QList<Json>, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("audit")), parent) {}

RiskCenterView::RiskCenterView(QList<Json>, Repository&, std::function<void()>, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("risk-scores")), parent) {}

DashboardView::DashboardView(AppSession&, Json, DashboardPeriod,
                             std::function<void(DashboardPeriod)>,
                             std::function<bool(const QString&)>,
                             std::function<void(const QString&)>, bool, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("dashboard")), parent) {}
