#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

// A listener's hold on a stream of notifications; `cancel` stops the deliveries. Dropping the
// value does not cancel: the listener's context object ends them when it is destroyed.
class AuthSubscription {
public:
    void add(QMetaObject::Connection connection) { m_connections.append(std::move(connection)); }
    void cancel() {
        for (const auto& connection : std::as_const(m_connections)) {
            QObject::disconnect(connection);
        }
        m_connections.clear();
    }
    bool isActive() const {
        for (const auto& connection : m_connections) {
            if (connection) {
                return true;
            }
        }
        return false;
    }

private:
    QList<QMetaObject::Connection> m_connections;
};
