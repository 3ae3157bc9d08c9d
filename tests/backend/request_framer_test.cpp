/*
 * Feeds raw HTTP bytes to the request framer and checks where it says a request ends, or that it
 * cannot be framed. A table of cases is run twice, once with the bytes in one piece and once
 * growing byte by byte, and both runs must agree. A second test follows one framer through a
 * waiting request, its completion and a reset.
 */
#include "backend/http/request_framer.h"

#include <gtest/gtest.h>

namespace Oozeway::Backend {
namespace {

using State = RequestFrame::State;

// The length of request doubles as the expected end of the frame, so a case must put the bytes
// that belong to the next request into after.
struct Framing {
    const char* what;
    std::string request; ///< what the frame covers when it is Complete or Unframed
    std::string after;   ///< bytes received behind it
    State state;
};

// Kept small so that short strings can pass the limits. A Content-Length of 65 and a chunk size of
// 41, which is hexadecimal for 65, are both one over the body limit, and the long request line has
// 5 + 252 = 257 bytes.
constexpr std::size_t MAX_HEADER = 256;
constexpr std::size_t MAX_BODY = 64;

TEST(backendRequestFramer, FindsWhereEachKindOfRequestEnds) {
    const std::string get = "GET /a HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string post = "POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\n";
    const std::string chunked = "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::vector<Framing> cases = {
        {"header not finished", "GET /a HTTP/1.1\r\nHost: x\r\n", "", State::Partial},
        {"no body", get, "", State::Complete},
        {"no body, the next request behind it", get, "GET /b", State::Complete},
        {"body not all there", post + "abc", "", State::Partial},
        {"body complete", post + "abcde", "GET", State::Complete},
        {"length in any case", "POST / HTTP/1.1\r\ncontent-length:  2 \r\n\r\nab", "", State::Complete},
        // Refused from the header alone: the connection closes after the answer.
        {"length not a number", "POST / HTTP/1.1\r\nContent-Length: 5x\r\n\r\n", "ab", State::Unframed},
        {"length over the limit", "POST / HTTP/1.1\r\nContent-Length: 65\r\n\r\n", "ab", State::Unframed},
        {"unknown transfer coding", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", "x",
         State::Unframed},
        {"chunk not finished", chunked + "5\r\nabc", "", State::Partial},
        {"last chunk missing", chunked + "5\r\nabcde\r\n", "", State::Partial},
        {"chunks complete", chunked + "5;x=1\r\nabcde\r\n0\r\n\r\n", "GET", State::Complete},
        {"chunks with a trailer", chunked + "1\r\na\r\n0\r\nT: v\r\n\r\n", "", State::Complete},
        {"chunk size not hexadecimal", chunked + "zz\r\n", "", State::Unframed},
        {"chunks over the limit", chunked + "41\r\n", "", State::Unframed},
        {"header over the limit", "GET /" + std::string(MAX_HEADER - 4, 'a'), "", State::Unframed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RequestFramer framer(MAX_HEADER, MAX_BODY);
        auto bytes = c.request + c.after;
        auto frame = framer.Update(bytes);
        EXPECT_EQ(frame.state, c.state);
        // A partial request has no end to compare with yet; for those the check is that both runs
        // report the same value.
        if (c.state != State::Partial) {
            EXPECT_EQ(frame.end, c.request.size());
        }
        // Byte by byte the answer is the same: each call resumes where the last one stopped.
        RequestFramer trickled(MAX_HEADER, MAX_BODY);
        RequestFrame last;
        for (std::size_t n = 1; n <= bytes.size(); ++n) {
            // Update gets the whole buffer from its start each time, not just the new byte.
            last = trickled.Update(std::string_view(bytes).substr(0, n));
            if (last.state != State::Partial) {
                break;
            }
        }
        EXPECT_EQ(last.state, c.state);
        EXPECT_EQ(last.end, frame.end);
    }
}

TEST(backendRequestFramer, ReportsAContinueRequestAndEmptyHeaders) {
    RequestFramer framer(MAX_HEADER, MAX_BODY);
    // The two body bytes are still missing, so the sender is waiting for leave to go on. The key
    // header holds nothing but blanks, which counts as empty.
    std::string header =
        "POST / HTTP/1.1\r\nExpect: 100-Continue\r\nIdempotency-Key:  \r\nContent-Length: 2\r\n\r\n";
    auto waiting = framer.Update(header);
    EXPECT_EQ(waiting.state, State::Partial);
    EXPECT_TRUE(waiting.expectsContinue);
    auto whole = framer.Update(header + "{}");
    EXPECT_EQ(whole.state, State::Complete);
    EXPECT_FALSE(whole.expectsContinue) << "nothing is awaited any more";
    EXPECT_EQ(whole.emptyHeaders, std::vector<std::string>{"Idempotency-Key"});

    // A framer keeps its progress between calls, so it has to be reset before it sees the bytes of
    // another request.
    framer.Reset();
    auto next = framer.Update("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(next.state, State::Complete);
    EXPECT_TRUE(next.emptyHeaders.empty()) << "the next request starts afresh";
}

} // namespace
} // namespace Oozeway::Backend
