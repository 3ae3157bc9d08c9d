#pragma once

namespace Platform {

class Engine;
class PhysicsWorld2D;
class Resources;
class SceneManager;
class SceneObject;

/// Proof that a call comes from one of the engine's own pieces, the only classes that can make one. The
/// engine's internal hooks take it (attaching and activating components, holding wake-ups while a copy or
/// a scene is built, unloading a scene, delivering trigger callbacks, running the frame's stages), so game
/// code, which cannot make one, cannot call them.
class EngineKey {
    EngineKey() = default;
    friend class Engine;
    friend class PhysicsWorld2D;
    friend class Resources;
    friend class SceneManager;
    friend class SceneObject;
};

} // namespace Platform
