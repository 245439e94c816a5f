#pragma once

#include "theme/app_theme.h"
#include "data/api/cached_reads.h"
#include "core/domain/clock.h"

#include <QDateTime>

// What the screen benchmarks set once for the process: the light theme, no cached reads, and the
// clock pinned to `now`, so their rows and periods are the same in every run.
inline void prepareScreenBench(const QDateTime& now) {
    static bool done = false;
    if (!done) {
        applyAppTheme(appTheme(Brightness::Light));
        setHasCachedReads(false);
        Clock::pin(now);
        done = true;
    }
}
