/*
 * Counts in-flight reads and writes and notifies listeners on each change; the shared instance is
 * heap-allocated and never deleted.
 */
#include "data/api/api_activity.h"

void ApiActivity::begin(bool write) {
    ++(write ? m_writes : m_reads);
    notify();
}

void ApiActivity::end(bool write) {
    --(write ? m_writes : m_reads);
    notify();
}

ApiActivity& apiActivity() {
    static auto* activity = new ApiActivity;
    return *activity;
}
