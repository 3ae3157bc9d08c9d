#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Oozeway::Backend::Testing {

/// One HTTP response as it came over a raw connection.
struct RawReply {
    int status = 0;
    std::map<std::string, std::string> headers; ///< names in lower case
    std::string body;
};

/// A plain TCP connection to a loopback server, for what a well-behaved client never sends: requests
/// sent in parts or not at all, several at once, malformed ones. Every receive is bounded by `limit`, so
/// a test that waits for a reply the server never sends fails instead of hanging. One thread at a time.
class RawConnection {
public:
    /// Connects to the port of `baseUrl` ("http://127.0.0.1:PORT").
    explicit RawConnection(const std::string& baseUrl,
                           std::chrono::milliseconds limit = std::chrono::seconds(30));
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return socket >= 0; }
    /// Writes all of `bytes`; false when the connection is gone.
    bool Send(std::string_view bytes);
    /// Reads one response (status line, headers, a body of Content-Length bytes); nothing when the
    /// connection ends or `limit` passes first.
    std::optional<RawReply> ReadReply();
    /// Waits for the server to close the connection: true when it did, false when `limit` passed or
    /// the server sent something instead.
    bool WaitForClose();

private:
    /// Reads more bytes into `pending`; false on end of stream, error or time-out.
    bool Fill();

    int socket = -1;
    std::string pending;
};

/// The port of "http://HOST:PORT".
int PortOf(const std::string& baseUrl);

} // namespace Oozeway::Backend::Testing
