/*
 * Sends profile changes to the back end for the signed-in user.
 */
#include "session/application/account_commands.h"

QCoro::Task<Json> AccountCommands::updateProfile(Json fields) {
    return m_repository->write(QStringLiteral("PATCH"), QStringLiteral("/me"), std::move(fields));
}
