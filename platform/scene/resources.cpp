/*
 * Keeps template factories and sprites by path, and builds copies of templates in the current
 * engine. Instantiate brackets the factory call with the engine's construction hold, so components
 * wake only once the copy is complete.
 */
#include "platform/scene/resources.h"

#include "platform/core/log.h"
#include "platform/scene/engine.h"

#include <fmt/format.h>

namespace Platform {

void Resources::RegisterTemplate(std::string path, Factory factory) {
    // Registering a path again replaces its earlier factory.
    templates[std::move(path)] = std::move(factory);
}

bool Resources::HasTemplate(std::string_view path) const {
    return templates.find(path) != templates.end();
}

const Resources::Factory* Resources::FindTemplate(std::string_view path) const {
    auto it = templates.find(path);
    return it == templates.end() ? nullptr : &it->second;
}

void Resources::RegisterSprite(std::string path, Vector2 size) {
    // Copies the path into the sprite, as the next line moves it into the key.
    Sprite sprite{path, size};
    sprites[std::move(path)] = std::move(sprite);
}

const Sprite* Resources::LoadSprite(std::string_view path) const {
    auto it = sprites.find(path);
    return it == sprites.end() ? nullptr : &it->second;
}

SceneObject* Resources::Instantiate(std::string_view path, Transform* parent) {
    Engine& engine = Engine::Current();
    const Factory* factory = engine.GetResources().FindTemplate(path);
    if (!factory) {
        Log::Error(fmt::format("Resources: no template at path '{0}'.", path));
        return nullptr;
    }
    // "ui/menu/Button" gives the name "Button"; a path without a slash is used whole.
    auto slash = path.rfind('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    // Copy the factory: it may register templates, which can move the map's entries.
    Factory build = *factory;
    engine.BeginConstruction(EngineKey{});
    SceneObject& root = engine.CreateObject(std::move(name), parent);
    build(root);
    // Inside another factory the outer hold remains, so the returned copy may not be awake yet.
    engine.EndConstruction(EngineKey{}, root);
    return &root;
}

} // namespace Platform
