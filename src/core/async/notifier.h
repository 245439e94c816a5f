#pragma once

#include <QObject>

#include <utility>

// A change notifier: listeners connect to `changed()`; `notify()` tells them all synchronously.
class Notifier : public QObject {
    Q_OBJECT
public:
    explicit Notifier(QObject* parent = nullptr) : QObject(parent) {}

    void notify() { emit changed(); }

signals:
    void changed();
};

// Holds one value and notifies when a different value is stored. Values compare with ==, so a
// notifier of shared pointers notifies on every new record (identity), one of texts by content.
template <typename T> class ValueNotifier : public Notifier {
public:
    explicit ValueNotifier(T initial = T{}, QObject* parent = nullptr)
        : Notifier(parent), m_value(std::move(initial)) {}

    const T& value() const { return m_value; }

    void setValue(T next) {
        if (m_value == next) {
            return;
        }
        m_value = std::move(next);
        notify();
    }

private:
    T m_value;
};
