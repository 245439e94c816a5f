#pragma once

#include "core/domain/json.h"

#include <QDate>
#include <QList>
#include <QString>

// One figure card of the reports page.
struct ReportMetricCard {
    QString key; // the member of the "/reports/portfolio" object
    QString label;
    QString value;
};

// The four figures of the reports page, in their order. A member whose key ends in "_cents" is
// money ("0,00 MT" when absent), the others a count ("0" when absent; a number sent as text shows
// its digits); either shows "—" when the back end sent something that is not a number.
QList<ReportMetricCard> reportMetricCards(const Json& metrics);

// One report the back end produces, as one button of a card.
struct ReportDownload {
    QString card;     // the card's title
    QString button;   // "Gerar CSV" or "Gerar PDF"
    QString path;     // the bytes to read
    QString fileName; // the name the save dialog proposes
    bool pdf = false;
    QString key; // the button's objectName
};

// The portfolio state and the central bank's monthly report, each as CSV and PDF.
const QList<ReportDownload>& reportDownloads();

// The accounting period that holds `month`: its year and month, as the back end names it
// ("2025-03").
QString accountingPeriodKey(QDate month);
// The write that closes that period: "/accounting-periods/2025-03/close".
QString accountingPeriodClosePath(QDate month);
// The month as the closing dialog shows it: "03/2025".
QString accountingPeriodMonthText(QDate month);
// The first day of the month of `date`.
QDate firstOfMonth(QDate date);

// The dates the closing dialog's picker offers: from 1 January 2000 to 31 December ten years
// after `today`'s year.
struct AccountingPeriodRange {
    QDate first;
    QDate last;
};
AccountingPeriodRange accountingPeriodRange(QDate today);
