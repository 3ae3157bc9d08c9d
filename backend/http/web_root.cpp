/*
 * Maps a request path to a file below one folder and reads it whole into memory. Serve checks the
 * path's text first, then the place it resolves to on disk, and only then builds the stamp that
 * decides between a 304 and the content.
 */
#include "backend/http/web_root.h"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <sstream>

namespace Oozeway::Backend {

namespace fs = std::filesystem;

WebRoot::WebRoot(fs::path given) {
    // Links are resolved here because Serve compares this path, part by part, with a resolved file
    // path.
    std::error_code error;
    root = fs::weakly_canonical(given, error);
    if (error) {
        root = given.lexically_normal();
    }
}

std::string WebRoot::ContentType(const fs::path& file) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".json", "application/json"},
        {".css", "text/css; charset=utf-8"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
    };
    // The lookup is case-sensitive and sees the last extension only: `a.PNG` and `a.js.map` both
    // fall to the default.
    auto found = types.find(file.extension().string());
    return found == types.end() ? "application/octet-stream" : found->second;
}

std::optional<WebFile> WebRoot::Serve(const std::string& path, const std::string& ifNoneMatch) const {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos ||
        path.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    fs::path relative = path == "/" ? fs::path("index.html") : fs::path(path.substr(1));
    for (const auto& part : relative) {
        auto name = part.string();
        // No climbing out, and no hidden files (editor and version-control leftovers).
        if (name.empty() || name.front() == '.') {
            return std::nullopt;
        }
    }
    std::error_code error;
    fs::path file = fs::weakly_canonical(root / relative, error);
    if (error) {
        return std::nullopt;
    }
    // A link inside the root may still point outside it.
    auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    // Comparing whole parts matters: `/srv/web2/a` differs from the root `/srv/web` at `web2`,
    // where a text prefix would match.
    if (rootEnd != root.end() || !fs::is_regular_file(file, error)) {
        return std::nullopt;
    }
    auto size = fs::file_size(file, error);
    auto written = fs::last_write_time(file, error);
    if (error) {
        return std::nullopt;
    }
    WebFile served;
    // The file clock's epoch may lie after the file's time; the stamp only has to change with it.
    served.etag =
        fmt::format("\"{0:x}-{1:x}\"", size, static_cast<std::uint64_t>(written.time_since_epoch().count()));
    served.contentType = ContentType(file);
    served.cacheControl = "no-cache";
    // Matches only the exact quoted stamp, before the file is opened; an empty header never equals
    // it.
    if (ifNoneMatch == served.etag) {
        served.status = 304;
        return served;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    served.body = text.str();
    return served;
}

} // namespace Oozeway::Backend
