#pragma once

#include "platform/backend/backend_error_code.h"

#include <nlohmann/json.hpp>
#include <string>

namespace Oozeway::Backend {

using Platform::Backend::ErrorCode;

/// One answer of the service: an HTTP status and a JSON body.
struct Reply {
    int status = 200;
    nlohmann::json body = nlohmann::json::object();
    bool replayed = false; ///< the stored first answer to an idempotent request
};

/// The HTTP status that goes with an error code.
int HttpStatusFor(ErrorCode code);

/// `{"ErrorMessage":…,"HttpCode":…,"Error":…}` with the status that goes with the code.
Reply ErrorReply(ErrorCode code, std::string message);

} // namespace Oozeway::Backend
