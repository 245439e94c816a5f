#pragma once

#include <QList>

#include <algorithm>
#include <numeric>
#include <type_traits>
#include <vector>

// The items in the order of their keys, items with equal keys in the order they came: each key
// is read once, not once per comparison (a member of a record read thousands of times would
// cost more than the sort), and the items are moved, not copied.
template <class T, class KeyOf> QList<T> orderedByKey(QList<T> items, KeyOf keyOf) {
    using Key = std::decay_t<decltype(keyOf(std::declval<const T&>()))>;
    std::vector<Key> keys;
    keys.reserve(std::size_t(items.size()));
    for (const T& item : items) {
        keys.push_back(keyOf(item));
    }
    std::vector<qsizetype> order(std::size_t(items.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    // Equal keys by their first place (a plain sort: the library's stable sort needs a buffer
    // this toolchain marks deprecated).
    std::sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        return keys[a] < keys[b] || (!(keys[b] < keys[a]) && a < b);
    });
    QList<T> sorted;
    sorted.reserve(items.size());
    for (const qsizetype i : order) {
        sorted.append(std::move(items[i]));
    }
    return sorted;
}
