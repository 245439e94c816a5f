/*
 * Builds the PUT "/users" write, forcing "active" to a boolean and overwriting any userId already
 * in the values.
 */
#include "shell_model/application/user_requests.h"

#include "core/domain/json.h"

namespace user_requests {

WriteRequest userUpdate(const Json& userId, Json values) {
    values["active"] = boolOf(member(values, "active"));
    values["userId"] = userId;
    return {QStringLiteral("PUT"), QStringLiteral("/users"), std::move(values)};
}

} // namespace user_requests
