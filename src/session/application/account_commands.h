#pragma once

#include "data/api/repository.h"

// The signed-in user's own profile. The caller verifies the session afterwards, so that the
// workspace shows the new name.
class AccountCommands {
public:
    explicit AccountCommands(Repository& repository) : m_repository(&repository) {}

    // Writes the given members to "/me" and gives the back end's reply.
    QCoro::Task<Json> updateProfile(Json fields);

private:
    Repository* m_repository;
};
