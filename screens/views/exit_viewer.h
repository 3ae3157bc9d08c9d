#pragma once

#include "framework/view/viewer.h"
#include "gameplay/elements/exit.h"
#include "platform/render/color.h"

#include <cstdint>
#include <vector>

namespace Oozeway::View {

/// Colours the image on its own object by its exit's colour (the Destroyer colour, and any colour past
/// the list, takes the last entry). Main thread only.
class ExitViewer : public Framekit::View::BaseTargetViewer<Logic::GameField::Exit> {
public:
    /// Directional animation names of an exit; not driven.
    enum class ExitAnimationState : std::int32_t { Down = 0, Up = 1, Right = 2, Left = 3 };

    /// In the order of SlimeColor.
    std::vector<Platform::Color> colors{Platform::Color(1, 0, 0, 1), Platform::Color(0, 1, 0, 1),
                                        Platform::Color(0, 0, 1, 1),
                                        Platform::Color(1, 0.9215686f, 0.0156863f, 1)};

    using BaseTargetViewer<Logic::GameField::Exit>::Show;
    void Show(Logic::GameField::Exit* exit) override;
};

} // namespace Oozeway::View
