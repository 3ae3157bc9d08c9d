/*
 * Turns a finished exchange into a download's result: the body of a 2xx reply, or an error with
 * the address and the failure text or HTTP status.
 */
#include "platform/backend/http_client.h"

#include <fmt/format.h>

namespace Platform::Backend {

Result<std::string> HttpClient::Outcome(const std::string& url, HttpExchange exchange) {
    if (exchange.failure != HttpExchange::Failure::None) {
        return Error{fmt::format("GET {0} failed: {1}", url, exchange.failureText)};
    }
    if (exchange.status < 200 || exchange.status >= 300) {
        return Error{fmt::format("GET {0} failed: HTTP {1}", url, exchange.status)};
    }
    return std::move(exchange.body);
}

} // namespace Platform::Backend
