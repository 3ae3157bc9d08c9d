#pragma once

#include "platform/backend/backend_records.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Data {

/// The game's read-only calls to its backend service, through the clients of the registered
/// BackendServices. Every operation returns at once; later, on the main thread, the success or the
/// error callback runs (either may be empty), the error with the service's `ErrorMessage` unchanged.
/// When no backend is reachable (no BackendServices registered, or it could not connect) the error
/// callback gets the reason, on a later frame. Nothing is cached. Call from the main thread only.
class RemoteRepository {
public:
    using ErrorCallback = std::function<void(const std::string&)>;
    /// Currency code → balance ("SC" holds the coins).
    using Balances = std::map<std::string, std::int32_t>;
    /// File name → downloaded text; none where the download failed.
    using LoadedFiles = std::map<std::string, std::optional<std::string>>;

    /// The player's items and balances.
    static void LoadInventory(
        std::function<void(const std::vector<Platform::Backend::ItemInstance>&, const Balances&)> onComplete,
        ErrorCallback onError);
    /// The items of the catalogue `catalogName`.
    static void
    LoadCatalog(const std::string& catalogName,
                std::function<void(const std::vector<Platform::Backend::CatalogItem>&)> onComplete,
                ErrorCallback onError);
    /// The player's balances (the inventory read, its items ignored); an empty dictionary for a player
    /// with no currency.
    static void LoadVirtualCurrency(std::function<void(const Balances&)> onComplete, ErrorCallback onError);
    /// The listing of store `storeId` in catalogue `catalogName`.
    static void LoadStore(const std::string& catalogName, const std::string& storeId,
                          std::function<void(const std::vector<Platform::Backend::StoreItem>&)> onComplete,
                          ErrorCallback onError);

    /// Downloads the content files under `files` (keys such as "B_Levels/Level1.json"): asks the service
    /// for every key's download address at once, then, once every request has answered, downloads every
    /// address at once and joins the downloads before `onComplete` runs, once, with each address's file
    /// name and text. A failed download is no error: its file's text is none.
    ///
    /// A failed address request is reported through `onError` with its message, and the load still
    /// finishes with the files whose addresses arrived, so a caller waiting for `onComplete` is never
    /// left waiting. Without a reachable backend `onError` gets the reason once and `onComplete` an
    /// empty dictionary. Only one load may gather addresses at a time: a new LoadAssets replaces the
    /// address list of an earlier one, whose later address replies each report "Url cache is null" and
    /// which never completes. `progressChanged` (may be empty) runs after each finished download, failed
    /// or not, with the share of the asked-for files finished so far (0 to 1; short of 1 when address
    /// requests failed), the last time just before `onComplete`.
    static void LoadAssets(const std::vector<std::string>& files, std::function<void(float)> progressChanged,
                           std::function<void(const LoadedFiles&)> onComplete, ErrorCallback onError);

    /// The last segment of the address's path, percent-escapes decoded, without query or fragment; a
    /// relative address is read against a fixed dummy base, so "B_Levels/Level1.json" and
    /// "http://host/content/B_Levels/Level1.json?v=2" both give "Level1.json". Empty when the path ends
    /// in a folder. Any thread.
    static std::string GetFileNameFromUrl(const std::string& url);

private:
    struct AssetsLoad;
    static void OnDownloadUrlGot(const std::shared_ptr<AssetsLoad>& load, const std::string& url);
    static void OnDownloadUrlFailed(const std::shared_ptr<AssetsLoad>& load, const std::string& errorMessage);
    static void OnAllUrlsGot(const std::shared_ptr<AssetsLoad>& load);

    /// The addresses gathered by the current LoadAssets, in the order the service returned them; none
    /// when no load is gathering.
    static std::optional<std::vector<std::string>> filesUrls;
    /// Number of files the current LoadAssets asked for.
    static std::int32_t expectedSize;
    /// Which LoadAssets owns filesUrls.
    static std::uint64_t currentLoad;
    static constexpr std::string_view SomeBaseUri = "http://some.base.uri/";
};

} // namespace Data
