#pragma once

#include "platform/animation/skeleton_data.h"
#include "platform/core/event.h"
#include "platform/render/color.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform {

class Image;
class SceneObject;

/// One animation playing on a track.
class TrackEntry {
public:
    const std::string& AnimationName() const { return clip->name; }
    const AnimationClip& Animation() const { return *clip; }
    int TrackIndex() const { return track; }
    bool Loop() const { return loop; }
    /// Seconds since it started on its track.
    float TrackTime() const { return time; }
    /// Completed passes so far.
    int Completions() const { return completions; }

private:
    friend class SkeletonAnimation;
    const AnimationClip* clip = nullptr;
    int track = 0;
    bool loop = false;
    float time = 0;
    float delay = 0;
    int completions = 0;
};

/// One layered picture of a figure at run time: its scene object (with an Image) and its colour.
class Slot {
public:
    const std::string& Name() const { return data->name; }
    /// The tint of the slot (the setup colour to begin with); the animation's alpha multiplies it.
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    SceneObject* Object() const { return object.Get(); }

private:
    friend class SkeletonAnimation;
    const SlotData* data = nullptr;
    Ref<SceneObject> object;
    Ref<Image> image;
    Color color = Color::White();
};

/// The figure's pose controls: horizontal mirroring and the slots.
class Skeleton {
public:
    /// -1 mirrors the figure horizontally, 1 shows it as drawn.
    float ScaleX() const { return scaleX; }
    void SetScaleX(float value) { scaleX = value; }
    std::vector<Slot>& Slots() { return slots; }
    Slot* FindSlot(std::string_view name);
    /// Tints every slot.
    void SetColor(Color value);

private:
    friend class SkeletonAnimation;
    float scaleX = 1;
    std::vector<Slot> slots;
};

/// A layered figure with named animations on tracks, standing in for a skeletal-animation runtime.
/// It builds one child object per slot when it wakes; every update it advances its tracks by the frame's
/// game time and poses the slots. `Complete` is raised when an animation finishes (once for a single
/// pass, after every pass for a looping one), on the main thread from its update. A track's queued
/// animation starts when the current one completes. Main thread only.
class SkeletonAnimation : public Component {
public:
    explicit SkeletonAnimation(std::string skeletonName);
    explicit SkeletonAnimation(const SkeletonData& data);

    /// Raised with the entry whose animation completed.
    Event<const TrackEntry&> Complete;
    float timeScale = 1;

    /// Starts an animation on a track at once, replacing what played there; null (and a warning) when the
    /// figure has no animation of that name.
    TrackEntry* SetAnimation(int track, const std::string& animation, bool loop);
    /// Queues an animation after the track's current one (at once when the track is empty).
    TrackEntry* AddAnimation(int track, const std::string& animation, bool loop, float delay = 0);
    TrackEntry* GetCurrent(int track) const;
    void ClearTracks();
    void ClearTrack(int track);

    /// The figure's slots exist from the moment the component is added.
    Skeleton& GetSkeleton();
    const SkeletonData* Data() const { return data; }
    /// Poses the figure now for the current track times (the update does this every frame).
    void ApplyPose();

protected:
    void Awake() override;
    void Update() override;

private:
    struct Track {
        std::shared_ptr<TrackEntry> current;
        std::vector<std::shared_ptr<TrackEntry>> queue;
    };
    std::shared_ptr<TrackEntry> Make(int track, const std::string& animation, bool loop);
    void Advance(float delta);
    void EnsureBuilt();

    std::string skeletonName;
    const SkeletonData* data = nullptr;
    Skeleton skeleton;
    Ref<SceneObject> root;
    std::vector<Track> tracks;
    bool built = false;
};

} // namespace Platform
