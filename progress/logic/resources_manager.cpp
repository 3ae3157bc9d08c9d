#include "progress/logic/resources_manager.h"

namespace Oozeway::Logic {

ResourcesManager::ResourcesManager()
    : resources{{"backgrounds", "backgrounds"}, {"teams", "teams"}},
      shopIcons{
          {"coins250", "coins250"},
          {"coins500", "purse500"},
          {"coins750", "put_of_gold750"},
          {"coins1000", "chest1000"},
          {"hints15", "Hints-C"},
          {"hints30", "Hints-C"},
          {"hints75", "Hints-C"},
          {"hints150", "Hints-C"},
          {"undo50", "Undo"},
          {"undo100", "Undo"},
          {"undo200", "Undo"},
          {"undo500", "Undo"},
          {"energy", "Molniya"},
          // The letter between the numbers is the Cyrillic small ha (U+0445), as the sprite is named.
          {"destroyer_slime", "white-slime128\xD1\x85"
                              "128"},
          {"backgrounds", "shop-icon-backgrounds"},
          {"teams", "shop-icon-slimes"},
      } {}

} // namespace Oozeway::Logic
