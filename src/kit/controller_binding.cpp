/*
 * Runs the binding's lifetime: changes call the rebuild callback only while the screen is mounted,
 * and teardown, whether explicit or from the destructor, runs only once.
 */
#include "kit/controller_binding.h"

ControllerBinding::ControllerBinding(QWidget* screen, std::function<void()> rebuild)
    : m_screen(screen), m_rebuild(std::move(rebuild)) {}

ControllerBinding::~ControllerBinding() {
    dispose();
}

void ControllerBinding::onControllerChanged() {
    if (mounted() && m_rebuild) {
        m_rebuild();
    }
}

void ControllerBinding::dispose() {
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    for (const QMetaObject::Connection& connection : m_listened) {
        QObject::disconnect(connection);
    }
    m_listened.clear();
    // A controller and its connection share one index, so both vectors are walked together; reset
    // runs the deleter, which destroys the controller.
    for (std::size_t i = 0; i < m_controllers.size(); ++i) {
        QObject::disconnect(m_connections[i]);
        m_controllers[i].reset();
    }
    m_controllers.clear();
    m_connections.clear();
}
