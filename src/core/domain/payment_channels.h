#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The payment channels a payment may name ("cash", "bank_transfer", "mpesa", "emola", "mkesh",
// "bim", "bci") with the label every list, detail and form shows them under, in the order the
// payment forms offer them. One table, so a channel reads the same wherever it appears.
const QList<std::pair<QString, QString>>& paymentChannels();

// The channel keys alone, in the same order.
const QStringList& paymentMethods();

// The label of a channel key; any other code unchanged.
QString paymentChannelLabel(const QString& key);
