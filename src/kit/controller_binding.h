#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// Ties change-notifying controllers to a screen: the screen rebuilds on every change while it is
// mounted, and its disposal stops listening and disposes the controllers, in binding order.
// Bound controllers belong to the binding.
class ControllerBinding {
public:
    ControllerBinding(QWidget* screen, std::function<void()> rebuild);
    ~ControllerBinding();
    ControllerBinding(const ControllerBinding&) = delete;
    ControllerBinding& operator=(const ControllerBinding&) = delete;

    // Takes the controller, listens to its changed() and returns it.
    template <typename C> C* bindController(std::unique_ptr<C> controller) {
        C* raw = controller.get();
        m_connections.push_back(
            QObject::connect(raw, &C::changed, raw, [this] { onControllerChanged(); }));
        m_controllers.emplace_back(controller.release(), [](QObject* c) { delete c; });
        return raw;
    }

    // Listens to a controller that belongs to someone else (a screen over a shell's controller):
    // disposal stops listening and leaves the controller alone.
    template <typename C> C* listenTo(C& controller) {
        m_listened.push_back(QObject::connect(&controller, &C::changed, &controller,
                                              [this] { onControllerChanged(); }));
        return &controller;
    }

    // A screen taken out of view without being disposed stops rebuilding until mounted again.
    void setMounted(bool mounted) { m_mounted = mounted; }
    bool mounted() const { return m_mounted && !m_screen.isNull() && !m_disposed; }
    std::size_t boundCount() const { return m_controllers.size(); }

    // Stops listening to each controller and disposes it, in binding order. Runs once.
    void dispose();

private:
    void onControllerChanged();

    QPointer<QWidget> m_screen;
    std::function<void()> m_rebuild;
    std::vector<std::unique_ptr<QObject, void (*)(QObject*)>> m_controllers;
    std::vector<QMetaObject::Connection> m_connections;
    std::vector<QMetaObject::Connection> m_listened;
    bool m_mounted = true;
    bool m_disposed = false;
};
