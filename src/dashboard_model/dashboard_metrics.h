#pragma once

#include "core/domain/json.h"
#include "core/domain/money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The reader of the dashboard reply: every figure, band, entry and distribution the screen shows,
// read leniently from the reply map (a missing or misshapen member reads as 0 or as nothing).

enum class AgeingSeverity { healthy, watch, warning, critical };

// "Em dia", "1 até 30 dias", "31 até 90 dias", "91 até 180 dias", "Mais de 180 dias".
const QStringList& ageingOrder();
AgeingSeverity ageingSeverity(const QString& band);

struct AgeingBand {
    QString band;
    Money outstanding;
    // The band's loans over the loans of all bands; 0 when no band has loans.
    double share = 0;
    qint64 loans = 0;
    bool operator==(const AgeingBand&) const = default;
};

// One row of a recent list: (client, amount text, date) or (actor, activity code, date).
struct RecentEntry {
    QString title;
    QString detail;
    QString date;
    bool operator==(const RecentEntry&) const = default;
};

struct DistributionEntry {
    QString label;
    qint64 count = 0;
    bool operator==(const DistributionEntry&) const = default;
};

class DashboardMetrics {
public:
    explicit DashboardMetrics(const Json& data) : m_data(data) {}

    const Json& data() const { return m_data; }

    // A whole decimal number (a JSON integer or its text); anything else, 12.0 included, is 0.
    qint64 count(std::string_view key) const;
    // `count` of a figure on show: nothing when the member is there but cannot be read at all
    // ("NaN", "inf", 1e308, "abc"), so the screen says "—" rather than 0.
    std::optional<qint64> figure(std::string_view key) const;
    // The trend points of "period", else "12", "6" or "3" (the first that is not missing or null).
    QList<Json> trends() const;
    QList<AgeingBand> ageingBands() const;
    // Money entries (client, amount, date) when `money`, else activity entries.
    QList<RecentEntry> entries(std::string_view key, bool money) const;
    // Entries with a count above 0, largest first.
    QList<DistributionEntry> distribution(std::string_view key) const;

private:
    const Json& m_data;
};

// The whole-number reading of `count` on one value.
qint64 wholeCount(const Json& value);
// The same, or nothing for a value that is no number at all (a fraction is a number: it reads 0).
std::optional<qint64> wholeFigure(const Json& value);

QString distributionLabel(const QString& code);

// One series of the trend points: the member's whole numbers in the points' order.
QList<qint64> trendSeries(const QList<Json>& points, std::string_view key);
// At most five axis labels spread over the points: "Mar" for a month bucket, "7 Mar" for a day.
QStringList trendLabels(const QList<Json>& points);
// Both series in one list: first[i] at 2i, second[i] at 2i + 1, the shorter padded with 0.
QList<double> interleaveSeries(const QList<double>& first, const QList<double>& second);

// "Bom dia, Ana 👋" by the hour of `now` and the first word of the profile's name.
QString dashboardGreeting(const QDateTime& now, const QString& name);
// The greeting without its closing wave ("Bom dia, Ana"): the screen draws the wave from the
// shipped icon font, since a system without an emoji font draws U+1F44B as an empty box.
QString dashboardGreetingWords(const QDateTime& now, const QString& name);
// "Crédito desembolsado" for loans.disburse.
QString activityLabel(const QString& code);
