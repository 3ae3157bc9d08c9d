/*
 * Passes backend replies on as plain callbacks and downloads content files in two rounds. The
 * simple reads go through WithClient, which makes the call or posts the reason for a later frame.
 * LoadAssets first requests an address per key; OnDownloadUrlGot and OnDownloadUrlFailed count the
 * replies, and the last one leads to OnAllUrlsGot, which starts the downloads and lets a shared
 * Downloads object join them. The gathering state is static, so a newer load takes it over and the
 * load number tells stale replies apart.
 */
#include "progress/data/remote_repository.h"

#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "progress/data/backend_services.h"

#include <cctype>
#include <fmt/format.h>

namespace Data {

using namespace Platform::Backend;

// This state belongs to the newest load: a reply may change it only while filesUrls holds a list
// and the reply's load id equals currentLoad.
std::optional<std::vector<std::string>> RemoteRepository::filesUrls;
std::int32_t RemoteRepository::expectedSize = 0;
std::uint64_t RemoteRepository::currentLoad = 0;

// What one load carries from request to reply. The address callbacks share ownership of it, so it
// outlives LoadAssets even when a newer load has replaced it.
struct RemoteRepository::AssetsLoad {
    std::uint64_t id = 0;
    std::int32_t failed = 0;
    // Weak, so a waiting load does not keep the services and their clients alive; it is locked
    // again before downloading.
    std::weak_ptr<BackendServices> services;
    std::function<void(float)> progressChanged;
    std::function<void(const LoadedFiles&)> onComplete;
    ErrorCallback onError;

    void Fail(const std::string& message) const {
        if (onError) {
            onError(message);
        }
    }
};

namespace {

/// Reports `reason` on a later frame, as every other outcome arrives.
void FailLater(const RemoteRepository::ErrorCallback& onError, std::string reason) {
    Platform::MainThreadDispatcher::Post([onError, reason = std::move(reason)] {
        if (onError) {
            onError(reason);
        }
    });
}

/// Runs `call` with the client when one is reachable; otherwise reports why on a later frame.
template <class Call>
void WithClient(RemoteRepository::ErrorCallback onError, Call call) {
    std::string reason;
    auto services = BackendServices::Reachable(reason);
    if (!services) {
        FailLater(onError, reason);
        return;
    }
    call(*services->Client(), std::move(onError));
}

ErrorCallback ForwardError(RemoteRepository::ErrorCallback onError) {
    return [onError = std::move(onError)](const BackendError& error) {
        if (onError) {
            onError(error.ErrorMessage);
        }
    };
}

/// The downloads of one load, joined when the last one finishes.
struct Downloads {
    std::vector<std::string> urls;
    std::vector<std::optional<std::string>> texts;
    std::size_t remaining = 0;
    /// The number of files the load asked for: the progress counts against it.
    std::size_t asked = 0;
    std::function<void(float)> progressChanged;
    std::function<void(const RemoteRepository::LoadedFiles&)> onComplete;

    void ReportProgress() const {
        if (progressChanged && asked > 0) {
            // With 4 files asked for and 3 addresses received, the steps are 0.25, 0.5 and 0.75;
            // dividing by the number of addresses would reach 1 despite the missing file.
            progressChanged(static_cast<float>(urls.size() - remaining) / static_cast<float>(asked));
        }
    }

    void Finish() const {
        RemoteRepository::LoadedFiles files;
        for (std::size_t i = 0; i < urls.size(); ++i) {
            auto name = RemoteRepository::GetFileNameFromUrl(urls[i]);
            // emplace keeps the entry already there, so of two addresses with the same file name
            // the earlier one wins, even if its download failed.
            if (!files.emplace(name, texts[i]).second) {
                Platform::Log::Warning(fmt::format(
                    "RemoteRepository: two content addresses give the file name '{0}'; {1} is left out", name,
                    urls[i]));
            }
        }
        if (onComplete) {
            onComplete(files);
        }
    }
};

bool IsSchemeCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

/// Whether `url` begins with a scheme ("http:"), which makes it absolute.
bool HasScheme(std::string_view url) {
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url.front()))) {
        return false;
    }
    // Stops at the first character that no scheme may hold: in "B_Levels/Level1.json" the
    // underscore ends the search, and a colon after a slash does not count.
    for (std::size_t i = 1; i < url.size(); ++i) {
        if (url[i] == ':') {
            return true;
        }
        if (!IsSchemeCharacter(url[i])) {
            return false;
        }
    }
    return false;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Turns a percent sign and two hex digits into one byte: "Level%201.json" gives "Level 1.json". A
