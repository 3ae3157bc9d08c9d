#pragma once

#include <map>
#include <string>

namespace Oozeway::Logic {

/// Fixed names of resource folders and of the store items' icon sprites. Read only after construction;
/// main thread only.
class ResourcesManager {
public:
    ResourcesManager();

    /// Resource folder names by resource kind ("backgrounds", "teams").
    const std::map<std::string, std::string>& ResourcesDictionary() const { return resources; }
    /// Icon sprite names by store item id ("coins500" → "purse500").
    const std::map<std::string, std::string>& ShopIconsDictionary() const { return shopIcons; }

private:
    std::map<std::string, std::string> resources;
    std::map<std::string, std::string> shopIcons;
};

} // namespace Oozeway::Logic
