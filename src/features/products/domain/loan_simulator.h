#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/credit_product.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The loan simulator: what a loan of an amount and a term would cost under one product, computed
// on the device. Money here is real meticais, never rounded: whoever shows a value rounds it to
// whole cents.

// A product as the simulator reads it from a "/products" row. Missing or unreadable members take
// fixed defaults.
struct SimulationProduct {
    QString id;
    QString name;
    QString code;
    // "monthly" for a monthly rate; anything else is an annual one.
    QString ratePeriod;
    // "flat"; anything else is declining balance.
    QString interestMethod;
    // "weekly", "biweekly", "quarterly"; anything else is monthly.
    QString paymentFrequency;
    // "days", "weeks"; anything else is months.
    QString termUnit;
    bool active = true;
    // Per rate period, despite the name.
    qint64 annualRateBps = 0;
    qint64 minMonths = 1;
    qint64 maxMonths = 1;
    qint64 minTermDays = 30;
    qint64 maxTermDays = 30;
    QList<RateTier> rateTiers;
    double openingFeePercent = 0;
    double insurancePercent = 0;

    // Reads one row. A "fees" member that is not a list reads as no fees, and a fee entry that
    // is not an object is skipped: one malformed fee must not drop the whole product list.
    static SimulationProduct fromJson(const Json& row);

    // With tiers, one interest charge for the whole term replaces rate, period and method.
    bool tiered() const { return !rateTiers.isEmpty(); }
    // The interest rate of one payment period.
    double periodRate() const;
    // Payments in a term of `months` months, between 1 and 10,000.
    int periodsForMonths(qint64 months) const;
    // Due date of payment `index` (from 1): every 7 or 14 days, or every three months or every
    // month on the start's day (the month's last day when it is shorter).
    QDate dueDate(const QDateTime& start, int index) const;
    // The term bounds in the product's own unit.
    qint64 minTerm() const;
    qint64 maxTerm() const;
    // "Juro flat" or "Saldo decrescente".
    QString methodLabel() const;
    // "dias", "semanas" or "meses".
    QString unitWord() const;
};

// One row of a plan.
struct SimulationInstallment {
    int number = 0;
    QDate dueDate;
    double payment = 0;
    double principal = 0;
    double interest = 0;
    double balance = 0;
};

// A simulation's result.
struct LoanSimulation {
    double amount = 0;
    double installment = 0;
    double totalInterest = 0;
    double fees = 0;
    double totalCost = 0;
    int periods = 0;
    QList<SimulationInstallment> installments;

    // No plan: the amount is the whole cost.
    static LoanSimulation empty(double amount);
};

// One simulation request. `term` is in the product's unit (months for a product without tiers).
class LoanSimulator {
public:
    LoanSimulator(std::optional<SimulationProduct> product, double amount, double term,
                  QDateTime startDate);

    LoanSimulation simulate() const;

private:
    LoanSimulation tiered(const SimulationProduct& product, double amount) const;
    QList<SimulationInstallment> flatSchedule(const SimulationProduct& product, int periods,
                                              double amount) const;
    QList<SimulationInstallment> decliningSchedule(const SimulationProduct& product, int periods,
                                                   double amount) const;

    std::optional<SimulationProduct> m_product;
    double m_amount;
    double m_term;
    QDateTime m_startDate;
};
