#pragma once

#include "tests/backend/support/stub_server.h"
#include "tests/backend/support/test_backend.h"

#include <fmt/format.h>
#include <httplib.h>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

/// The game service as start-up meets it: a real service seeded with 99 level files, reached through a
/// stub that can play a service that is down (every request gets 503), refuse single downloads, answer
/// the title data or "newUserCreate" itself, and counts the "newUserCreate" calls. Its handler runs on
/// server threads; the settings are guarded.
class StartupBackend {
public:
    static std::map<std::string, std::string> NinetyNineLevels() {
        std::map<std::string, std::string> levels;
        for (int level = 1; level <= 99; ++level) {
            levels[fmt::format("Level{0}.json", level)] =
                fmt::format(R"({{"Steps":{0},"FieldItems":[]}})", level);
        }
        return levels;
    }

    StartupBackend() {
        std::lock_guard lock(mutex);
        target = backend.BaseUrl();
    }

    /// Where the game should send its requests.
    const std::string& BaseUrl() const { return stub.BaseUrl(); }
    Oozeway::Backend::Testing::TestBackend& Service() { return backend; }

    void SetDown(bool value) {
        std::lock_guard lock(mutex);
        down = value;
    }
    /// Downloads of this file fail with 500.
    void FailDownload(const std::string& fileName) {
        std::lock_guard lock(mutex);
        failingDownloads.insert(fileName);
    }
    /// The title data reply's JSON body, or the status alone when the body is empty.
    void AnswerTitleData(int status, std::string body) {
        std::lock_guard lock(mutex);
        titleData = {status, std::move(body)};
    }
    /// "newUserCreate" answers with this JSON value as its result.
    void AnswerUserCreation(std::string resultJson) {
        std::lock_guard lock(mutex);
        userCreationResult = std::move(resultJson);
    }
    int UserCreations() {
        std::lock_guard lock(mutex);
        return userCreations;
    }
    int ContentRequests() {
        std::lock_guard lock(mutex);
        return contentRequests;
    }

private:
    void Handle(const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(mutex);
        if (down) {
            response.status = 503;
            return;
        }
        if (request.path == "/api/v1/functions/execute" &&
            request.body.find("\"newUserCreate\"") != std::string::npos) {
            ++userCreations;
            if (userCreationResult) {
                response.set_content(fmt::format(R"({{"FunctionName":"newUserCreate","FunctionResult":{0}}})",
                                                 *userCreationResult),
                                     "application/json");
                return;
            }
        }
        if (request.path == "/api/v1/title-data" && titleData) {
            response.status = titleData->first;
            if (!titleData->second.empty()) {
                response.set_content(titleData->second, "application/json");
            }
            return;
        }
        if (request.path.starts_with("/content/")) {
            ++contentRequests;
            if (failingDownloads.count(request.path.substr(request.path.rfind('/') + 1)) > 0) {
                response.status = 500;
                return;
            }
        }
        std::string to = target;
        lock.unlock();
        Oozeway::Backend::Testing::Forward(to, request, response);
    }

    std::mutex mutex;
    std::string target;
    bool down = false;
    std::set<std::string> failingDownloads;
    std::optional<std::pair<int, std::string>> titleData;
    std::optional<std::string> userCreationResult;
    int userCreations = 0;
    int contentRequests = 0;
    Oozeway::Backend::Testing::StubServer stub{
        [this](const httplib::Request& request, httplib::Response& response) { Handle(request, response); }};
    Oozeway::Backend::Testing::TestBackend backend{
        NinetyNineLevels(),
        [this](Oozeway::Backend::ServerOptions& options) { options.publicUrl = stub.BaseUrl(); }};
};
