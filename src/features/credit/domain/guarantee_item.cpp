/*
 * Turns the guarantee rows an analyst types into submitted items, and into the two texts an
 * analysis sends: a summary with one line per item and a JSON array text. GuaranteeDraft::item
 * trims the texts and reads the value with formAmountCents. The two error checks judge a row's
 * texts before that conversion. guaranteeItemsOf, guaranteesSummary and guaranteeItemsText then
 * work on the items in row order.
 */
#include "features/credit/domain/guarantee_item.h"

#include "features/credit/domain/credit_numbers.h"

const QStringList& guaranteeTypes() {
    static const QStringList types{
        QStringLiteral("Imóvel"),
        QStringLiteral("Viatura"),
        QStringLiteral("Conta bancária / depósito"),
        QStringLiteral("Equipamento ou maquinaria"),
        QStringLiteral("Salário domiciliado"),
        QStringLiteral("Aval pessoal (fiador)"),
        QStringLiteral("Mercadoria / stock"),
        QStringLiteral("Outro"),
    };
    return types;
}

Json GuaranteeItem::toJson() const {
    // valueCents is written as a JSON number, not as text. The optional keys are left out rather
    // than sent empty.
    Json json{{"type", ss(type)}, {"description", ss(description)}, {"valueCents", valueCents}};
    if (!owner.isEmpty()) {
        json["owner"] = ss(owner);
    }
    if (!registration.isEmpty()) {
        json["registration"] = ss(registration);
    }
    return json;
}

QString GuaranteeItem::summary() const {
    // Type and description always open the line, even when either is empty.
    QStringList parts{type + QStringLiteral(": ") + description};
    if (!registration.isEmpty()) {
        parts << registration;
    }
    if (!owner.isEmpty()) {
        parts << QStringLiteral("de ") + owner;
    }
    return parts.join(QStringLiteral(" · "));
}

GuaranteeItem GuaranteeDraft::item() const {
    return GuaranteeItem{.type = type,
                         .description = description.trimmed(),
                         .owner = owner.trimmed(),
                         .registration = registration.trimmed(),
                         .valueCents = formAmountCents(value).value_or(0)};
}

std::optional<QString> guaranteeDescriptionError(const QString& description) {
    // Characters as a person counts them, not UTF-16 units.
    if (description.trimmed().toUcs4().size() < 2) {
        return QStringLiteral("Descreva a garantia.");
    }
    return std::nullopt;
}

std::optional<QString> guaranteeValueError(const QString& value) {
    // Judged by the money reader, as it is sent: "-5", "abc" and "0,004" are no value.
    if (formAmountCents(value).value_or(0) < 1) {
        return QStringLiteral("Indique o valor.");
    }
    return std::nullopt;
}

QList<GuaranteeItem> guaranteeItemsOf(const QList<GuaranteeDraft>& drafts) {
    QList<GuaranteeItem> items;
    items.reserve(drafts.size());
    for (const GuaranteeDraft& draft : drafts) {
        items.append(draft.item());
    }
    return items;
}

QString guaranteesSummary(const QList<GuaranteeItem>& items) {
    QStringList lines;
    for (const GuaranteeItem& item : items) {
        lines << item.summary();
    }
    return lines.join(QLatin1Char('\n'));
}

QString guaranteeItemsText(const QList<GuaranteeItem>& items) {
    Json list = Json::array();
    for (const GuaranteeItem& item : items) {
        list.push_back(item.toJson());
    }
    // Serialized with dumpJson and read back as UTF-8. An empty list gives the text of an empty
    // JSON array.
    return QString::fromUtf8(dumpJson(list));
}
