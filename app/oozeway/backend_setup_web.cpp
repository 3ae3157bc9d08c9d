#include "app/oozeway/backend_setup.h"
#include "platform/backend/fetch_transport.h"

namespace Oozeway::App {

Platform::Result<Data::BackendServices::Connection> DefaultService() {
    // The server that sent the page is the game service too: same origin, so the browser needs no CORS.
    return Data::BackendServices::Connection{Platform::Backend::PageOrigin(), nullptr};
}

std::filesystem::path ContentRoot() {
    // The page's package mounts the content folder there (app/oozeway/CMakeLists.txt).
    return "/content";
}

} // namespace Oozeway::App
