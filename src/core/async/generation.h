#pragma once

// The token against stale replies: each load that may be overtaken takes a ticket, and its reply
// is applied only while that ticket is still the newest.
class Generation {
public:
    // Starts a new load: every earlier ticket goes stale.
    int next() { return ++m_value; }
    // Makes every ticket stale without starting a load (a route change, a disposal).
    void invalidate() { ++m_value; }
    bool current(int ticket) const { return ticket == m_value; }
    int value() const { return m_value; }

private:
    int m_value = 0;
};
