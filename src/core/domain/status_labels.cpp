/*
 * Maps status codes to display labels in Portuguese or English, chosen by a process-wide locale
 * string that statusLabel reads on each call. The Portuguese table lists every known code. The
 * English table only overrides codes whose English label is not simply the code with blanks and a
 * leading capital.
 */
#include "core/domain/status_labels.h"

#include <QHash>

namespace {

const QHash<QString, QString>& portugueseStatuses() {
    // Filled once, on the first call, by converting each UTF-8 pair into QStrings.
    static const QHash<QString, QString> table = [] {
        const std::pair<const char*, const char*> entries[] = {
            {"active", "Activo"},
            {"inactive", "Inactivo"},
            {"draft", "Rascunho"},
            {"pending", "Pendente"},
            {"verified", "Verificado"},
            {"rejected", "Rejeitado"},
            {"expired", "Expirado"},
            {"accepted", "Aceite"},
            {"applied", "Aplicado"},
            {"settled", "Liquidado"},
            {"written_off", "Abatido ao activo"},
            {"restructured", "Reestruturado"},
            {"suspended", "Suspenso"},
            {"closed", "Encerrado"},
            {"available", "Disponível"},
            {"refunded", "Reembolsado"},
            {"restoring", "Em reposição"},
            {"revoked", "Revogado"},
            {"blocked", "Bloqueado"},
            {"resolved", "Resolvido"},
            {"open", "Aberto"},
            {"in_progress", "Em curso"},
            {"in_review", "Em revisão"},
            {"done", "Concluído"},
            {"cancelled", "Cancelado"},
            {"approved", "Aprovado"},
            {"investigating", "Em investigação"},
            {"cleared", "Esclarecido"},
            {"reported", "Reportado"},
            {"dismissed", "Arquivado"},
            {"kept", "Cumprido"},
            {"broken", "Incumprido"},
            {"pledged", "Empenhado"},
            {"released", "Libertado"},
            {"enforced", "Executado"},
            {"unmatched", "Por conciliar"},
            {"review", "Em revisão"},
            {"matched", "Conciliado"},
            {"ambiguous", "Ambíguo"},
            {"confirmed", "Confirmado"},
            {"reversed", "Estornado"},
            {"overdue", "Em atraso"},
            {"paid", "Pago"},
            {"partial", "Parcial"},
            {"documentation", "Documentação"},
            {"analysis", "Análise"},
            {"committee", "Comité"},
            {"disbursed", "Desembolsado"},
            {"monthly", "Mensal"},
            {"weekly", "Semanal"},
            {"biweekly", "Quinzenal"},
            {"daily", "Diário"},
            {"annual", "Anual"},
        };
        QHash<QString, QString> map;
        for (const auto& [key, label] : entries) {
            map.insert(QString::fromUtf8(key), QString::fromUtf8(label));
        }
        return map;
    }();
    return table;
}

const QHash<QString, QString>& englishStatuses() {
    static const QHash<QString, QString> table = {
        {QStringLiteral("written_off"), QStringLiteral("Written off")},
        {QStringLiteral("in_progress"), QStringLiteral("In progress")},
        {QStringLiteral("in_review"), QStringLiteral("In review")},
        {QStringLiteral("review"), QStringLiteral("In review")},
    };
    return table;
}

} // namespace

QString& statusLabelLocale() {
    // A function-local static, so the locale exists before any caller writes it, and it starts as
    // "pt".
    static QString locale = QStringLiteral("pt");
    return locale;
}

QString statusLabel(const QString& status) {
    const QString text = status.trimmed();
    if (text.isEmpty() || text == QLatin1String("null")) {
        return QStringLiteral("—");
    }
    // Lookups use lower case, so "ACTIVE" finds "Activo", but an unknown status comes back in its
    // trimmed original case.
    const QString key = text.toLower();
    // Any locale not starting with "en", such as "pt" or "fr", takes the Portuguese table.
    if (!statusLabelLocale().startsWith(QLatin1String("en"))) {
        return portugueseStatuses().value(key, text);
    }
    if (const auto it = englishStatuses().constFind(key); it != englishStatuses().constEnd()) {
        return *it;
    }
    // In English, a code missing from both tables is shown as it came rather than spelt from the
    // key.
    if (!portugueseStatuses().contains(key)) {
        return text;
    }
    // Known codes are spelt from the key itself, so "partial" becomes "Partial". The key is
    // non-empty here, so indexing its first character is in range.
    QString label = key;
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    label[0] = label.at(0).toUpper();
    return label;
}

QString statusLabel(const Json& status) {
    // Converts the value with textForm and applies the same rules to the resulting text.
    return statusLabel(textForm(status));
}
