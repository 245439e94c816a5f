#pragma once

#include "core/domain/json.h"

#include <QList>

// The replies a list read must refuse: a text, null, an object without the list, an object whose
// "data" is no list, and a list of scalars.
inline QList<Json> repliesThatAreNoList() {
    return {Json("abc"), Json(), Json{{"message", "ok"}}, Json{{"data", "x"}},
            Json::array({1, 2, 3})};
}

// The replies a list read takes: the list itself, and an object holding it under "data".
inline QList<Json> repliesHoldingTheList(const Json& records) {
    return {records, Json{{"data", records}}};
}
