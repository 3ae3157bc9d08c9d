/*
 * Checks how the service treats connections: many open at once, deadlines, several requests on one
 * socket, body framing, and requests it must refuse. Each test starts its own TestBackend and
 * talks to it over RawConnection where the exact bytes or their timing matter, and over Api where
 * an ordinary call will do. LoginRequest supplies most of the raw bytes, cut at known offsets to
 * leave a request unfinished. The raw logins all name one device, so within a test the first one
 * answered creates the account and later ones find it.
 */
#include "platform/backend/backend_error_code.h"
#include "tests/backend/support/raw_connection.h"
#include "tests/backend/support/test_backend.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace Oozeway::Backend::Testing {
namespace {

using nlohmann::json;
using Platform::Backend::ErrorCode;

constexpr const char* LOGIN_BODY = R"({"DeviceId":"device-raw","CreateAccount":true})";

// extraHeaders must be whole header lines, each with its own line end, since the blank line that
// closes the headers follows straight on. Content-Length is counted from LOGIN_BODY, 46 bytes, so
// it follows any change to the body.
std::string LoginRequest(const std::string& extraHeaders = {}) {
    return "POST /api/v1/login/device HTTP/1.1\r\nHost: test\r\nContent-Type: application/json\r\n"
           "Content-Length: " +
           std::to_string(std::string(LOGIN_BODY).size()) + "\r\n" + extraHeaders + "\r\n" + LOGIN_BODY;
}

// A failed connect is recorded and the loop goes on: ASSERT_TRUE returns without a value, so it
// cannot stand in a function that returns one.
std::vector<std::unique_ptr<RawConnection>> Open(const std::string& baseUrl, int count) {
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < count; ++i) {
        connections.push_back(std::make_unique<RawConnection>(baseUrl));
        EXPECT_TRUE(connections.back()->Connected());
    }
    return connections;
}

// Each idle keep-alive socket or half-sent request used to hold one of the few worker threads, so a
// handful of them stalled every other caller.
TEST(backendConnections, IdleAndHalfSentConnectionsDoNotStallOtherCallers) {
    // Four workers against 300 open connections: if a waiting connection held a worker, the login
    // below would find none free.
    TestBackend backend(DefaultLevels(), [](ServerOptions& o) { o.threads = 4; });
    auto idle = Open(backend.BaseUrl(), 200);
    auto halfHeaders = Open(backend.BaseUrl(), 50);
    auto halfBodies = Open(backend.BaseUrl(), 50);
    std::string request = LoginRequest();
    auto bodyStart = request.find("\r\n\r\n") + 4;
    for (auto& c : halfHeaders) {
        // The first 40 bytes are the request line with its line end, 36 bytes, and then the word
        // Host, so the cut falls inside the headers.
        ASSERT_TRUE(c->Send(request.substr(0, 40)));
    }
    for (auto& c : halfBodies) {
        // Whole headers and 5 of the 46 body bytes: Content-Length says that 41 more are due.
        ASSERT_TRUE(c->Send(request.substr(0, bodyStart + 5)));
    }

    Api api(backend.BaseUrl());
    auto login = api.Post("/api/v1/login/device", json{{"DeviceId", "device-busy"}, {"CreateAccount", true}});
    ASSERT_EQ(login.status, 200) << login.text;
    EXPECT_EQ(api.Coins(login.body["SessionTicket"].get<std::string>()), 500);

    // A request that arrives in parts is answered once its last part is there.
    ASSERT_TRUE(halfBodies[7]->Send(request.substr(bodyStart + 5)));
    auto late = halfBodies[7]->ReadReply();
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 200) << late->body;
    ASSERT_TRUE(halfHeaders[3]->Send(request.substr(40)));
    late = halfHeaders[3]->ReadReply();
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 200) << late->body;
}

