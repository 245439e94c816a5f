/*
 * Reads the dashboard reply leniently and turns it into what the screen shows. DashboardMetrics
 * wraps the reply by reference, so the Json it is given must outlive it. count and figure read
 * numbers through wholeFigure, and trends, ageingBands, entries and distribution pick lists out of
 * the reply, dropping any item that is not an object. The free functions then shape those lists:
 * trendSeries and trendLabels read the trend points, interleaveSeries feeds the chart geometry,
 * and the greeting and activity helpers build display text.
 */
#include "dashboard_model/dashboard_metrics.h"

#include "core/domain/figures.h"
#include "core/domain/formatters.h"
#include "dashboard_model/dashboard_period.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Shown in place of a date that is missing or cannot be parsed.
const QString kDash = QStringLiteral("—");

// A whole decimal number written as text (an optional sign and digits only).
std::optional<qint64> wholeText(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    if (!whole.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    // The pattern accepts digit runs too long for qint64; toLongLong then fails and the result is
    // nothing.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QList<Json> objectsOf(const Json& list) {
    QList<Json> objects;
    if (!list.is_array()) {
        return objects;
    }
    for (const Json& item : list) {
        if (item.is_object()) {
            objects.append(item);
        }
    }
    return objects;
}

QString entryDate(const Json& entry) {
    // The instant is moved to local time before its date is taken, so a time near midnight lands
    // on the user's day.
    const QDateTime at = parseIsoDateTime(readText(entry, "at"));
    return at.isValid() ? formatDate(at.toLocalTime().date()) : kDash;
}

// A member's text, or `fallback` when it is missing or null.
QString textOr(const Json& record, std::string_view key, const QString& fallback) {
    const Json& value = member(record, key);
    return value.is_null() ? fallback : textForm(value);
}

// The label of one trend point: "Mar" for 2025-03, "7 Mar" for 2025-03-07, else empty.
QString trendLabel(const Json& point) {
    QString bucket = textOr(point, "bucket", QString());
    // Only a missing or null "bucket" falls back to "month"; an empty "bucket" text does not.
    if (member(point, "bucket").is_null()) {
        bucket = textOr(point, "month", QString());
    }
    // "2025-03" splits into two parts and becomes a month label; "2025" alone gives fewer than two
    // parts and an empty label.
    const QStringList parts = bucket.split(QLatin1Char('-'));
    if (parts.size() < 2) {
        return {};
    }
    const std::optional<qint64> month = wholeText(parts[1]);
    // A month of "03" or "+3" both read 3 through the digits-only pattern; 0 or 13 give an empty
    // label.
    if (!month || *month < 1 || *month > 12) {
        return {};
    }
    const QString& shortName = dashboardShortMonthNames().at(int(*month) - 1);
    if (parts.size() == 2) {
        return shortName;
    }
    const std::optional<qint64> day = wholeText(parts[2]);
    // A day part that is not a whole number (a time glued to it) leaves the month alone.
    return day ? QString::number(*day) + QLatin1Char(' ') + shortName : shortName;
}

} // namespace

// This one order drives both the sorting of ageing bands and their severity.
const QStringList& ageingOrder() {
    static const QStringList order{
        QStringLiteral("Em dia"), QStringLiteral("1 até 30 dias"), QStringLiteral("31 até 90 dias"),
        QStringLiteral("91 até 180 dias"), QStringLiteral("Mais de 180 dias")};
    return order;
}

// Any text other than the first three bands is critical, including "91 até 180 dias", an unknown
// band and an empty one.
AgeingSeverity ageingSeverity(const QString& band) {
    if (band == ageingOrder()[0]) {
        return AgeingSeverity::healthy;
    }
    if (band == ageingOrder()[1]) {
        return AgeingSeverity::watch;
    }
    if (band == ageingOrder()[2]) {
        return AgeingSeverity::warning;
    }
    return AgeingSeverity::critical;
}

