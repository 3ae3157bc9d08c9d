/*
 * Answers with the type's name, whatever values an instance holds.
 */
#include "progress/store/store_item.h"

#include "platform/core/type_name.h"

namespace Store {

std::string StoreItemInfo::ToString() {
    return Platform::TypeName<StoreItemInfo>();
}

} // namespace Store
