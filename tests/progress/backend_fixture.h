#pragma once

#include "framework/services/container.h"
#include "platform/core/main_thread_dispatcher.h"
#include "platform/host/headless_host.h"
#include "progress/data/backend_services.h"
#include "tests/progress/progress_fixture.h"
#include "tests/testing/wait.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

/// A ProgressTest whose game talks to a backend at a given address: the BackendServices are registered
/// in the Container, and frames of a headless host deliver the callbacks.
struct BackendTest : ProgressTest {
    void TearDown() override {
        // The clients go before the servers that the test members hold; callbacks they already handed
        // over run now, not in the next test.
        Framekit::Services::Container::Clear();
        services.reset();
        for (int i = 0; i < 3; ++i) {
            Platform::MainThreadDispatcher::Drain();
        }
        ProgressTest::TearDown();
    }

    /// Registers the services for `baseUrl`; logs device `device` in unless it is empty.
    void Connect(const std::string& baseUrl, const std::string& device = "device-progress") {
        using namespace std::chrono_literals;
        settings.baseUrl = baseUrl;
        // Some tests hold requests on purpose; the client must not give up on them first.
        settings.timeout = 60s;
        settings.retryDelay = 10ms;
        downloads.timeout = 60s;
        services = std::make_shared<Data::BackendServices>(settings, downloads);
        Framekit::Services::Container::AddOrReplace(services);
        if (device.empty()) {
            return;
        }
        bool answered = false;
        std::string error;
        services->Client()->LoginWithDevice(
            {device, "test", "test", true}, [&](const Platform::Backend::LoginResult&) { answered = true; },
            [&](const Platform::Backend::BackendError& failed) {
                answered = true;
                error = failed.ErrorMessage;
            });
        ASSERT_TRUE(RunUntil([&] { return answered; }));
        ASSERT_EQ(error, "");
    }

    /// Runs frames, a millisecond apart, until `done` holds; false when `limit` passes first.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        return Oozeway::Testing::StepUntil(
            done, [this] { host.RunFrame(); }, limit);
    }
    /// The same until the callbacks awaited must have come: a call to the service and a download after
    /// it, each ended by its reply or by its client's own time-out.
    bool RunUntil(const std::function<bool()>& done) { return RunUntil(done, AnswerDeadline()); }
    std::chrono::milliseconds AnswerDeadline() const {
        return Oozeway::Testing::AnswerDeadline(settings) + Oozeway::Testing::AnswerDeadline(downloads);
    }

    /// A few more frames, so that a callback that should not come has the chance to show.
    void Settle() {
        RunUntil([] { return false; }, std::chrono::milliseconds(50));
    }

    Platform::Backend::BackendClientSettings settings;
    Platform::Backend::HttpClientSettings downloads;
    Platform::HeadlessHost host;
    std::shared_ptr<Data::BackendServices> services;
};
