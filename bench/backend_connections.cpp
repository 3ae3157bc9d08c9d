// A normal call's latency while the service holds 1,000 idle keep-alive connections and 100 requests
// that were only half sent, beside the same call with none of them. One client calls the balance read
// over its own keep-alive connection; the idle and half-sent connections stay open for the whole run
// (the service's idle and request time-outs are raised for it, and the run checks they were not closed).
#include "bench/backend_service.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Oozeway::Bench;
using Clock = std::chrono::steady_clock;

constexpr int IDLE = 1000;
constexpr int HALF_SENT = 100;
constexpr int CALLS = 3000;
constexpr int WARM_UP = 300;

struct Latency {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    bool ok = true;
};

Latency Measure(Player& player) {
    std::vector<double> micros;
    Latency latency;
    for (int i = 0; i < WARM_UP + CALLS; ++i) {
        auto start = Clock::now();
        auto reply = player.client.Get("/api/v1/inventory", player.headers);
        auto took = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        latency.ok &= reply && reply->status == 200;
        if (i >= WARM_UP) {
            micros.push_back(took);
        }
    }
    std::sort(micros.begin(), micros.end());
    latency.p50 = micros[micros.size() / 2];
    latency.p99 = micros[micros.size() * 99 / 100];
    latency.max = micros.back();
    return latency;
}

int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool StillOpen(int fd) {
    char byte;
    auto n = recv(fd, &byte, 1, MSG_DONTWAIT);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

void Print(const char* what, const Latency& latency) {
    std::printf("%-44s %9.0f %9.0f %9.0f %s\n", what, latency.p50, latency.p99, latency.max,
                latency.ok ? "" : "(some calls failed)");
}

} // namespace

int main() {
    // Both ends of every connection live in this process.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    Oozeway::Backend::ServerOptions options;
    options.idleTimeout = std::chrono::minutes(10);
    options.requestTimeout = std::chrono::minutes(10);
    auto service = StartBenchService(options);
    if (!service) {
        return 1;
    }
    const auto& url = service->server->BaseUrl();
    int port = service->server->Port();
    Player player(url, "bench-latency");
    if (!player.LoggedIn()) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    std::printf("service on %s, %d balance reads per figure, microseconds\n", url.c_str(), CALLS);
    std::printf("%-44s %9s %9s %9s\n", "open besides the caller's", "p50", "p99", "max");
    Print("none", Measure(player));

    std::vector<int> held;
    const std::string request =
        "POST /api/v1/currency/add HTTP/1.1\r\nHost: bench\r\nAuthorization: Bearer x\r\n"
        "Content-Length: 40\r\n\r\n{\"VirtualCurrency\":";
    for (int i = 0; i < IDLE + HALF_SENT; ++i) {
        int fd = Connect(port);
        if (fd < 0) {
            std::fprintf(stderr, "connection %d failed: %s\n", i, std::strerror(errno));
            return 1;
        }
        if (i >= IDLE) {
            // Half of them stop inside the header, half inside the body.
            auto part = i % 2 == 0 ? request.size() / 3 : request.size();
            (void)send(fd, request.data(), part, MSG_NOSIGNAL);
        }
        held.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Print("1,000 idle and 100 half-sent connections", Measure(player));

    auto open = std::count_if(held.begin(), held.end(), StillOpen);
    std::printf("still open at the end: %ld of %zu\n", static_cast<long>(open), held.size());
    for (int fd : held) {
        close(fd);
    }
    return 0;
}
