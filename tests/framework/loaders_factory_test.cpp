/*
 * Serves a small text over HTTP from a second thread and downloads it through a loader taken from
 * the factory. The loader waits on the running download while headless frames advance, and its
 * callback stores the outcome for the checks. The host and client live in an inner scope, so they
 * are gone before the server stops and its thread is joined.
 */
#include "framework/loaders/loaders_factory.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "tests/testing/wait.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <optional>
#include <thread>

using namespace Framekit::Loaders;

TEST(LoadersFactory, AFreshContainerNamesItsFirstLoaderZeroAndAWaiterHandsTheDownloadOver) {
    httplib::Server server;
    server.Get("/file.txt", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello", "text/plain");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    // Binding first yields the port the URL needs; listening then blocks, so it gets its own
    // thread until the server is stopped.
    std::thread serving([&] { server.listen_after_bind(); });

    {
        Platform::HeadlessHost host;
        Platform::Backend::HttpClient client;
        ILoader* loader = LoadersFactory::Instance().GetLoader();
        ASSERT_NE(loader, nullptr);
        auto* behaviour = dynamic_cast<LoaderBehaviour*>(loader);
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(behaviour->GameObject().Name(), "Loader_0");

        // Empty until the callback runs, which sets a download that ended in failure apart from
        // one still under way.
        std::optional<Platform::Result<std::string>> handedOver;
        auto www = WebDownload::Start(client, "http://127.0.0.1:" + std::to_string(port) + "/file.txt");
        loader->Load(www, [&](std::shared_ptr<WebDownload> done) { handedOver = done->Outcome(); });
        EXPECT_FALSE(behaviour->ReadyToLoad());
        // Headless frames take no time; the reply comes from another thread, so frames run until the
        // download has ended, by its reply or by the client's time-out.
        ASSERT_TRUE(Oozeway::Testing::StepUntil(
            [&] { return handedOver.has_value(); }, [&] { host.RunFrame(); },
            Oozeway::Testing::AnswerDeadline(Platform::Backend::HttpClientSettings{})));
        ASSERT_TRUE(handedOver->Ok()) << handedOver->ErrorMessage();
        EXPECT_EQ(handedOver->Value(), "hello");
        host.RunFrame();
        EXPECT_TRUE(behaviour->ReadyToLoad());
        EXPECT_EQ(LoadersFactory::Instance().GetLoader(), loader) << "a free loader is reused";
    }
    server.stop();
    serving.join();
}
