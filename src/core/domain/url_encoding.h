#pragma once

#include <QString>

// The one encoder of values that go into request paths. Both forms write the text as UTF-8 and
// keep only A-Z, a-z, 0-9, "-", ".", "_" and "~"; every other byte becomes "%XX" (upper-case
// hexadecimal), so no value can add a segment, a query member or a fragment of its own.

// A value after "=" in a query: a blank becomes "+" (form encoding), a "+" becomes "%2B".
QString encodeQueryComponent(const QString& text);

// A value between two "/" of a path: a blank becomes "%20" ("+" would stay a plus there). A value
// that is empty, "." or ".." has no form that stays one segment ("%2E" is decoded back to "."
// before a request goes out): the transport refuses such a path (`validateApiPath`).
QString encodePathSegment(const QString& text);
