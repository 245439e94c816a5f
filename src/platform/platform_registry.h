#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QMainWindow;

// The names under which the host registers its native services, and their registration order.
struct PlatformServiceNames {
    static constexpr const char* deepLinks = "DeepLinksPlugin";
    static constexpr const char* fileDialogs = "FileDialogsPlugin";
    static constexpr const char* secureStorage = "SecureStoragePlugin";
    static constexpr const char* preferences = "PreferencesPlugin";
    static constexpr const char* urlOpener = "UrlOpenerPlugin";

    static QStringList inOrder() {
        return {QString::fromLatin1(deepLinks), QString::fromLatin1(fileDialogs),
                QString::fromLatin1(secureStorage), QString::fromLatin1(preferences),
                QString::fromLatin1(urlOpener)};
    }
};

// The host program's hand-over to the application library: the window it opened and the native
// services it created, by name. Header-only on purpose: the host compiles it without linking the
// library. The registry shares ownership of the services with whoever installs them, so they
// live as long as their last user.
class PlatformRegistry {
public:
    void setWindow(QMainWindow* window) { m_window = window; }
    QMainWindow* window() const { return m_window; }

    // Services are listed in the order they were first registered; names are fixed strings.
    void registerService(const QString& name, std::shared_ptr<QObject> service) {
        if (!m_services.contains(name)) {
            m_order.append(name);
        }
        m_services.insert(name, std::move(service));
    }

    QObject* service(const QString& name) const { return m_services.value(name).get(); }

    // The service as the interface it implements; null when it is missing or of another kind.
    // The services come from the native library that both sides link, so the cast holds across.
    template <typename T> std::shared_ptr<T> service(const QString& name) const {
        return std::dynamic_pointer_cast<T>(m_services.value(name));
    }

    QStringList serviceNames() const { return m_order; }

private:
    QMainWindow* m_window = nullptr;
    QHash<QString, std::shared_ptr<QObject>> m_services;
    QStringList m_order;
};