// malformed or cut-off escape, such as "%zz" or a final "%2", is copied as it stands.
std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.push_back(text[i]);
    }
    return decoded;
}

} // namespace

void RemoteRepository::LoadInventory(
    std::function<void(const std::vector<ItemInstance>&, const Balances&)> onComplete,
    ErrorCallback onError) {
    // Capturing by reference works because WithClient runs this lambda before it returns; the
    // reply callback outlives the call and so takes onComplete by move.
    WithClient(std::move(onError), [&](Platform::Backend::BackendClient& client, ErrorCallback failed) {
        client.GetInventory(
            {},
            [onComplete = std::move(onComplete)](const InventoryResult& result) {
                if (onComplete) {
                    onComplete(result.Inventory, result.VirtualCurrency);
                }
            },
            ForwardError(std::move(failed)));
    });
}

void RemoteRepository::LoadCatalog(const std::string& catalogName,
                                   std::function<void(const std::vector<CatalogItem>&)> onComplete,
                                   ErrorCallback onError) {
    WithClient(std::move(onError), [&](Platform::Backend::BackendClient& client, ErrorCallback failed) {
        client.GetCatalog(
            {catalogName},
            [onComplete = std::move(onComplete)](const CatalogResult& result) {
                if (onComplete) {
                    onComplete(result.Catalog);
                }
            },
            ForwardError(std::move(failed)));
    });
}

void RemoteRepository::LoadVirtualCurrency(std::function<void(const Balances&)> onComplete,
                                           ErrorCallback onError) {
    WithClient(std::move(onError), [&](Platform::Backend::BackendClient& client, ErrorCallback failed) {
        client.GetInventory(
            {},
            [onComplete = std::move(onComplete)](const InventoryResult& result) {
                if (onComplete) {
                    onComplete(result.VirtualCurrency);
                }
            },
            ForwardError(std::move(failed)));
    });
}

void RemoteRepository::LoadStore(const std::string& catalogName, const std::string& storeId,
                                 std::function<void(const std::vector<StoreItem>&)> onComplete,
                                 ErrorCallback onError) {
    WithClient(std::move(onError), [&](Platform::Backend::BackendClient& client, ErrorCallback failed) {
        client.GetStore(
            {catalogName, storeId},
            [onComplete = std::move(onComplete)](const StoreResult& result) {
                if (onComplete) {
                    onComplete(result.Store);
                }
            },
            ForwardError(std::move(failed)));
    });
}

void RemoteRepository::LoadAssets(const std::vector<std::string>& files,
                                  std::function<void(float)> progressChanged,
                                  std::function<void(const LoadedFiles&)> onComplete, ErrorCallback onError) {
    filesUrls.emplace();
    expectedSize = static_cast<std::int32_t>(files.size());
    auto load = std::make_shared<AssetsLoad>();
    load->id = ++currentLoad;
    load->progressChanged = std::move(progressChanged);
    load->onComplete = std::move(onComplete);
    load->onError = std::move(onError);

    std::string reason;
    auto services = BackendServices::Reachable(reason);
    // For an empty key list with a reachable backend the reason stays empty, so only onComplete
    // runs and no error is reported.
    if (!services || files.empty()) {
        // Nothing will answer, so the load finishes now, on a later frame.
        filesUrls.reset();
        Platform::MainThreadDispatcher::Post([load, reason] {
            if (!reason.empty()) {
                load->Fail(reason);
            }
            if (load->onComplete) {
                load->onComplete({});
            }
        });
        return;
    }
    load->services = services;
    for (const auto& key : files) {
        services->Client()->GetContentUrl(
            {key}, [load](const ContentUrlResult& result) { OnDownloadUrlGot(load, result.URL); },
            [load](const BackendError& error) { OnDownloadUrlFailed(load, error.ErrorMessage); });
    }
}

void RemoteRepository::OnDownloadUrlGot(const std::shared_ptr<AssetsLoad>& load, const std::string& url) {
    // Keeps a reply of a replaced load, or one that comes after gathering has ended, from adding
    // its address to another load's list.
    if (!filesUrls || load->id != currentLoad) {
        load->Fail("Url cache is null");
        return;
    }
    filesUrls->push_back(url);
    // Both outcomes count: with 3 keys, 2 addresses and 1 failure make 3 and end the gathering.
    // OnDownloadUrlFailed makes the same test, as the last reply may be of either kind.
    if (static_cast<std::int32_t>(filesUrls->size()) + load->failed == expectedSize) {
        OnAllUrlsGot(load);
    }
}