std::optional<qint64> wholeFigure(const Json& value) {
    // A missing or null member reads 0, not nothing, so only a present but unreadable value shows
    // "—".
    if (value.is_null()) {
        return 0;
    }
    // Readable by the shared reader at all (in range, finite, a number)?
    if (!integerIn(value)) {
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    // 12.0 is written with a fraction, so it is no count.
    return wholeText(textForm(value)).value_or(0);
}

// Folds the unreadable case into 0 as well, for figures that are summed or plotted rather than
// shown.
qint64 wholeCount(const Json& value) {
    return wholeFigure(value).value_or(0);
}

qint64 DashboardMetrics::count(std::string_view key) const {
    return wholeCount(member(m_data, key));
}

std::optional<qint64> DashboardMetrics::figure(std::string_view key) const {
    return wholeFigure(member(m_data, key));
}

QList<Json> DashboardMetrics::trends() const {
    const Json& trends = member(m_data, "trends");
    if (!trends.is_object()) {
        return {};
    }
    // Example: {"period": null, "12": [...]} skips the null "period" and returns the "12" list.
    for (const std::string_view key : {"period", "12", "6", "3"}) {
        const Json& points = member(trends, key);
        if (!points.is_null()) {
            // A "period" that is not a list does not fall through to the next member.
            return objectsOf(points);
        }
    }
    return {};
}

QList<AgeingBand> DashboardMetrics::ageingBands() const {
    const QList<Json> arrived = objectsOf(member(m_data, "ageing"));
    // By place in the ageing order; equal places keep their order of arrival.
    QList<std::pair<qsizetype, qsizetype>> order;
    for (qsizetype i = 0; i < arrived.size(); ++i) {
        // indexOf gives −1 for an unknown band, so unknown bands sort before "Em dia". The pairs
        // compare by place and then by arrival index, which keeps arrival order on ties. ["Mais de
        // 180 dias", "X", "Em dia"] becomes X, "Em dia", "Mais de 180 dias".
        order.append({ageingOrder().indexOf(readText(arrived[i], "band")), i});
    }
    std::sort(order.begin(), order.end());
    QList<Json> bands;
    for (const auto& entry : order) {
        bands.append(arrived[entry.second]);
    }
    // When the checked sum comes back empty, every band's share is 0. Loans of 3 and 1 give shares
    // 0.75 and 0.25.
    std::optional<qint64> total = 0;
    for (const Json& band : bands) {
        total = checkedAdd(total, wholeCount(member(band, "loans")));
    }
    QList<AgeingBand> result;
    result.reserve(bands.size());
    for (const Json& band : bands) {
        const qint64 loans = wholeCount(member(band, "loans"));
        result.append({.band = readText(band, "band"),
                       .outstanding = Money(readCents(band, "outstandingCents")),
                       .share = !total || *total == 0 ? 0.0 : double(loans) / double(*total),
                       .loans = loans});
    }
    return result;
}

QList<RecentEntry> DashboardMetrics::entries(std::string_view key, bool money) const {
    QList<RecentEntry> result;
    for (const Json& entry : objectsOf(member(m_data, key))) {
        if (money) {
            // A missing or null client shows "Cliente"; the amount comes from cents through Money.
            result.append({textOr(entry, "client", QStringLiteral("Cliente")),
                           Money(readCents(entry, "amountCents")).toString(), entryDate(entry)});
        } else {
            // The detail keeps the raw action code; activityLabel is a separate step.
            result.append({textOr(entry, "actor", QStringLiteral("Utilizador")),
                           textOr(entry, "action", QString()), entryDate(entry)});
        }
    }
    return result;
}

QList<DistributionEntry> DashboardMetrics::distribution(std::string_view key) const {
    QList<DistributionEntry> result;
    for (const Json& item : objectsOf(member(m_data, key))) {
        const qint64 count = wholeCount(member(item, "count"));
        // Zero, negative and unreadable counts are dropped, so the donut never receives an empty
        // slice.
        if (count > 0) {
            result.append({distributionLabel(readText(item, "label")), count});
        }
    }
    // std::sort is not stable, so entries with equal counts may come out in any order.
    std::sort(result.begin(), result.end(),
              [](const auto& a, const auto& b) { return a.count > b.count; });
    return result;
}

QString distributionLabel(const QString& code) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("male"), QStringLiteral("Masculino")},
        {QStringLiteral("female"), QStringLiteral("Feminino")},
        {QStringLiteral("other"), QStringLiteral("Outro")},
        {QStringLiteral("not_informed"), QStringLiteral("Não informado")},
        {QStringLiteral("active"), QStringLiteral("Vigentes")},
        {QStringLiteral("settled"), QStringLiteral("Liquidados")},
        {QStringLiteral("written_off"), QStringLiteral("Abatidos")},
        {QString(), QStringLiteral("Não informado")},
    };
    // An empty code reads "Não informado"; any other unknown code is shown as it stands.
    return labels.value(code, code);
}

QList<qint64> trendSeries(const QList<Json>& points, std::string_view key) {
    QList<qint64> series;
    series.reserve(points.size());
    for (const Json& point : points) {
        // A missing member reads 0, so the series stays aligned index for index with the points
        // and their labels.
        series.append(wholeCount(member(point, key)));
    }
    return series;
}

QStringList trendLabels(const QList<Json>& points) {
    const qsizetype n = points.size();
    // With 12 points the labels take indices 0, 3, 6, 8 and 11; with 3 points they take 0, 1 and
    // 2; no points give no labels.
    const qsizetype k = std::min<qsizetype>(n, 5);
    QStringList labels;
    for (qsizetype i = 0; i < k; ++i) {
        // Halves round away from zero; every term is positive.
        const qsizetype j =
            k == 1 ? 0 : qsizetype(std::floor(double(i * (n - 1)) / double(k - 1) + 0.5));
        labels.append(trendLabel(points[j]));
    }
    return labels;
}

QList<double> interleaveSeries(const QList<double>& first, const QList<double>& second) {
    // First {1, 2, 3} and second {4} give {1, 4, 2, 0, 3, 0}.
    const qsizetype n = std::max(first.size(), second.size());
    QList<double> values;
    values.reserve(2 * n);
    for (qsizetype i = 0; i < n; ++i) {
        values.append(i < first.size() ? first[i] : 0.0);
        values.append(i < second.size() ? second[i] : 0.0);
    }
    return values;
}

