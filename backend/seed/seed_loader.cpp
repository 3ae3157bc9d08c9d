/*
 * Loads a seed directory into one SeedData and checks it on the way. LoadSeedDirectory reads four
 * required JSON files and hands them to ParseSeed, then adds the optional ad reward settings,
 * receipt keys and level files. Catalogues are parsed first, because store items and starting
 * inventory are checked against the item ids they define. The first problem stops the load: it is
 * passed up from the entry to its list and then to the file, and comes back as an error instead of
 * a partly filled seed.
 */
#include "backend/seed/seed_loader.h"

#include "backend/service/economy_rules.h"
#include "backend/service/json_fields.h"
#include "platform/crypto/ed25519.h"

#include <fmt/format.h>
#include <fstream>
#include <set>
#include <sstream>

namespace Oozeway::Backend {

using Platform::Error;
using Platform::Result;

namespace {

constexpr std::size_t MAX_ID_LENGTH = 64;
constexpr std::size_t MAX_TEXT_LENGTH = 1000;
// Limits each file read here, the JSON documents as well as every level file, to 1 MiB.
constexpr std::size_t MAX_CONTENT_BYTES = 1024 * 1024;
constexpr std::int64_t MAX_PRICE = 0xFFFFFFFFll;

// Accepts 1 to 8 characters of A-Z and 0-9, so "AB1" passes while "ab" and an empty code do not.
bool IsCurrencyCode(std::string_view code) {
    if (code.empty() || code.size() > 8) {
        return false;
    }
    for (char c : code) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

/// The value when it is a JSON integer within [min, max].
std::optional<std::int64_t> IntegerIn(const nlohmann::json& value, std::int64_t min, std::int64_t max) {
    // The JSON library reports unsigned values as integers too, so they have to be tested first: a
    // number above the signed 64-bit range would otherwise turn negative in the conversion.
    if (value.is_number_unsigned()) {
        auto raw = value.get<std::uint64_t>();
        // Comparing as unsigned first makes the cast back to signed lossless. `max` must not be
        // negative, as it would become a huge unsigned limit. With a maximum of 4294967295, the
        // value 4294967296 is refused.
        if (raw > static_cast<std::uint64_t>(max) || static_cast<std::int64_t>(raw) < min) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(raw);
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number < min || number > max) {
            return std::nullopt;
        }
        return number;
    }
    // Floating-point numbers end here as well, so 5.0 is refused although its value is whole.
    return std::nullopt;
}

// The size is checked before any content is read, so an oversized file is never loaded into
// memory. Binary mode keeps the bytes as they are on disk, line endings included.
Result<std::string> ReadFile(const std::filesystem::path& path, std::size_t maxBytes) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (error) {
        return Error{fmt::format("Cannot read {0}: {1}", path.string(), error.message())};
    }
    if (size > maxBytes) {
        return Error{fmt::format("{0} is larger than {1} bytes", path.string(), maxBytes)};
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // Catches a file that could not be opened. An empty file sets the fail flag on `text`, not on
    // `file`, and so gives an empty string without an error.
    if (!file) {
        return Error{fmt::format("Cannot read {0}", path.string())};
    }
    return text.str();
}

Result<nlohmann::json> ReadJson(const std::filesystem::path& path) {
    auto text = ReadFile(path, MAX_CONTENT_BYTES);
    if (!text) {
        return Error{text.ErrorMessage()};
    }
    // With exceptions turned off, a syntax error gives a discarded value, which is turned into an
    // error naming the path. An empty file ends up there too.
    auto json = nlohmann::json::parse(text.Value(), nullptr, false);
    if (json.is_discarded()) {
        return Error{fmt::format("{0} is not valid JSON", path.string())};
    }
    return json;
}

/// Reads a price dictionary (code → unsigned 32-bit) into `item` under `name` when present.
void ReadPrices(JsonFields& fields, const nlohmann::json& source, std::string_view name,
                nlohmann::json& item) {
    const auto* prices = fields.Object(name, false);
    if (prices == nullptr) {
        return;
    }
    // Prices are gathered in a separate object and moved into `item` after the last one has
    // passed, so a bad price leaves no half-filled dictionary behind.
    nlohmann::json copy = nlohmann::json::object();
    for (const auto& [code, price] : prices->items()) {
        if (!IsCurrencyCode(code) || !IntegerIn(price, 0, MAX_PRICE)) {
            fields.Fail(fmt::format("'{0}' of item '{1}' must map currency codes to prices from 0 to {2}",
                                    name, source.value("ItemId", ""), MAX_PRICE));
            return;
        }
        copy[code] = price;
    }
    item[std::string(name)] = std::move(copy);
}

Error SeedError(std::string_view file, const std::string& problem) {
    return Error{fmt::format("Seed file {0}: {1}", file, problem)};
}

} // namespace

// Works on parsed documents and touches no files. The order of the four parts matters:
// `catalogItems` is filled by the catalogues and then read by the stores and the starting
// inventory.
Result<SeedData> ParseSeed(const nlohmann::json& catalogsJson, const nlohmann::json& storesJson,
                           const nlohmann::json& titleJson, const nlohmann::json& newPlayerJson) {
    SeedData seed;
    std::map<std::string, std::set<std::string>> catalogItems;

    JsonFields catalogs(catalogsJson);
    const auto* catalogList = catalogs.Array("Catalogs", true);
    for (std::size_t i = 0; catalogList != nullptr && i < catalogList->size() && catalogs.Ok(); ++i) {
        JsonFields catalog((*catalogList)[i], fmt::format("Catalogs[{0}]", i));
        CatalogSeed entry;
        entry.catalogVersion = catalog.String("CatalogVersion", 1, MAX_ID_LENGTH);
        const auto* items = catalog.Array("Items", true);
        // Catalogues with the same version share one id set, so an item repeated across them is
        // also reported as listed twice.
        auto& ids = catalogItems[entry.catalogVersion];
        for (std::size_t j = 0; items != nullptr && j < items->size() && catalog.Ok(); ++j) {
            JsonFields item((*items)[j], fmt::format("Catalogs[{0}].Items[{1}]", i, j));
            // The item is rebuilt from the named fields, so other fields in the source are
            // dropped. Its version is taken from the enclosing catalogue, whatever the item itself
            // may say.
            nlohmann::json copy;
            copy["ItemId"] = item.String("ItemId", 1, MAX_ID_LENGTH);
            copy["DisplayName"] = item.String("DisplayName", 0, MAX_TEXT_LENGTH);
            copy["Description"] = item.String("Description", 0, MAX_TEXT_LENGTH);
            copy["CatalogVersion"] = entry.catalogVersion;
            // insert() reports through `second` whether the id was new. Testing Ok() first keeps
            // the id of an invalid item out of the set.
            if (item.Ok() && !ids.insert(copy["ItemId"].get<std::string>()).second) {
                item.Fail(fmt::format("item '{0}' is listed twice", copy["ItemId"].get<std::string>()));
            }
            if (!item.Ok()) {
                // Each nesting level has its own JsonFields, so a problem has to be handed to the
                // outer one. Without that the outer loop would carry on and the error would be
                // lost.
                catalog.Fail(item.Problem());
                break;
            }
            entry.items.push_back(std::move(copy));
        }
        if (!catalog.Ok()) {
            catalogs.Fail(catalog.Problem());
            break;
        }
        seed.catalogs.push_back(std::move(entry));
    }
    if (!catalogs.Ok()) {
        return SeedError("catalogs.json", catalogs.Problem());
    }

    JsonFields stores(storesJson);
    const auto* storeList = stores.Array("Stores", true);
    for (std::size_t i = 0; storeList != nullptr && i < storeList->size() && stores.Ok(); ++i) {
        JsonFields store((*storeList)[i], fmt::format("Stores[{0}]", i));
        StoreSeed entry;
        entry.catalogVersion = store.String("CatalogVersion", 1, MAX_ID_LENGTH);
        entry.storeId = store.String("StoreId", 1, MAX_ID_LENGTH);
        const auto* items = store.Array("Items", true);
        // Checked before the items, so an unknown catalogue is reported once and by name, not as a
        // missing item. It also means the [] lookup further down finds an existing entry.
        if (store.Ok() && !catalogItems.contains(entry.catalogVersion)) {
            store.Fail(fmt::format("catalogue '{0}' does not exist", entry.catalogVersion));
        }
        for (std::size_t j = 0; items != nullptr && j < items->size() && store.Ok(); ++j) {
            JsonFields item((*items)[j], fmt::format("Stores[{0}].Items[{1}]", i, j));
            nlohmann::json copy;
            copy["ItemId"] = item.String("ItemId", 1, MAX_ID_LENGTH);
            ReadPrices(item, (*items)[j], "VirtualCurrencyPrices", copy);
            ReadPrices(item, (*items)[j], "RealCurrencyPrices", copy);
            if (item.Ok() &&
                !catalogItems[entry.catalogVersion].contains(copy["ItemId"].get<std::string>())) {
                item.Fail(fmt::format("item '{0}' has no entry in catalogue '{1}'",
                                      copy["ItemId"].get<std::string>(), entry.catalogVersion));
            }
            if (!item.Ok()) {
                store.Fail(item.Problem());
                break;
            }
            entry.items.push_back(std::move(copy));
        }
        if (!store.Ok()) {
            stores.Fail(store.Problem());
            break;
        }
        seed.stores.push_back(std::move(entry));
    }
    if (!stores.Ok()) {
        return SeedError("stores.json", stores.Problem());
    }

    JsonFields title(titleJson);
    const auto* data = title.Object("Data", true);
    if (data != nullptr) {
        for (const auto& [key, value] : data->items()) {
            // Values must be JSON strings, so {"A": 5} is refused while {"A": "5"} is accepted. A
            // number or structure has to be stored in its text form.
            if (key.empty() || key.size() > MAX_ID_LENGTH || !value.is_string()) {
                title.Fail(fmt::format("'Data.{0}' must be a string under a key of 1 to {1} bytes", key,
                                       MAX_ID_LENGTH));
                break;
            }
            seed.titleData[key] = value.get<std::string>();
        }
    }
    if (!title.Ok()) {
        return SeedError("title_data.json", title.Problem());
    }

    JsonFields player(newPlayerJson);
    const auto* balances = player.Object("InitialBalances", true);
    if (balances != nullptr) {
        for (const auto& [code, amount] : balances->items()) {
            // The checked number is kept so that the value stored below is the one that passed the
            // range test. Zero is a valid starting balance.
            auto valid = IntegerIn(amount, 0, MAX_BALANCE);
            if (!IsCurrencyCode(code) || !valid) {
                player.Fail(fmt::format("'InitialBalances' must map currency codes (1 to 8 of A-Z, 0-9) to "
                                        "amounts from 0 to {1}; '{0}' does not",
                                        code, MAX_BALANCE));
                break;
            }
            seed.economy.initialBalances[code] = *valid;
        }
    }
    const auto* grants = player.Array("InitialInventory", false);
    for (std::size_t i = 0; grants != nullptr && i < grants->size() && player.Ok(); ++i) {
        JsonFields grant((*grants)[i], fmt::format("InitialInventory[{0}]", i));
        EconomySettings::Grant entry{grant.String("CatalogVersion", 1, MAX_ID_LENGTH),
                                     grant.String("ItemId", 1, MAX_ID_LENGTH)};
        // For an unknown catalogue, [] adds an empty set, which contains nothing, so the grant
        // fails with the same message as an unknown item. The added set has no further effect, as
        // nothing after this loop looks at the catalogues.
        if (grant.Ok() && !catalogItems[entry.catalogVersion].contains(entry.itemId)) {
            grant.Fail(fmt::format("item '{0}' has no entry in catalogue '{1}'", entry.itemId,
                                   entry.catalogVersion));
        }
        if (!grant.Ok()) {
            player.Fail(grant.Problem());
            break;
        }
        seed.economy.initialInventory.push_back(std::move(entry));
    }
    if (!player.Ok()) {
        return SeedError("new_player.json", player.Problem());
    }
    return seed;
}

// The token lifetime may run from 1 second to 7 days, which is 604800 seconds.
Result<AdRewardSettings> ParseAdRewards(const nlohmann::json& adRewards) {
    JsonFields fields(adRewards);
    AdRewardSettings settings;
    settings.verifyKeyPem = fields.String("VerifyKey", 1, 4096);
    settings.tokenLifetimeSeconds = fields.Integer("TokenLifetimeSeconds", 1, 7 * 24 * 3600);
    // The key is parsed here just to prove that it can be used; the settings keep the PEM text.
    // Testing Ok() first leaves an earlier problem as the one reported.
    if (fields.Ok() && !Platform::Crypto::Ed25519VerifyKey::FromPem(settings.verifyKeyPem)) {
        fields.Fail("'VerifyKey' must be an Ed25519 public key in PEM");
    }
    if (!fields.Ok()) {
        return SeedError("ad_rewards.json", fields.Problem());
    }
    return settings;
}

namespace {

// Writes straight into `seed`, so keys accepted before a bad one stay there. The caller has to
// drop the seed on failure, as LoadSeedDirectory does.
Platform::Status ParseReceiptKeys(const nlohmann::json& document, SeedData& seed) {
    JsonFields file(document);
    const auto* keys = file.Object("ReceiptKeys", true);
    if (keys != nullptr) {
        for (const auto& [store, pem] : keys->items()) {
            // The type test must come before get<std::string>(), which throws on a value that is
            // not a string.
            if (!IsIdentifier(store, MAX_ID_LENGTH) || !pem.is_string() ||
                !Platform::Crypto::Ed25519VerifyKey::FromPem(pem.get<std::string>())) {
                file.Fail(fmt::format("'ReceiptKeys.{0}' must be an Ed25519 public key in PEM form under a "
                                      "store name of letters, digits or '_-.:'",
                                      store));
                break;
            }
            seed.receiptKeys[store] = pem.get<std::string>();
        }
    }
    if (!file.Ok()) {
        return SeedError("purchases.json", file.Problem());
    }
    return Platform::Success();
}

} // namespace

Result<SeedData> LoadSeedDirectory(const std::filesystem::path& directory) {
    auto backend = directory / "backend";
    if (!std::filesystem::is_directory(backend)) {
        return Error{fmt::format("Seed directory {0} has no backend/ folder", directory.string())};
    }
    std::vector<nlohmann::json> documents;
    // ParseSeed receives these documents by index, so the order of the names must match the order
    // of its parameters.
    for (const char* name : {"catalogs.json", "stores.json", "title_data.json", "new_player.json"}) {
        auto json = ReadJson(backend / name);
        if (!json) {
            return Error{json.ErrorMessage()};
        }
        documents.push_back(std::move(json.Value()));
    }
    auto seed = ParseSeed(documents[0], documents[1], documents[2], documents[3]);
    if (!seed) {
        return seed;
    }
    // Optional: a seed without it accepts no rewarded-video token.
    if (auto adRewardsFile = backend / "ad_rewards.json"; std::filesystem::exists(adRewardsFile)) {
        // Once the file exists it has to be valid: a broken one fails the whole load and is not
        // treated as absent. The same holds for purchases.json.
        auto json = ReadJson(adRewardsFile);
        if (!json) {
            return Error{json.ErrorMessage()};
        }
        auto adRewards = ParseAdRewards(json.Value());
        if (!adRewards) {
            return Error{adRewards.ErrorMessage()};
        }
        seed.Value().economy.adRewards = std::move(adRewards).Value();
    }
    // Without purchases.json the service sells nothing for real money: every receipt is refused.
    if (std::filesystem::exists(backend / "purchases.json")) {
        auto purchases = ReadJson(backend / "purchases.json");
        if (!purchases) {
            return Error{purchases.ErrorMessage()};
        }
        if (auto keys = ParseReceiptKeys(purchases.Value(), seed.Value()); !keys) {
            return Error{keys.ErrorMessage()};
        }
    }
    auto levels = directory / "levels";
    std::error_code error;
    // The levels folder is optional, and without it the seed carries no level content. Subfolders
    // are not searched.
    if (std::filesystem::is_directory(levels, error)) {
        for (const auto& entry : std::filesystem::directory_iterator(levels, error)) {
            auto name = entry.path().filename().string();
            // Entries that do not fit are passed over without an error, whereas a matching file
            // that cannot be read or is too large fails the load.
            if (!entry.is_regular_file() || entry.path().extension() != ".json" || !IsIdentifier(name, 128)) {
                continue;
            }
            auto text = ReadFile(entry.path(), MAX_CONTENT_BYTES);
            if (!text) {
                return Error{text.ErrorMessage()};
            }
            // Level files are kept as raw text and not parsed here. The key includes the
            // extension, so 12.json is stored under the prefix followed by "12.json".
            seed.Value().content[LEVEL_CONTENT_PREFIX + name] = std::move(text.Value());
        }
        // If the folder cannot be opened, the iterator starts at its end and the loop body never
        // runs, so without this check the failure would look like an empty folder.
        if (error) {
            return Error{fmt::format("Cannot list {0}: {1}", levels.string(), error.message())};
        }
    }
    return seed;
}

} // namespace Oozeway::Backend
