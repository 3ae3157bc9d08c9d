/*
 * Starts a GET and stores the reply in a shared object that the callback also holds, so it
 * survives a caller dropping its pointer.
 */
#include "framework/loaders/web_download.h"

namespace Framekit::Loaders {

std::shared_ptr<WebDownload> WebDownload::Start(Platform::Backend::HttpClient& client, std::string url) {
    auto download = std::make_shared<WebDownload>();
    download->url = std::move(url);
    client.Get(download->url,
               [download](Platform::Result<std::string> text) { download->result = std::move(text); });
    return download;
}

} // namespace Framekit::Loaders
