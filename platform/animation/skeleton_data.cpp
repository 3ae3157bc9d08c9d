/*
 * Builds figures from layered sprites and keyed clips in code and hands them out by name. The
 * helpers in Clips all end in Keys, which appends one timeline to the clip it is given; the
 * builders fill local clips this way and copy them into the figure. Library() runs the builders
 * once, on the first lookup or registration, and keeps the results in one map that Find and
 * Register share. Lookups return pointers into these containers rather than copies, so a clip or
 * slot pointer lasts only until its figure is replaced or its vector changes.
 */
#include "platform/animation/skeleton_data.h"

#include <map>

namespace Platform {

// Matches the exact, case-sensitive name, and the first match wins if two clips share one.
const AnimationClip* SkeletonData::FindAnimation(std::string_view animation) const {
    for (const auto& a : animations) {
        if (a.name == animation) {
            return &a;
        }
    }
    return nullptr;
}

const SlotData* SkeletonData::FindSlot(std::string_view slot) const {
    for (const auto& s : slots) {
        if (s.name == slot) {
            return &s;
        }
    }
    return nullptr;
}

namespace Clips {

// Appends without looking for an existing timeline on the same slot and channel, and keeps the
// keys in the order given. Nothing sorts them, so pass them in rising time.
void Keys(AnimationClip& clip, const std::string& slot, SlotChannel channel,
          std::vector<std::pair<float, float>> keys, Ease ease) {
    Timeline timeline{slot, channel, {}};
    for (auto [time, value] : keys) {
        timeline.keys.push_back({time, value, ease});
    }
    clip.timelines.push_back(std::move(timeline));
}

// Each cycle is squashed most at 30% of its length, overshoots the other way at 65% and is back at
// 1 by its end. With amount 0.07 over one second, y runs 1, 0.93, 1.042, 1 while x runs 1, 1.056,
// 0.972, 1. `cycles` should be at least 1; with 0 the loop adds nothing and just the starting key
// remains.
void SquashStretch(AnimationClip& clip, const std::string& slot, float amount, float start, float length,
                   int cycles) {
    std::vector<std::pair<float, float>> y{{start, 1}};
    std::vector<std::pair<float, float>> x{{start, 1}};
    float step = length / static_cast<float>(cycles);
    for (int i = 0; i < cycles; ++i) {
        float t0 = start + step * static_cast<float>(i);
        y.push_back({t0 + step * 0.3f, 1 - amount});
        x.push_back({t0 + step * 0.3f, 1 + amount * 0.8f});
        y.push_back({t0 + step * 0.65f, 1 + amount * 0.6f});
        x.push_back({t0 + step * 0.65f, 1 - amount * 0.4f});
        // This resting key falls where the next cycle begins, so cycles join without a jump or a
        // doubled key.
        y.push_back({t0 + step, 1});
        x.push_back({t0 + step, 1});
    }
    Keys(clip, slot, SlotChannel::ScaleY, y);
    Keys(clip, slot, SlotChannel::ScaleX, x);
}

// Height 4 over 1.6 seconds in two cycles gives steps of 0.8 and the keys 0:0, 0.4:4, 0.8:0,
// 1.2:4, 1.6:0. Starting and ending at 0 lets the clip loop smoothly.
void Bob(AnimationClip& clip, const std::string& slot, float height, float start, float length, int cycles) {
    std::vector<std::pair<float, float>> keys{{start, 0}};
    float step = length / static_cast<float>(cycles);
    for (int i = 0; i < cycles; ++i) {
        float t0 = start + step * static_cast<float>(i);
        keys.push_back({t0 + step / 2, height});
        keys.push_back({t0 + step, 0});
    }
    Keys(clip, slot, SlotChannel::Y, keys);
}

// Closes to a tenth of the height in 0.06 seconds and reopens in 0.08. The last key is at `at` +
// 0.14, so leave at least that much time before the clip ends.
void Blink(AnimationClip& clip, const std::string& slot, float at) {
    Keys(clip, slot, SlotChannel::ScaleY, {{at, 1}, {at + 0.06f, 0.1f}, {at + 0.14f, 1}}, Ease::Linear);
}

// Reads the clip's duration when called, so set that first. Whole multiples of 360 degrees make a
// looping clip seamless.
void Spin(AnimationClip& clip, const std::string& slot, float degrees) {
    Keys(clip, slot, SlotChannel::Rotation, {{0, 0}, {clip.duration, degrees}}, Ease::Linear);
}

} // namespace Clips

namespace {

// The colour only chooses the figure's name and its body sprite, except that "destroyer" also gets
// a helmet. Slots with the parent "body" are placed relative to it, so they follow its moves.
SkeletonData Slime(const std::string& color) {
    SkeletonData d;
    d.name = "slime_" + color;
    // The body's pivot is its bottom centre, so squashing keeps the slime on the ground.
    d.slots = {
        {"shadow", "Slime/shadow", "", {0, -30}, {70, 18}, {0.5f, 0.5f}, Color::White()},
        {"body", "Slime/body_" + color, "", {0, -36}, {80, 80}, {0.5f, 0.1f}, Color::White()},
        {"light", "Slime/light", "body", {0, 32}, {80, 80}, {0.5f, 0.5f}, Color::White()},
        {"blush", "Slime/blush", "body", {0, 20}, {70, 10}, {0.5f, 0.5f}, Color::White()},
        {"eyes", "Slime/eyes", "body", {1, 36}, {46, 22}, {0.5f, 0.5f}, Color::White()},
        {"mouth", "Slime/mouth", "body", {0, 22}, {22, 10}, {0.5f, 0.5f}, Color::White()},
        {"zzz", "Slime/zzz", "", {26, 22}, {26, 26}, {0.5f, 0.5f}, Color(1, 1, 1, 0)},
    };
    // Index 6 is the place of "zzz" in the list above, so the helmet lands after the mouth and
    // before "zzz" in drawing order. Adding or removing an earlier slot means changing this
    // number.
    if (color == "destroyer") {
        d.slots.insert(d.slots.begin() + 6,
                       {"helmet", "Slime/helmet", "body", {0, 56}, {62, 31}, {0.5f, 0.5f}, Color::White()});
    }
    AnimationClip wait{"wait", 1.4f, {}, {}};
    // The squash fills the first second, the blink runs from 1.1 to 1.24, and the figure then
    // rests until 1.4.
    Clips::SquashStretch(wait, "body", 0.07f, 0, 1.0f, 1);
    Clips::Blink(wait, "eyes", 1.1f);
    // The shadow is widest at 0.3 seconds, just when the body is squashed most.
    Clips::Keys(wait, "shadow", SlotChannel::ScaleX, {{0, 1}, {0.3f, 1.05f}, {1.0f, 1}});
    AnimationClip eat{"eat", 0.9f, {}, {{"mouth", 0, "Slime/mouth_open"}, {"mouth", 0.55f, "Slime/mouth"}}};
    // A stretch, then a squash. The width keys below move the opposite way at the same times,
    // which keeps the area roughly constant: 1.18 by 0.88, then 0.82 by 1.16.
    Clips::Keys(eat, "body", SlotChannel::ScaleY,
                {{0, 1}, {0.2f, 1.18f}, {0.45f, 0.82f}, {0.65f, 1.06f}, {0.9f, 1}});
    Clips::Keys(eat, "body", SlotChannel::ScaleX,
                {{0, 1}, {0.2f, 0.88f}, {0.45f, 1.16f}, {0.65f, 0.97f}, {0.9f, 1}});
    Clips::Keys(eat, "mouth", SlotChannel::ScaleY, {{0, 0.6f}, {0.25f, 1.3f}, {0.55f, 1}});
    AnimationClip sad{"sad_loop", 1.8f, {}, {{"mouth", 0, "Slime/mouth_sad"}}};
    // The height never returns to 1, so the slime stays slumped, and equal first and last keys
    // hide the loop's seam.
    Clips::Keys(sad, "body", SlotChannel::ScaleY, {{0, 0.94f}, {0.9f, 0.88f}, {1.8f, 0.94f}});
    Clips::Keys(sad, "body", SlotChannel::ScaleX, {{0, 1.04f}, {0.9f, 1.08f}, {1.8f, 1.04f}});
    Clips::Keys(sad, "eyes", SlotChannel::ScaleY, {{0, 0.75f}, {0.9f, 0.65f}, {1.8f, 0.75f}});
    // Two equal keys hold the eyes 3 units lower for the whole pass.
    Clips::Keys(sad, "eyes", SlotChannel::Y, {{0, -3}, {1.8f, -3}});
    AnimationClip sleep{"sleep_loop", 2.4f, {}, {{"eyes", 0, "Slime/eyes_closed"}}};
    Clips::SquashStretch(sleep, "body", 0.04f, 0, 2.4f, 1);
    Clips::Keys(sleep, "zzz", SlotChannel::Alpha, {{0, 0}, {0.6f, 1}, {1.8f, 1}, {2.4f, 0}});
    Clips::Keys(sleep, "zzz", SlotChannel::Y, {{0, 0}, {2.4f, 22}}, Ease::Linear);
    Clips::Keys(sleep, "mouth", SlotChannel::ScaleX, {{0, 0.7f}, {2.4f, 0.7f}});
    d.animations = {wait, eat, sad, sleep};
    return d;
}

SkeletonData Bubble() {
    SkeletonData d;
    d.name = "thought_bubble";
    d.slots = {{"bubble", "Bubble/bubble", "", {0, 0}, {84, 84}, {0.1f, 0.1f}, Color::White()}};
    AnimationClip start{"start", 0.35f, {}, {}};
    // OutBack shoots a little past full size before settling at 1, which is the scale where "end"
    // starts. The pivot near a corner makes the bubble grow out of that corner.
    Clips::Keys(start, "bubble", SlotChannel::ScaleX, {{0, 0}, {0.35f, 1}}, Ease::OutBack);
    Clips::Keys(start, "bubble", SlotChannel::ScaleY, {{0, 0}, {0.35f, 1}}, Ease::OutBack);
    AnimationClip idle{"idle", 1.6f, {}, {}};
    Clips::Bob(idle, "bubble", 4, 0, 1.6f, 2);
    AnimationClip end{"end", 0.25f, {}, {}};
    Clips::Keys(end, "bubble", SlotChannel::ScaleX, {{0, 1}, {0.25f, 0}}, Ease::InBack);
    Clips::Keys(end, "bubble", SlotChannel::ScaleY, {{0, 1}, {0.25f, 0}}, Ease::InBack);
    d.animations = {start, idle, end};
    return d;
}

SkeletonData Teleport() {
    SkeletonData d;
    d.name = "teleport";
    d.slots = {
        {"ring", "Teleport/ring", "", {0, 0}, {80, 80}, {0.5f, 0.5f}, Color::White()},
        {"swirl", "Teleport/swirl", "", {0, 4}, {56, 40}, {0.5f, 0.5f}, Color::White()},
        {"light", "Teleport/light", "", {0, 0}, {80, 80}, {0.5f, 0.5f}, Color::White()},
    };
    AnimationClip idle{"idle", 2.0f, {}, {}};
    Clips::Spin(idle, "swirl", -360);
    Clips::Keys(idle, "light", SlotChannel::Alpha, {{0, 0.5f}, {1, 1}, {2, 0.5f}});
    Clips::Keys(idle, "ring", SlotChannel::ScaleX, {{0, 1}, {1, 1.04f}, {2, 1}});
    d.animations = {idle};
    return d;
}

// Reuses the blue slime's slots but replaces its clips, so "wait" or "eat" cannot be found on this
// figure.
SkeletonData LoseCharacter() {
    SkeletonData d = Slime("blue");
    d.name = "lose_character";
    for (auto& slot : d.slots) {
        // Position and size grow together to keep the parts aligned. Pivots are fractions of the
        // size and need no scaling.
        slot.position = slot.position * 2.5f;
        slot.size = slot.size * 2.5f;
    }
    AnimationClip start{"start", 0.8f, {}, {{"mouth", 0, "Slime/mouth_sad"}}};
    // The body drops from 420 to the ground by 0.45, bounces to 24 and lands again at 0.8. The
    // squash keys below run from 0.4 to 0.5 around the first landing, and the shadow is fully
    // visible at 0.45, so move these times together.
    Clips::Keys(start, "body", SlotChannel::Y, {{0, 420}, {0.45f, 0}, {0.6f, 24}, {0.8f, 0}}, Ease::InQuad);
    Clips::Keys(start, "body", SlotChannel::ScaleY, {{0.4f, 1}, {0.5f, 0.78f}, {0.8f, 1}});
    Clips::Keys(start, "body", SlotChannel::ScaleX, {{0.4f, 1}, {0.5f, 1.2f}, {0.8f, 1}});
    Clips::Keys(start, "shadow", SlotChannel::Alpha, {{0, 0}, {0.45f, 1}});
    AnimationClip idle{"idle", 2.0f, {}, {{"mouth", 0, "Slime/mouth_sad"}}};
    Clips::Keys(idle, "body", SlotChannel::Rotation, {{0, -4}, {1, 4}, {2, -4}});
    Clips::Keys(idle, "eyes", SlotChannel::ScaleY, {{0, 0.75f}, {2, 0.75f}});
    Clips::Blink(idle, "eyes", 1.4f);
    d.animations = {start, idle};
    return d;
}

// Built on first use, so it does not depend on the order in which globals are initialised. The
// transparent comparator lets Find search with a string_view without making a string.
std::map<std::string, SkeletonData, std::less<>>& Library() {
    static std::map<std::string, SkeletonData, std::less<>> library = [] {
        std::map<std::string, SkeletonData, std::less<>> built;
        for (const char* color : {"red", "green", "blue", "yellow", "destroyer"}) {
            SkeletonData d = Slime(color);
            built[d.name] = d;
        }
        for (SkeletonData d : {Bubble(), Teleport(), LoseCharacter()}) {
            built[d.name] = d;
        }
        return built;
    }();
    return library;
}

} // namespace

const SkeletonData* SkeletonLibrary::Find(std::string_view name) {
    auto it = Library().find(name);
    return it == Library().end() ? nullptr : &it->second;
}

// An existing name is assigned in place: a figure pointer from an earlier Find then shows the new
// content, but clip and slot pointers taken from the old figure must be fetched again.
void SkeletonLibrary::Register(SkeletonData data) {
    std::string name = data.name;
    Library()[name] = std::move(data);
}

} // namespace Platform
