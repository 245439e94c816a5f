/*
 * Factories for widgets the risk screens share. Each returns a new widget without a parent, named
 * for lookup, for the caller to place into a layout. riskCard only tags its frame with the "card"
 * property.
 */
#include "features/risk/presentation/risk_widgets.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabBar>

QFrame* riskCard(const QString& name) {
    auto* card = new QFrame();
    card->setObjectName(name);
    card->setProperty("card", true);
    return card;
}

QWidget* riskSpinner(const QString& name) {
    auto* host = new QWidget();
    host->setObjectName(name);
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 24, 0, 24);
    auto* bar = new QProgressBar();
    // A 0..0 range makes the bar an indeterminate busy indicator with no value.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(120);
    // Equal stretches on both sides centre the 120-pixel bar horizontally.
    row->addStretch(1);
    row->addWidget(bar);
    row->addStretch(1);
    return host;
}

QTabBar* riskChoiceBar(const QString& name) {
    auto* bar = new QTabBar();
    bar->setObjectName(name);
    // The choices are sized to their text, with no base line and no scroll buttons.
    bar->setDrawBase(false);
    bar->setExpanding(false);
    bar->setUsesScrollButtons(false);
    bar->setCursor(Qt::PointingHandCursor);
    return bar;
}