// A request that trickles in a byte at a time used to keep its worker for as long as every byte came
// within the read time-out, that is for ever.
TEST(backendConnections, IdleConnectionsAndSlowRequestsAreClosedAtTheirDeadline) {
    using namespace std::chrono_literals;
    TestBackend backend(DefaultLevels(), [](ServerOptions& o) {
        o.idleTimeout = 200ms;
        o.requestTimeout = 500ms;
    });
    RawConnection idle(backend.BaseUrl());
    EXPECT_TRUE(idle.WaitForClose());

    RawConnection slow(backend.BaseUrl());
    ASSERT_TRUE(slow.Send("GET /api/v1/"));
    // Bounded only so that a server that never closes fails the test: 30 s of bytes, 20 ms apart.
    bool closed = false;
    // A byte every 20 ms stays well inside the 200 ms idle limit, which leaves the 500 ms limit on
    // the whole request to end this. Sending goes on until it fails, as TCP may still accept a
    // byte after the peer has closed.
    for (int i = 0; i < 1500 && !closed; ++i) {
        closed = !slow.Send("a");
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(closed) << "the server still reads a request that began 30 s ago";

    Api api(backend.BaseUrl());
    EXPECT_EQ(
        api.Post("/api/v1/login/device", json{{"DeviceId", "device-after"}, {"CreateAccount", true}}).status,
        200);
}

TEST(backendConnections, RequestsSentTogetherAreAnsweredInOrder) {
    TestBackend backend;
    RawConnection raw(backend.BaseUrl());
    // All three go out in one write, so the service has to find where each request ends, and the
    // 404 in the middle must not cost the last one its answer.
    ASSERT_TRUE(
        raw.Send(LoginRequest() + "GET /api/v1/nothing HTTP/1.1\r\nHost: test\r\n\r\n" + LoginRequest()));
    auto first = raw.ReadReply();
    auto second = raw.ReadReply();
    auto third = raw.ReadReply();
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(second->status, 404);
    EXPECT_EQ(json::parse(second->body).value("Error", 0), static_cast<int>(ErrorCode::RouteNotFound));
    EXPECT_EQ(third->status, 200);
    // The first login made the account and this one finds it. The default of true makes a reply
    // without the field fail the check.
    EXPECT_FALSE(json::parse(third->body).value("NewlyCreated", true));
}

TEST(backendConnections, ChunkedAndExpectContinueBodiesAreRead) {
    TestBackend backend;
    RawConnection chunked(backend.BaseUrl());
    std::string body = LOGIN_BODY;
    ASSERT_TRUE(chunked.Send(
        "POST /api/v1/login/device HTTP/1.1\r\nHost: test\r\nTransfer-Encoding: chunked\r\n\r\n"));
    // Chunk sizes are hexadecimal: a is 10 bytes, and the text after the semicolon is an
    // extension, not part of the body.
    ASSERT_TRUE(chunked.Send("a;note=1\r\n" + body.substr(0, 10) + "\r\n"));
    // The other 36 bytes go out under the size 24, which is 36 in hexadecimal; the zero-size chunk
    // and the blank line end the body.
    ASSERT_TRUE(chunked.Send(fmt::format("{0:x}\r\n{1}\r\n0\r\n\r\n", body.size() - 10, body.substr(10))));
    auto reply = chunked.ReadReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;

    RawConnection expecting(backend.BaseUrl());
    std::string request = LoginRequest("Expect: 100-continue\r\n");
    auto bodyStart = request.find("\r\n\r\n") + 4;
    // The body is held back until the interim 100 arrives; the final reply then follows on the
    // same socket.
    ASSERT_TRUE(expecting.Send(request.substr(0, bodyStart)));
    auto proceed = expecting.ReadReply();
    ASSERT_TRUE(proceed);
    EXPECT_EQ(proceed->status, 100);
    ASSERT_TRUE(expecting.Send(request.substr(bodyStart)));
    reply = expecting.ReadReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;
}

TEST(backendConnections, AnOverlongPathHasItsOwnError) {
    TestBackend backend;
    Api api(backend.BaseUrl());
    auto reply = api.Get("/api/v1/" + std::string(10000, 'a'));
    EXPECT_EQ(reply.status, 414) << reply.text;
    EXPECT_EQ(reply.Error(), static_cast<int>(ErrorCode::UriTooLong)) << reply.text;
    EXPECT_EQ(reply.body.value("HttpCode", 0), 414);
}

// An empty Idempotency-Key used to pass as no key, so a retry of a coin change would apply it twice.
TEST(backendConnections, AnEmptyIdempotencyKeyIsRefused) {
    TestBackend backend;
    Api api(backend.BaseUrl());
    auto ticket = api.Login("device-empty-key");
    RawConnection raw(backend.BaseUrl());
    std::string body = R"({"VirtualCurrency":"SC","Amount":5})";
    ASSERT_TRUE(raw.Send("POST /api/v1/currency/subtract HTTP/1.1\r\nHost: test\r\nAuthorization: Bearer " +
                         ticket + "\r\nIdempotency-Key: \r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\n\r\n" + body));
    auto reply = raw.ReadReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400) << reply->body;
    EXPECT_EQ(json::parse(reply->body).value("Error", 0), static_cast<int>(ErrorCode::InvalidParameter));
    // Still 500 and not 495: the refused request moved no coins.
    EXPECT_EQ(api.Coins(ticket), 500);
}

} // namespace
} // namespace Oozeway::Backend::Testing
