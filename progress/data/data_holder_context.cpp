/*
 * Hands out the data holder from the Container, registering an empty one when needed, so callers
 * need no set-up step.
 */
#include "progress/data/data_holder_context.h"

namespace Data {

std::shared_ptr<IDataHolderContext> DataHelper::GlobalData() {
    using Framekit::Services::Container;
    if (!Container::Contains<IDataHolderContext>()) {
        Container::AddOrReplace(std::make_shared<DataHolderContext>());
    }
    return Container::Get<IDataHolderContext>();
}

} // namespace Data
