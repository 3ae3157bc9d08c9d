#pragma once

#include "platform/backend/http_client.h"
#include "platform/core/result.h"

#include <memory>
#include <optional>
#include <string>

namespace Framekit::Loaders {

/// A download already started: IsDone turns true on the main thread when the reply (or its error) is in.
class WebDownload {
public:
    /// Starts a GET through `client`; the client must outlive the download.
    static std::shared_ptr<WebDownload> Start(Platform::Backend::HttpClient& client, std::string url);

    const std::string& Url() const { return url; }
    bool IsDone() const { return result.has_value(); }
    /// The body, or what failed; only once IsDone.
    const Platform::Result<std::string>& Outcome() const { return *result; }

private:
    std::string url;
    std::optional<Platform::Result<std::string>> result;
};

/// Something that waits for a started download and hands it over when it is done.
class ILoader {
public:
    virtual ~ILoader() = default;
    virtual void Load(std::shared_ptr<WebDownload> www,
                      std::function<void(std::shared_ptr<WebDownload>)> onReady) = 0;
};

} // namespace Framekit::Loaders
