#pragma once

#include "platform/math/vector.h"
#include "platform/render/color.h"
#include "platform/tween/ease.h"

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// One layered picture of a figure: a sprite at a place relative to its parent slot (or the figure's
/// root), with a size, a pivot inside it and a setup colour.
struct SlotData {
    std::string name;
    std::string sprite;
    std::string parent; // empty: the figure's root
    Vector2 position{};
    Vector2 size{80, 80};
    Vector2 pivot{0.5f, 0.5f};
    Color color = Color::White();
};

/// What a timeline animates on a slot: offsets from the setup place, scale factors, degrees, alpha factor.
enum class SlotChannel { X, Y, ScaleX, ScaleY, Rotation, Alpha };

struct Keyframe {
    float time = 0;
    float value = 0;
    /// The curve from this key to the next.
    Ease ease = Ease::InOutSine;
};

struct Timeline {
    std::string slot;
    SlotChannel channel = SlotChannel::ScaleY;
    std::vector<Keyframe> keys;
};

/// The slot shows another sprite from this time on within the pass (e.g. closed eyes).
struct AttachmentKey {
    std::string slot;
    float time = 0;
    std::string sprite;
};

/// A named animation: timelines over `duration` seconds.
struct AnimationClip {
    std::string name;
    float duration = 1;
    std::vector<Timeline> timelines;
    std::vector<AttachmentKey> attachments;
};

/// A figure: its slots in drawing order and its animations. Main thread only.
struct SkeletonData {
    std::string name;
    std::vector<SlotData> slots;
    std::vector<AnimationClip> animations;

    const AnimationClip* FindAnimation(std::string_view animation) const;
    const SlotData* FindSlot(std::string_view slot) const;
};

/// The figures the game uses, by name: "slime_red", "slime_green", "slime_blue", "slime_yellow",
/// "slime_destroyer" (animations "wait", "eat", "sad_loop", "sleep_loop"), "thought_bubble" ("start",
/// "idle", "end"), "teleport" ("idle"; slots "ring", "swirl" and "light") and "lose_character"
/// ("start", "idle"). Their clips are made procedurally from squash and stretch, bob, blink and spin.
class SkeletonLibrary {
public:
    /// The figure with this name, or null.
    static const SkeletonData* Find(std::string_view name);
    /// Adds or replaces a figure (tests and tools).
    static void Register(SkeletonData data);
};

/// Building blocks of procedural clips.
namespace Clips {
/// A breathing squash and stretch of a slot: scale y goes by `amount`, scale x the opposite way.
void SquashStretch(AnimationClip& clip, const std::string& slot, float amount, float start, float length,
                   int cycles = 1);
/// An up-and-down bob of `height` units.
void Bob(AnimationClip& clip, const std::string& slot, float height, float start, float length,
         int cycles = 1);
/// Closes and opens a slot (eyes) by scale y, quickly, at `at`.
void Blink(AnimationClip& clip, const std::string& slot, float at);
/// Turns a slot by `degrees` over the clip's whole duration, linearly.
void Spin(AnimationClip& clip, const std::string& slot, float degrees);
/// A timeline from (time, value) pairs with one easing.
void Keys(AnimationClip& clip, const std::string& slot, SlotChannel channel,
          std::vector<std::pair<float, float>> keys, Ease ease = Ease::InOutSine);
} // namespace Clips

} // namespace Platform
