#pragma once

#include "core/domain/json.h"
#include "data/api/write_request.h"

// The write that changes a member's access (name, role, active), shared by the administration's
// users and the organisation's member list.
namespace user_requests {

// PUT "/users" with the form's values, "active" as a boolean and the user's "userId".
WriteRequest userUpdate(const Json& userId, Json values);

} // namespace user_requests
