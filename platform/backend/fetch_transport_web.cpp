/*
 * Runs HTTP requests and delayed calls on the page's main thread through emscripten's fetch and
 * timers. Send puts what a request needs beyond the call itself into an Exchange, which travels as
 * the fetch's user data; the end handler passes it to Finish, which turns status and bytes into an
 * HttpExchange, frees the records and calls `done`. After keeps a Timer in the same way. Both
 * kinds of record stay in the transport's sets until their callback is due, so the destructor can
 * find and free what is left.
 */
#include "platform/backend/fetch_transport.h"

#include <algorithm>
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>
#include <vector>

namespace Platform::Backend {

namespace {

// Longest part of a failed reply's body that is kept: of 100000 bytes the first 65536 remain.
constexpr std::size_t MAX_ERROR_BODY = 64 * 1024;
constexpr unsigned short HEADERS_RECEIVED = 2;
// The status field is an unsigned short, where -1 is stored as 65535; without the cast the
// comparison would never match.
constexpr unsigned short ABORTED = static_cast<unsigned short>(-1);

} // namespace

// Owned by the transport from Send until Finish or the destructor deletes it. The fetch attributes
// point into its strings and vectors, so these must stay unchanged while the fetch runs.
struct FetchTransport::Exchange {
    FetchTransport* owner = nullptr;
    std::size_t maxBytes = 0;
    std::vector<std::string> headerText;
    std::vector<const char*> headers;
    std::string body;
    Done done;
    double started = 0;
    unsigned short furthestState = 0;
    bool abandoned = false;
    bool endedEarly = false;
    emscripten_fetch_t* fetch = nullptr; ///< null until emscripten_fetch has returned
};

struct FetchTransport::Timer {
    FetchTransport* owner = nullptr;
    std::function<void()> then;
    long id = 0;
};

namespace {

void Track(emscripten_fetch_t* fetch) {
    auto* exchange = static_cast<FetchTransport::Exchange*>(fetch->userData);
    exchange->furthestState = std::max(exchange->furthestState, fetch->readyState);
}

} // namespace

FetchTransport::FetchTransport(std::chrono::milliseconds timeout) : timeout(timeout) {}

FetchTransport::~FetchTransport() {
    // Timers go first: one of them may hold the deferred Finish of an exchange that the loop below
    // deletes.
    for (Timer* timer : timers) {
        emscripten_clear_timeout(timer->id);
        delete timer;
    }
    // Closing a fetch in flight calls its error handler at once, which sees the mark and does nothing.
    auto pending = std::move(inFlight);
    for (Exchange* exchange : pending) {
        exchange->abandoned = true;
        emscripten_fetch_close(exchange->fetch);
        delete exchange;
    }
}

void FetchTransport::Send(const HttpRequest& request, Done done) {
    auto* exchange = new Exchange;
    exchange->owner = this;
    exchange->maxBytes = request.maxBytes;
    exchange->done = std::move(done);
    exchange->body = request.body;
    for (const auto& [name, value] : request.headers) {
        exchange->headerText.push_back(name);
        exchange->headerText.push_back(value);
    }
    if (request.method == "POST") {
        exchange->headerText.push_back("Content-Type");
        exchange->headerText.push_back("application/json");
    }
    // Pointers are taken once all strings are in place, since a later push_back could move the
    // strings and leave earlier pointers dangling.
    for (const auto& text : exchange->headerText) {
        exchange->headers.push_back(text.c_str());
    }
    // The list alternates name and value, and a null pointer marks its end.
    exchange->headers.push_back(nullptr);
    exchange->started = emscripten_get_now();

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    // Cut to the fixed-size array, less one byte for the terminator.
    std::string method = request.method.substr(0, sizeof(attributes.requestMethod) - 1);
    std::copy(method.begin(), method.end(), attributes.requestMethod);
    attributes.requestMethod[method.size()] = '\0';
    // The body is collected in memory and handed over whole, so Finish can judge its size. REPLACE
    // makes the fetch go to the network rather than take a copy stored in IndexedDB.
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attributes.timeoutMSecs = static_cast<unsigned long>(timeout.count());
    attributes.requestHeaders = exchange->headers.data();
    if (request.method == "POST") {
        attributes.requestData = exchange->body.data();
        attributes.requestDataSize = exchange->body.size();
    }
    attributes.userData = exchange;
    attributes.onreadystatechange = Track;
    attributes.onsuccess = attributes.onerror = [](emscripten_fetch_t* fetch) {
        auto* exchange = static_cast<Exchange*>(fetch->userData);
        if (exchange->abandoned) {
            return;
        }
        if (exchange->fetch == nullptr) {
            // Ended before emscripten_fetch returned (an address it refused at once): finished from the event
            // loop, so that `done` never runs inside Send.
            exchange->endedEarly = true;
            return;
        }
        Finish(exchange);
    };
    inFlight.insert(exchange);
    std::string url = request.origin + request.path;
    emscripten_fetch_t* fetch = emscripten_fetch(&attributes, url.c_str());
    exchange->fetch = fetch;
    // Scheduled only now that `fetch` is stored, because Finish reads the status from it and
    // closes it.
    if (exchange->endedEarly) {
        After(std::chrono::milliseconds(0), [exchange] { Finish(exchange); });
    }
}

void FetchTransport::Finish(Exchange* exchange) {
    emscripten_fetch_t* fetch = exchange->fetch;
    HttpExchange result;
    unsigned short status = fetch->status;
    if (status == 0 || status == ABORTED) {
        // The browser tells neither a refused connection from a lost one nor the cause; what the exchange had
        // reached does: nothing seen back within the time allowed means nothing was sent.
        double elapsed = emscripten_get_now() - exchange->started;
        bool answered = exchange->furthestState >= HEADERS_RECEIVED;
        // One millisecond of slack for rounding: with a time-out of 15000, an end at 14999.3 still
        // counts as timed out.
        bool timedOut = elapsed + 1 >= static_cast<double>(exchange->owner->timeout.count());
        result.failure =
            answered || timedOut ? HttpExchange::Failure::Interrupted : HttpExchange::Failure::NotConnected;
        result.failureText = timedOut ? "timed out" : answered ? "the reply broke off" : "cannot connect";
    } else {
        std::size_t length = static_cast<std::size_t>(fetch->numBytes);
        bool success = status >= 200 && status < 300;
        // The limit applies to 2xx replies; a long error body is cut instead, so that its status
        // still reaches the caller.
        if (success && exchange->maxBytes != 0 && length > exchange->maxBytes) {
            result.failure = HttpExchange::Failure::Canceled;
            result.failureText = "the reply is larger than " + std::to_string(exchange->maxBytes) + " bytes";
        } else {
            result.status = status;
            result.body.assign(fetch->data, success ? length : std::min(length, MAX_ERROR_BODY));
        }
    }
    // The exchange is unlinked and freed before `done` runs, because the callback may destroy the
    // transport or send again. Nothing after the call touches either object.
    exchange->owner->inFlight.erase(exchange);
    Done done = std::move(exchange->done);
    delete exchange;
    emscripten_fetch_close(fetch);
    done(std::move(result));
}

void FetchTransport::After(std::chrono::milliseconds delay, std::function<void()> then) {
    // The record comes first because its address is the timer's argument. Its id can be filled in
    // afterwards, as the callback runs from the event loop and not inside emscripten_set_timeout.
    auto* timer = new Timer{this, std::move(then), 0};
    timers.insert(timer);
    timer->id = emscripten_set_timeout(
        [](void* data) {
            auto* timer = static_cast<Timer*>(data);
            // Unlinked and deleted before the call, so that `then` may destroy the transport
            // without this timer being freed twice.
            timer->owner->timers.erase(timer);
            auto then = std::move(timer->then);
            delete timer;
            then();
        },
        static_cast<double>(delay.count()), timer);
}

std::string PageOrigin() {
    // The returned text lies in a buffer that the next such call reuses; the result is a copy.
    return emscripten_run_script_string("location.origin");
}

} // namespace Platform::Backend
