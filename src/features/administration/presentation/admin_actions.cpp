#include "features/administration/presentation/admin_actions.h"

#include "features/administration/application/admin_records_controller.h"

AdminActions::AdminActions(QWidget* screen, ScreenHost& host, AdminRecordsController& controller,
                           std::function<QString()> kind, std::function<QCoro::Task<>()> reload)
    : QObject(screen), m_screen(screen), m_host(host), m_controller(&controller),
      m_kind(std::move(kind)), m_reload(std::move(reload)) {}

QCoro::Task<> AdminActions::create() {
    co_return;
}

QCoro::Task<> AdminActions::rowAction(Json) {
    co_return;
}

QCoro::Task<> AdminActions::removeUser(Json) {
    co_return;
}

QCoro::Task<> AdminActions::importBackup() {
    co_return;
}

QCoro::Task<> AdminActions::downloadBackup(Json) {
    co_return;
}

QCoro::Task<> AdminActions::verifyBackup(Json) {
    co_return;
}

QCoro::Task<> AdminActions::deleteBackup(Json) {
    co_return;
}
