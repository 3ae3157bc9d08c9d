#pragma once

#include "framework/view/viewer.h"

#include <vector>

namespace Oozeway::View::Gui {

/// How many stars a MapStarsViewer shows.
struct MapStarsViewerData : Framekit::View::Displayable {
    int stars = 0;

    explicit MapStarsViewerData(int stars) : stars(stars) {}
};

/// A row of star pictures of which the first `stars` are shown (the level start popup's best result).
/// Main thread only.
class MapStarsViewer : public Framekit::View::BaseTargetViewer<MapStarsViewerData> {
public:
    std::vector<Platform::Ref<Platform::SceneObject>> stars;

    using BaseTargetViewer<MapStarsViewerData>::Show;
    /// Hides every star, then shows the first `data->stars` of them (those beyond the list are ignored).
    void Show(MapStarsViewerData* data) override;
};

} // namespace Oozeway::View::Gui
