/*
 * Wraps one row of "/risk/clients" and turns its fields into display texts. The constructor checks
 * the row's shape and copies the reasons as text; every other accessor reads the stored Json each
 * time it is called. Numeric fields are read leniently, so missing or unreadable values show as
 * zero or a dash. Free functions build the class filter chips and their counts and pick a class
 * colour from the active theme tokens.
 */
#include "features/risk/domain/client_risk.h"

#include "theme/app_theme.h"
#include "core/domain/failures.h"
#include "core/domain/money.h"

namespace {

// Shown when a name, score or reasons list is absent.
const QString kDash = QStringLiteral("—");

// A number of the history row: its text read as a decimal, not a number counting 0, rounded
// half away from zero.
qint64 lenient(const Json& row, std::string_view key) {
    // A null value counts as "0" and unreadable text as 0, e.g. "12.6" gives 13 and "abc" gives 0.
    const Json& value = member(row, key);
    const QString text = value.is_null() ? QStringLiteral("0") : textForm(value).trimmed();
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? roundedWhole(number).value_or(0) : 0;
}

} // namespace

ClientRisk::ClientRisk(Json row) : m_row(std::move(row)) {
    if (!m_row.is_object()) {
        throw FormatError(QStringLiteral("Resposta inválida do servidor."));
    }
    const Json& reasons = member(m_row, "reasons");
    // A missing or null "reasons" is accepted and leaves the list empty; any other non-list value
    // throws.
    if (!reasons.is_null() && !reasons.is_array()) {
        throw FormatError(QStringLiteral("Resposta inválida do servidor."));
    }
    if (reasons.is_array()) {
        for (const Json& reason : reasons) {
            // Each reason goes through textForm, so non-text entries still become strings.
            m_reasons.append(textForm(reason));
        }
    }
}

QString ClientRisk::clientId() const {
    // Unlike name, a missing id gets no dash fallback.
    return textForm(member(m_row, "clientId"));
}

QString ClientRisk::name() const {
    const Json& value = member(m_row, "name");
    return value.is_null() ? kDash : textForm(value);
}

QString ClientRisk::code() const {
    return textForm(member(m_row, "code"));
}

QString ClientRisk::riskClass() const {
    const Json& value = member(m_row, "riskClass");
    // Only a null value falls back to "none"; any other text is returned unchanged, even one
    // classLabel does not know.
    return value.is_null() ? QStringLiteral("none") : textForm(value);
}

// Unlike the lenient counts, a null score is none, which scoreText shows as a dash, while
// unreadable text gives 0.
std::optional<qint64> ClientRisk::score() const {
    const Json& value = member(m_row, "score");
    if (value.is_null()) {
        return std::nullopt;
    }
    bool ok = false;
    const double number = textForm(value).trimmed().toDouble(&ok);
    return ok ? roundedWhole(number).value_or(0) : 0;
}

bool ClientRisk::matches(const QString& query) const {
    // The query is matched as a case-insensitive substring of the name or the code.
    const QString q = query.trimmed().toLower();
    return q.isEmpty() || name().toLower().contains(q) || code().toLower().contains(q);
}

QString ClientRisk::classLabel() const {
    // A row's own "label" wins; otherwise the four known classes have fixed labels, and any other
    // class, "none" included, reads "Sem histórico".
    const Json& label = member(m_row, "label");
    if (!label.is_null()) {
        return textForm(label);
    }
    const QString c = riskClass();
    if (c == QLatin1String("good")) {
        return QStringLiteral("Bom pagador");
    }
    if (c == QLatin1String("watch")) {
        return QStringLiteral("Atenção");
    }
    if (c == QLatin1String("bad")) {
        return QStringLiteral("Mau pagador");
    }
    if (c == QLatin1String("blocked")) {
        return QStringLiteral("Bloqueado");
    }
    return QStringLiteral("Sem histórico");
}

QString ClientRisk::scoreText() const {
    const std::optional<qint64> s = score();
    // A score of 73 reads "73/100".
    return s ? QStringLiteral("%1/100").arg(*s) : kDash;
}

QString ClientRisk::loansText() const {
    // Five loans of which three settled read "5 · 3 liquidados"; missing counts read as 0.
    return QStringLiteral("%1 · %2 liquidados")
        .arg(lenient(m_row, "loans"))
        .arg(lenient(m_row, "settledLoans"));
}

QString ClientRisk::worstDelayText() const {
    const qint64 days = lenient(m_row, "maxDaysLate");
    // A worst delay of 0, missing or unreadable, reads "Sem atrasos".
    return days != 0 ? QStringLiteral("%1 dias").arg(days) : QStringLiteral("Sem atrasos");
}

QString ClientRisk::overdueNowText() const {
    const qint64 days = lenient(m_row, "currentDaysOverdue");
    if (days == 0) {
        return QStringLiteral("Em dia");
    }
    // Twelve days with 150000 cents overdue reads "12 dias · " followed by Money's text for those
    // cents; the amount is shown only when the days are not zero.
    return QStringLiteral("%1 dias · ").arg(days) +
           Money(lenient(m_row, "currentOverdueCents")).toString();
}

QString ClientRisk::reasonsText() const {
    return m_reasons.isEmpty() ? kDash : m_reasons.join(QStringLiteral(" · "));
}

const QList<RiskClassChip>& riskClassChips() {
    // Built once on first call; "all" comes first, followed by the four classes.
    static const QList<RiskClassChip> chips{
        {QStringLiteral("all"), QStringLiteral("Todos")},
        {QStringLiteral("blocked"), QStringLiteral("Bloqueados")},
        {QStringLiteral("bad"), QStringLiteral("Maus pagadores")},
        {QStringLiteral("watch"), QStringLiteral("Atenção")},
        {QStringLiteral("good"), QStringLiteral("Bons pagadores")},
    };
    return chips;
}

bool riskClassPasses(const QString& filter, const ClientRisk& row) {
    // "all" passes every row; any other key needs an exact class match, so rows of class "none"
    // are counted only under "all".
    return filter == QLatin1String("all") || filter == row.riskClass();
}

QString riskClassChipText(const RiskClassChip& chip, const QList<ClientRisk>& rows) {
    // The count is taken over the rows given, with the same test the filter uses.
    qsizetype count = 0;
    for (const ClientRisk& row : rows) {
        count += riskClassPasses(chip.key, row) ? 1 : 0;
    }
    return QStringLiteral("%1 (%2)").arg(chip.label).arg(count);
}

std::optional<QColor> clientRiskColor(const QString& riskClass) {
    // Blocked and bad share the strong danger colour; tokens are read at call time, so a theme
    // change shows on the next call.
    if (riskClass == QLatin1String("blocked") || riskClass == QLatin1String("bad")) {
        return activeTokens().status.dangerStrong;
    }
    if (riskClass == QLatin1String("watch")) {
        return activeTokens().status.warning;
    }
    if (riskClass == QLatin1String("good")) {
        return activeTokens().status.success;
    }
    return std::nullopt;
}