void RemoteRepository::OnDownloadUrlFailed(const std::shared_ptr<AssetsLoad>& load,
                                           const std::string& errorMessage) {
    // Reported before the ownership test, so a replaced load still passes on its own error. The
    // test must follow, because onError may itself start a new load that takes over the static
    // state.
    load->Fail(errorMessage);
    if (!filesUrls || load->id != currentLoad) {
        return;
    }
    ++load->failed;
    if (static_cast<std::int32_t>(filesUrls->size()) + load->failed == expectedSize) {
        OnAllUrlsGot(load);
    }
}

void RemoteRepository::OnAllUrlsGot(const std::shared_ptr<AssetsLoad>& load) {
    auto downloads = std::make_shared<Downloads>();
    // The list moves out and filesUrls is emptied before onComplete can run, so that callback may
    // start another LoadAssets without disturbing these downloads.
    downloads->urls = std::move(*filesUrls);
    filesUrls.reset();
    downloads->texts.resize(downloads->urls.size());
    downloads->remaining = downloads->urls.size();
    downloads->asked = static_cast<std::size_t>(expectedSize);
    downloads->progressChanged = std::move(load->progressChanged);
    downloads->onComplete = std::move(load->onComplete);
    if (load->failed > 0) {
        Platform::Log::Warning(
            fmt::format("RemoteRepository: {0} of {1} content addresses could not be had; going on with the "
                        "other {2} files",
                        load->failed, expectedSize, downloads->urls.size()));
    }
    auto services = load->services.lock();
    // Null when the services are gone or closed; Finish then still runs and gives the file names
    // without texts.
    auto* http = services ? services->Http() : nullptr;
    if (downloads->urls.empty() || http == nullptr) {
        downloads->Finish();
        return;
    }
    for (std::size_t i = 0; i < downloads->urls.size(); ++i) {
        // Downloads may end in any order, so each callback keeps its index and writes to the slot
        // of its own address. The shared pointer keeps the joined state alive between them.
        http->Get(downloads->urls[i], [downloads, i](Platform::Result<std::string> text) {
            if (text) {
                downloads->texts[i] = std::move(text).Value();
            } else {
                Platform::Log::Warning("RemoteRepository: " + text.ErrorMessage());
            }
            // Counted down before reporting, so the share includes the download just finished.
            // Failures count too, or Finish would not run after one.
            --downloads->remaining;
            downloads->ReportProgress();
            if (downloads->remaining == 0) {
                downloads->Finish();
            }
        });
    }
}

// Makes the address absolute, strips it to its path and takes the last segment.
// "B_Levels/Level1.json" gets the base in front; dropping scheme and host again leaves
// "/B_Levels/Level1.json", which gives "Level1.json".
std::string RemoteRepository::GetFileNameFromUrl(const std::string& url) {
    std::string resolved;
    if (HasScheme(url)) {
        resolved = url;
    } else if (url.starts_with("//")) {
        resolved = std::string(SomeBaseUri.substr(0, SomeBaseUri.find(':') + 1)) + url;
    } else if (url.starts_with("/")) {
        // Searching from just past the double slash finds the slash that ends the host, at index
        // 20, so the base is taken without its trailing slash.
        auto authorityEnd = SomeBaseUri.find('/', SomeBaseUri.find("//") + 2);
        resolved = std::string(SomeBaseUri.substr(0, authorityEnd)) + url;
    } else {
        resolved = std::string(SomeBaseUri) + url;
    }
    std::string_view rest = resolved;
    // Query and fragment go before decoding, so an escaped question mark (%3F) stays part of the
    // name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    rest.remove_prefix(rest.find(':') + 1);
    if (rest.starts_with("//")) {
        auto pathStart = rest.find('/', 2);
        rest = pathStart == std::string_view::npos ? std::string_view{} : rest.substr(pathStart);
    }
    std::string path = PercentDecoded(rest);
    // Works on the decoded text, so an escaped slash also separates: "a%2Fb.json" gives "b.json".
    // A path ending in a slash gives an empty name.
    auto cut = path.find_last_of("/\\");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // "." and ".." name folders, not files.
    if (name == "." || name == "..") {
        return {};
    }
    return name;
}

} // namespace Data
