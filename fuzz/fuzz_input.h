#pragma once

// Shared by the fuzz targets: the fuzzer's bytes in the forms the parsers take, and the one way a
// target reports a broken invariant (an abort, which libFuzzer records as a crash with its input).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

inline QByteArray fuzzBytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QString fuzzText(const std::uint8_t* data, std::size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The bytes before the first line end and those after it: two inputs from one, such as a
// Content-Type and a body.
inline std::pair<QByteArray, QByteArray> splitFirstLine(const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf('\n');
    if (end < 0) {
        return {bytes, QByteArray()};
    }
    return {bytes.left(end), bytes.mid(end + 1)};
}

[[noreturn]] inline void fuzzFail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fuzzFail(#condition);                                                                  \
        }                                                                                          \
    } while (false)
