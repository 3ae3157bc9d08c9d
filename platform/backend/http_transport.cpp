/*
 * Cuts an absolute address into the origin that selects a connection and the path to request; the
 * scheme must be lowercase http or https.
 */
#include "platform/backend/http_transport.h"

namespace Platform::Backend {

bool SplitUrl(const std::string& url, std::string& origin, std::string& path) {
    auto scheme = url.find("://");
    if (scheme == std::string::npos) {
        return false;
    }
    auto name = url.substr(0, scheme);
    if (name != "http" && name != "https") {
        return false;
    }
    auto slash = url.find_first_of("/?#", scheme + 3);
    origin = url.substr(0, slash);
    if (origin.size() <= scheme + 3) {
        return false;
    }
    // The path must begin with a slash and carry no fragment: "?x=1#top" after the host becomes
    // "/?x=1".
    path = slash == std::string::npos ? "/" : url.substr(slash);
    if (path.front() != '/') {
        path.insert(path.begin(), '/');
    }
    auto fragment = path.find('#');
    if (fragment != std::string::npos) {
        path.erase(fragment);
    }
    return true;
}

} // namespace Platform::Backend
