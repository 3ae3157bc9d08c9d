/*
 * Answers the page's question where a widget or a field cell is. ExposeToPage stores the host, and
 * each later oozeway_locate call has Locate look the id up in the active scene and returns the
 * result as JSON text; before that the answer is "{}".
 */
#include "app/oozeway/page_automation.h"
#include "gameplay/play/level_scene.h"
#include "platform/render/canvas.h"
#include "platform/ui/widget_finder.h"

#include <cstdio>
#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Not owned; the host must outlive the page's calls.
Platform::WindowHost* exposed = nullptr;

nlohmann::json Locate(Platform::WindowHost& host, const std::string& id) {
    auto& engine = host.GetEngine();
    nlohmann::json found = {{"scene", engine.Scenes().ActiveScene().name}, {"visible", false}};
    Platform::Vector2 screen;
    int x = 0;
    int y = 0;
    // Both numbers must be read, so "cell:3,4" is a cell, while "cell:3" is looked up as a widget
    // id.
    if (std::sscanf(id.c_str(), "cell:%d,%d", &x, &y) == 2) {
        if (found["scene"] != "LevelTemplate") {
            return found;
        }
        screen = Oozeway::Play::LevelScene::CellCentre(x, y);
        found["interactable"] = true;
    } else {
        auto widget = Platform::WidgetFinder(engine).Find(id);
        if (!widget) {
            return found;
        }
        const auto& rect = widget.Value().screenRect;
        // The finder measures y down from the top; the screen's points count y up.
        screen = {rect.x + rect.width / 2,
                  static_cast<float>(Platform::Screen::Height()) - (rect.y + rect.height / 2)};
        found["interactable"] = widget.Value().interactable;
        found["text"] = widget.Value().text;
    }
    auto point = host.ScreenToWindow(screen);
    found["visible"] = true;
    found["x"] = point.x;
    found["y"] = point.y;
    return found;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* oozeway_locate(const char* id) {
    // Static, so the returned pointer stays valid until the next call overwrites the text.
    static std::string answer;
    answer = exposed ? Locate(*exposed, id).dump() : std::string("{}");
    return answer.c_str();
}

namespace Oozeway::App {

void ExposeToPage(Platform::WindowHost& host) {
    exposed = &host;
}

} // namespace Oozeway::App
