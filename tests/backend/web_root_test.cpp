/*
 * Checks how the service hands out files of a web root next to its API. The fixture starts a
 * backend whose root is a folder with a small page, and places a secret outside it. `Fetch` writes
 * requests over a raw connection, so odd paths reach the server exactly as spelled. The tests
 * cover types and revalidation, paths that must not be served, and the API routes.
 */
#include "backend/http/web_root.h"
#include "tests/backend/support/raw_connection.h"
#include "tests/backend/support/test_backend.h"

#include <fstream>
#include <gtest/gtest.h>

namespace Oozeway::Backend::Testing {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// `extra` is pasted between header lines, so each line in it needs its own line ending. A missing
// reply is recorded and comes back with status 0, which lets the caller's checks go on.
RawReply Fetch(const std::string& baseUrl, const std::string& target, const std::string& extra = {}) {
    RawConnection connection(baseUrl);
    EXPECT_TRUE(connection.Send("GET " + target + " HTTP/1.1\r\nHost: localhost\r\n" + extra +
                                "Connection: close\r\n\r\n"));
    auto reply = connection.ReadReply();
    EXPECT_TRUE(reply.has_value()) << target;
    return reply.value_or(RawReply{});
}

/// A built page in a folder of its own, a secret beside it (outside the root) and a link pointing at it.
class backendWebRoot : public ::testing::Test {
protected:
    // Members are built before this body runs, so the server is already started when the files
    // appear.
    backendWebRoot() {
        Write(files / "web" / "index.html", "<!doctype html>page");
        Write(files / "web" / "oozeway.js", "var Module;");
        // The explicit length is needed because the text begins with a zero byte, where a plain C
        // string would end.
        Write(files / "web" / "oozeway.wasm", std::string("\0asm", 4));
        Write(files / "web" / "oozeway.data", "packed");
        Write(files / "web" / ".hidden", "editor leftovers");
        Write(files / "web" / "sub" / "inner.txt", "inner");
        Write(files / "secret.txt", "SECRET");
        fs::create_symlink(files / "secret.txt", files / "web" / "link-out.txt");
    }

    TempDir files;
    // The lambda uses `files` while the backend is being constructed, so `files` must stay
    // declared first.
    TestBackend backend{DefaultLevels(), [this](ServerOptions& options) { options.webRoot = files / "web"; }};
};

TEST_F(backendWebRoot, ServesThePageWithItsTypesAndRevalidation) {
    struct Case {
        std::string path;
        std::string type;
        std::string body;
    };
    for (const Case& c : {Case{"/", "text/html; charset=utf-8", "<!doctype html>page"},
                          Case{"/index.html", "text/html; charset=utf-8", "<!doctype html>page"},
                          Case{"/oozeway.js", "text/javascript; charset=utf-8", "var Module;"},
                          Case{"/oozeway.wasm", "application/wasm", std::string("\0asm", 4)},
                          Case{"/oozeway.data", "application/octet-stream", "packed"},
                          Case{"/sub/inner.txt", "text/plain; charset=utf-8", "inner"}}) {
        auto reply = Fetch(backend.BaseUrl(), c.path);
        EXPECT_EQ(reply.status, 200) << c.path;
        EXPECT_EQ(reply.headers["content-type"], c.type) << c.path;
        EXPECT_EQ(reply.body, c.body) << c.path;
        EXPECT_EQ(reply.headers["cache-control"], "no-cache") << c.path;
        ASSERT_FALSE(reply.headers["etag"].empty()) << c.path;

        // Sending the tag back must give 304 with no body. The check above stops the test when
        // there is no tag to send.
        auto again = Fetch(backend.BaseUrl(), c.path, "If-None-Match: " + reply.headers["etag"] + "\r\n");
        EXPECT_EQ(again.status, 304) << c.path;
        EXPECT_TRUE(again.body.empty()) << c.path;
    }
}

TEST_F(backendWebRoot, NothingOutsideTheRootOrHiddenIsServed) {
    // The climbs come plain, percent-encoded in either letter case, and with encoded slashes or
    // backslashes. For example, `/sub/../../secret.txt` enters `sub`, returns to `web`, then
    // leaves it and would reach the secret. A link out, a hidden file, a folder and a missing file
    // must look the same: 404.
    for (const std::string path : {"/../secret.txt", "/%2e%2e/secret.txt", "/sub/../../secret.txt",
                                   "/sub/%2E%2E/%2E%2E/secret.txt", "/link-out.txt", "/.hidden", "/sub",
                                   "/sub/", "/missing.js", "/..%2fsecret.txt", "/%5c..%5csecret.txt"}) {
        auto reply = Fetch(backend.BaseUrl(), path);
        EXPECT_EQ(reply.status, 404) << path;
        EXPECT_EQ(reply.body.find("SECRET"), std::string::npos) << path;
        EXPECT_EQ(reply.body.find("editor"), std::string::npos) << path;
    }
}

TEST_F(backendWebRoot, TheApiKeepsItsRoutesAndErrorRecords) {
    Api api(backend.BaseUrl());
    // 500 is the seed's initial "SC" balance.
    EXPECT_EQ(api.Coins(api.Login("device-web")), 500);
    auto unknown = api.Get("/api/v1/nothing");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.Error(), static_cast<int>(Platform::Backend::ErrorCode::RouteNotFound)) << unknown.text;
}

} // namespace
} // namespace Oozeway::Backend::Testing
