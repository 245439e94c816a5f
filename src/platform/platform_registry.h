#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QMainWindow;

// The host program's hand-over to the application library: the window it opened and the native
// services it created, by name. Header-only on purpose: the host compiles it without linking the
// library.
class PlatformRegistry {
public:
    void setWindow(QMainWindow* window) { m_window = window; }
    QMainWindow* window() const { return m_window; }

    // Services are registered in the order the host creates them; names are fixed strings.
    void registerService(const QString& name, QObject* service) {
        if (!m_services.contains(name)) {
            m_order.append(name);
        }
        m_services.insert(name, service);
    }
    QObject* service(const QString& name) const { return m_services.value(name); }
    template <typename T> T* service(const QString& name) const {
        return qobject_cast<T*>(m_services.value(name).data());
    }
    QStringList serviceNames() const { return m_order; }

private:
    QMainWindow* m_window = nullptr;
    QHash<QString, QPointer<QObject>> m_services;
    QStringList m_order;
};
