/*
 * Tints the exit's image from a colour list, once the base class has taken the new target.
 */
#include "screens/views/exit_viewer.h"

#include "platform/render/image.h"
#include "platform/scene/scene_object.h"

#include <algorithm>

namespace Oozeway::View {

void ExitViewer::Show(Logic::GameField::Exit* exit) {
    BaseTargetViewer<Logic::GameField::Exit>::Show(exit);
    auto* image = GameObject().GetComponent<Platform::Image>();
    if (!exit || !image || colors.empty()) {
        return;
    }
    // The list is not empty here, so size() - 1 cannot wrap; with four entries a colour value of 6
    // gives index 3.
    std::size_t index = std::min(colors.size() - 1, static_cast<std::size_t>(exit->Color()));
    image->SetColor(colors[index]);
}

} // namespace Oozeway::View