QString dashboardGreeting(const QDateTime& now, const QString& name) {
    return dashboardGreetingWords(now, name) + QStringLiteral(" \U0001F44B");
}

QString dashboardGreetingWords(const QDateTime& now, const QString& name) {
    // Hours 0–11 give "Bom dia", 12–18 "Boa tarde" and 19–23 "Boa noite". The hour is taken as
    // `now` carries it, with no conversion to local time.
    const int hour = now.time().hour();
    QString text = hour < 12   ? QStringLiteral("Bom dia")
                   : hour < 19 ? QStringLiteral("Boa tarde")
                               : QStringLiteral("Boa noite");
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty()) {
        static const QRegularExpression blank(QStringLiteral("\\s"));
        // "  Ana Maria " is trimmed to "Ana Maria" and its first whitespace-separated field is
        // "Ana"; a blank name adds no comma.
        text += QStringLiteral(", ") + trimmed.section(blank, 0, 0);
    }
    return text;
}

QString activityLabel(const QString& code) {
    if (code.isEmpty()) {
        return QStringLiteral("Actividade");
    }
    // Only the first dot splits, so "a.b.c" has entity "a" and action "b.c".
    const qsizetype dot = code.indexOf(QLatin1Char('.'));
    const QString entity = dot < 0 ? code : code.left(dot);
    const QString action = dot < 0 ? QString() : code.mid(dot + 1);

    static const QHash<QString, QString> entities{
        {QStringLiteral("organization-settings"), QStringLiteral("Definições")},
        {QStringLiteral("settings"), QStringLiteral("Definições")},
        {QStringLiteral("clients"), QStringLiteral("Cliente")},
        {QStringLiteral("client"), QStringLiteral("Cliente")},
        {QStringLiteral("businesses"), QStringLiteral("Empresa")},
        {QStringLiteral("loans"), QStringLiteral("Crédito")},
        {QStringLiteral("loan"), QStringLiteral("Crédito")},
        {QStringLiteral("requests"), QStringLiteral("Pedido de crédito")},
        {QStringLiteral("loan-requests"), QStringLiteral("Pedido de crédito")},
        {QStringLiteral("payments"), QStringLiteral("Pagamento")},
        {QStringLiteral("payment"), QStringLiteral("Pagamento")},
        {QStringLiteral("users"), QStringLiteral("Utilizador")},
        {QStringLiteral("members"), QStringLiteral("Utilizador")},
        {QStringLiteral("products"), QStringLiteral("Produto")},
        {QStringLiteral("accounts"), QStringLiteral("Conta")},
        {QStringLiteral("payment-accounts"), QStringLiteral("Conta")},
    };
    static const QHash<QString, QString> actions{
        {QStringLiteral("create"), QStringLiteral("criado")},
        {QStringLiteral("created"), QStringLiteral("criado")},
        {QStringLiteral("insert"), QStringLiteral("criado")},
        {QStringLiteral("update"), QStringLiteral("actualizado")},
        {QStringLiteral("updated"), QStringLiteral("actualizado")},
        {QStringLiteral("batch-update"), QStringLiteral("actualizadas em lote")},
        {QStringLiteral("delete"), QStringLiteral("removido")},
        {QStringLiteral("deleted"), QStringLiteral("removido")},
        {QStringLiteral("remove"), QStringLiteral("removido")},
        {QStringLiteral("archive"), QStringLiteral("arquivado")},
        {QStringLiteral("archived"), QStringLiteral("arquivado")},
        {QStringLiteral("approve"), QStringLiteral("aprovado")},
        {QStringLiteral("approved"), QStringLiteral("aprovado")},
        {QStringLiteral("reject"), QStringLiteral("recusado")},
        {QStringLiteral("rejected"), QStringLiteral("recusado")},
        {QStringLiteral("disburse"), QStringLiteral("desembolsado")},
        {QStringLiteral("disbursed"), QStringLiteral("desembolsado")},
        {QStringLiteral("login"), QStringLiteral("sessão iniciada")},
    };

    QString entityLabel = entities.value(entity);
    if (entityLabel.isEmpty()) {
        // A code such as ".x" has an empty entity and reads "Registo". An unknown entity such as
        // "audit-logs" becomes "Audit logs".
        if (entity.isEmpty()) {
            entityLabel = QStringLiteral("Registo");
        } else {
            entityLabel = entity.left(1).toUpper() +
                          QString(entity.mid(1)).replace(QLatin1Char('-'), QLatin1Char(' '));
        }
    }
    QString actionLabel = actions.value(action);
    if (actionLabel.isEmpty()) {
        // An unknown action is shown as it stands, with dashes turned to spaces: "reset-password"
        // becomes "reset password".
        actionLabel = action;
        actionLabel.replace(QLatin1Char('-'), QLatin1Char(' '));
    }
    // A code with no dot, such as "clients", gives the entity label alone: "Cliente".
    return actionLabel.isEmpty() ? entityLabel : entityLabel + QLatin1Char(' ') + actionLabel;
}
