#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Oozeway::Backend {

/// One file of the web root as the server sends it.
struct WebFile {
    int status = 200; ///< 200, or 304 when the client's copy is current
    std::string body;
    std::string contentType;
    std::string etag;
    std::string cacheControl;
};

/// The browser game's files (build/web) served at "/": "/" is index.html, every other path names a file
/// below the root. Paths that climb out of the root (a ".." segment, a link pointing outside), hidden
/// names, folders and missing files give none, so the caller answers 404. The files' names do not change
/// between builds, so every answer must be revalidated ("no-cache") and carries an ETag of the file's size
/// and time, against which a browser's If-None-Match gets 304 without the body. Any thread.
class WebRoot {
public:
    explicit WebRoot(std::filesystem::path root);

    /// The file for a request path (already percent-decoded), or none.
    std::optional<WebFile> Serve(const std::string& path, const std::string& ifNoneMatch) const;

    /// The content type of a file name, by its extension ("application/wasm" for .wasm).
    static std::string ContentType(const std::filesystem::path& file);

private:
    std::filesystem::path root; ///< canonical
};

} // namespace Oozeway::Backend
