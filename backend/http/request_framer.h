#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Oozeway::Backend {

/// Where one HTTP/1.1 request ends in the bytes a connection has received so far.
struct RequestFrame {
    enum class State {
        Partial,  ///< more bytes are needed
        Complete, ///< the request is bytes [0, end)
        /// the request cannot be delimited (its header or body is over the limits, or its length is
        /// not a number): it is handled as far as it came, bytes [0, end), and the connection closed
        Unframed,
    };
    State state = State::Partial;
    std::size_t end = 0;
    /// The header is complete and asks for "100 Continue" before a body that has not all arrived.
    bool expectsContinue = false;
    /// Names of header lines that came with an empty value (the HTTP library drops those lines, but
    /// some headers mean something even when empty).
    std::vector<std::string> emptyHeaders;
};

/// Finds the end of the request at the start of a connection's buffer as its bytes arrive: the header
/// up to its blank line, then a body of `Content-Length` bytes or in chunks. Each call resumes where the
/// last one stopped, so a request sent a byte at a time costs linear work. One per connection, on the
/// thread that reads it.
class RequestFramer {
public:
    RequestFramer(std::size_t maxHeaderBytes, std::size_t maxBodyBytes)
        : maxHeaderBytes(maxHeaderBytes), maxBodyBytes(maxBodyBytes) {}

    /// `buffered` is everything received for this request (and maybe after it); it only grows between
    /// calls until `Reset`.
    RequestFrame Update(std::string_view buffered);
    /// For the next request, after the last one was taken off the buffer.
    void Reset();

private:
    enum class Body { Unknown, Length, Chunked };

    RequestFrame ReadHeader(std::string_view header);
    /// Advances over the chunks received so far.
    RequestFrame ReadChunks(std::string_view buffered);
    /// A Complete or Unframed frame of what the header said.
    RequestFrame Ended(RequestFrame::State state, std::size_t end) const;

    std::size_t maxHeaderBytes;
    std::size_t maxBodyBytes;
    std::size_t searchedTo = 0; ///< the blank line is not before this offset
    std::size_t headerEnd = 0;  ///< 0 until the blank line is found; then the body's first byte
    Body body = Body::Unknown;
    std::size_t contentLength = 0;
    std::size_t chunkAt = 0; ///< offset of the next chunk-size line
    std::size_t chunkBytes = 0;
    RequestFrame header; ///< what the header said (continue, empty headers)
};

} // namespace Oozeway::Backend
