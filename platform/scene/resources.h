#pragma once

#include "platform/math/vector.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Platform {

class SceneObject;
class Transform;

/// A picture found by resource path. The renderer draws it; without one only its size matters.
struct Sprite {
    std::string path;
    Vector2 size{};
};

/// Template objects and sprites by resource path. A template is a factory that fills a fresh root
/// object; Instantiate builds a copy with Awake held back until the whole hierarchy exists, as copying
/// a prepared object would. Main thread only.
class Resources {
public:
    using Factory = std::function<void(SceneObject& root)>;

    void RegisterTemplate(std::string path, Factory factory);
    bool HasTemplate(std::string_view path) const;
    void RegisterSprite(std::string path, Vector2 size);
    /// The sprite at the path, or null (nothing logged: callers decide whether that is an error).
    const Sprite* LoadSprite(std::string_view path) const;

    /// Builds a copy of the template under `parent` (null: a root of the active scene), named after the
    /// last part of the path; null and an error logged when no template has that path.
    static SceneObject* Instantiate(std::string_view path, Transform* parent = nullptr);

private:
    friend class Engine;
    const Factory* FindTemplate(std::string_view path) const;
    std::map<std::string, Factory, std::less<>> templates;
    std::map<std::string, Sprite, std::less<>> sprites;
};

} // namespace Platform
