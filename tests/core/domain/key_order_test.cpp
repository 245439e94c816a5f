/*
 * Checks that orderedByKey sorts by a key taken from each item and keeps equal keys in input
 * order. It reads each item's key exactly once, and it returns an empty list for empty input.
 */
#include "core/domain/key_order.h"

#include <QString>

#include <gtest/gtest.h>

// Ordered by key, equal keys in their first order, each key read once.
TEST(KeyOrder, EqualKeysKeepTheirOrderAndEachKeyIsReadOnce) {
    const int keys[] = {3, 1, 3, 2, 1, 3};
    const char* const names[] = {"a", "b", "c", "d", "e", "f"};
    QList<std::pair<int, QString>> items;
    for (int i = 0; i < 6; ++i) {
        items.append({keys[i], QString::fromLatin1(names[i])});
    }
    int reads = 0;
    const QList<std::pair<int, QString>> sorted = orderedByKey(
        items, [&reads](const std::pair<int, QString>& item) {
            ++reads;
            return item.first;
        });
    QStringList order;
    for (const auto& item : sorted) {
        order.append(item.second);
    }
    // Key 1 gives b then e, key 2 gives d, and key 3 keeps a, c, f as they came.
    EXPECT_EQ(order, QStringList({"b", "e", "d", "a", "c", "f"}));
    EXPECT_EQ(reads, 6);
    EXPECT_TRUE(orderedByKey(QList<int>(), [](int v) { return v; }).isEmpty());
}
