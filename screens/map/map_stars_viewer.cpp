/*
 * Shows the first stars of a row, up to the count in the data, and hides the rest; null data
 * counts as 0.
 */
#include "screens/map/map_stars_viewer.h"

namespace Oozeway::View::Gui {

void MapStarsViewer::Show(MapStarsViewerData* data) {
    BaseTargetViewer::Show(data);
    int shown = data ? data->stars : 0;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (Platform::SceneObject* star = stars[i].Get()) {
            star->SetActive(static_cast<int>(i) < shown);
        }
    }
}

} // namespace Oozeway::View::Gui
