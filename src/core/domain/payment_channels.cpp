/*
 * Keeps the payment channels in one static list of key and label pairs, built on first use.
 * paymentMethods and paymentChannelLabel each derive their key list or lookup hash from that list
 * once, so keys, order and labels always agree with it.
 */
#include "core/domain/payment_channels.h"

#include <QHash>

const QList<std::pair<QString, QString>>& paymentChannels() {
    static const QList<std::pair<QString, QString>> channels{
        {QStringLiteral("cash"), QStringLiteral("Caixa")},
        {QStringLiteral("bank_transfer"), QStringLiteral("Transferência bancária")},
        {QStringLiteral("mpesa"), QStringLiteral("M-Pesa")},
        {QStringLiteral("emola"), QStringLiteral("e-Mola")},
        {QStringLiteral("mkesh"), QStringLiteral("mKesh")},
        {QStringLiteral("bim"), QStringLiteral("Millennium BIM")},
        {QStringLiteral("bci"), QStringLiteral("BCI")},
    };
    return channels;
}

const QStringList& paymentMethods() {
    static const QStringList keys = [] {
        QStringList list;
        for (const auto& [key, label] : paymentChannels()) {
            list.append(key);
        }
        return list;
    }();
    return keys;
}

QString paymentChannelLabel(const QString& key) {
    static const QHash<QString, QString> labels = [] {
        QHash<QString, QString> byKey;
        for (const auto& [channel, label] : paymentChannels()) {
            byKey.insert(channel, label);
        }
        return byKey;
    }();
    // An unknown key, the empty one included, comes back unchanged as its own label.
    return labels.value(key, key);
}
