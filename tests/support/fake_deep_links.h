#pragma once

#include "platform/deep_links.h"

// Deep links of the tests: a start link chosen by the test, and links delivered on demand as the
// host would forward them to the running program.
class FakeDeepLinks : public DeepLinks {
public:
    explicit FakeDeepLinks(QUrl initial = {}, QObject* parent = nullptr)
        : DeepLinks(parent), m_initial(std::move(initial)) {}

    QUrl initialLink() const override { return m_initial; }
    void deliver(const QUrl& link) { emit linkReceived(link); }

private:
    QUrl m_initial;
};
