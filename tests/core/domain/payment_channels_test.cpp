/*
 * Checks that one ordered table of key and Portuguese label pairs drives several things. It gives
 * the channel list, the method keys the forms offer, the label lookup and how a record's method
 * field displays. An unknown key such as "cheque" is shown as given.
 */
#include "core/domain/json.h"
#include "core/domain/payment_channels.h"
#include "core/domain/record_display.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(PaymentChannels, OneTableForListsDetailsAndForms) {
    const QList<std::pair<QString, QString>> expected{
        {"cash", "Caixa"},   {"bank_transfer", "Transferência bancária"},
        {"mpesa", "M-Pesa"}, {"emola", "e-Mola"},
        {"mkesh", "mKesh"},  {"bim", "Millennium BIM"},
        {"bci", "BCI"},
    };
    EXPECT_EQ(paymentChannels(), expected);
    QStringList keys;
    for (const auto& [key, label] : expected) {
        keys.append(key);
        // A record's channel reads as the forms offer it.
        EXPECT_EQ(recordDisplay("method", ss(key)), label) << key.toStdString();
        EXPECT_EQ(paymentChannelLabel(key), label);
    }
    EXPECT_EQ(paymentMethods(), keys);
    EXPECT_EQ(paymentChannelLabel("cheque"), "cheque");
    EXPECT_EQ(recordDisplay("method", "cheque"), "cheque");
}
