/*
 * Plays keyframed clips on a figure made of image slots. EnsureBuilt creates one scene object per
 * slot the first time the figure is needed. SetAnimation and AddAnimation put entries on numbered
 * tracks, and each Update first moves the entries on in Advance, then computes the whole pose
 * afresh in ApplyPose. Tracks are applied in index order, so a higher track overrides a lower one
 * on the channels it animates. Slots and entries point into the SkeletonData, which must outlive
 * the component.
 */
#include "platform/animation/skeleton_animation.h"

#include "platform/core/log.h"
#include "platform/render/image.h"
#include "platform/scene/engine.h"

#include <algorithm>
#include <fmt/format.h>

namespace Platform {

// Returns the first slot with that name, or null. The pointer leads into the slots vector, so it
// is valid only while that vector is not rebuilt.
Slot* Skeleton::FindSlot(std::string_view name) {
    for (Slot& s : slots) {
        if (s.Name() == name) {
            return &s;
        }
    }
    return nullptr;
}

void Skeleton::SetColor(Color value) {
    for (Slot& s : slots) {
        s.SetColor(value);
    }
}

SkeletonAnimation::SkeletonAnimation(std::string name) : skeletonName(std::move(name)) {}

// Only the address of the data is kept, so the caller must keep the object alive.
SkeletonAnimation::SkeletonAnimation(const SkeletonData& d) : skeletonName(d.name), data(&d) {}

void SkeletonAnimation::Awake() {
    EnsureBuilt();
}

Skeleton& SkeletonAnimation::GetSkeleton() {
    EnsureBuilt();
    return skeleton;
}

void SkeletonAnimation::EnsureBuilt() {
    if (built) {
        return;
    }
    // Set before the lookup, so an unknown figure name is reported once and not searched for again
    // on later calls.
    built = true;
    if (!data) {
        data = SkeletonLibrary::Find(skeletonName);
    }
    if (!data) {
        Log::Error(fmt::format("SkeletonAnimation: no figure named '{0}'.", skeletonName));
        return;
    }
    Engine& engine = GameObject().GetEngine();
    SceneObject& r = engine.CreateObject("Skeleton", &GetTransform());
    root = &r;
    skeleton.slots.clear();
    skeleton.slots.reserve(data->slots.size());
    for (const SlotData& s : data->slots) {
        Transform* parent = &r.GetTransform();
        RectLayout layout;
        if (!s.parent.empty()) {
            // Only slots already built can be found, so a parent must come before its children in
            // the data. A child listed too early hangs from the root with the default anchors.
            if (Slot* p = skeleton.FindSlot(s.parent)) {
                parent = &p->Object()->GetTransform();
                // Children are placed from their parent slot's pivot.
                layout.anchorMin = layout.anchorMax = p->data->pivot;
            }
        }
        SceneObject& o = engine.CreateObject(s.name, parent);
        layout.pivot = s.pivot;
        layout.anchoredPosition = s.position;
        layout.sizeDelta = s.size;
        o.GetTransform().SetLayout(layout);
        Image& image = o.AddComponent<Image>(s.sprite, s.color);
        image.SetRaycastTarget(false);
        Slot slot;
        slot.data = &s;
        slot.object = &o;
        slot.image = &image;
        slot.color = s.color;
        skeleton.slots.push_back(slot);
    }
    // With no track running this puts the slots into their resting pose, so the figure is right
    // before the first Update.
    ApplyPose();
}

std::shared_ptr<TrackEntry> SkeletonAnimation::Make(int track, const std::string& animation, bool loop) {
    // A figure whose data was not found ends up here too, and gets the same warning and null
    // result as an unknown animation.
    const AnimationClip* clip = data ? data->FindAnimation(animation) : nullptr;
    if (!clip) {
        Log::Warning(
            fmt::format("SkeletonAnimation: '{0}' has no animation '{1}'.", skeletonName, animation));
        return nullptr;
    }
    auto entry = std::make_shared<TrackEntry>();
    entry->clip = clip;
    entry->track = track;
    entry->loop = loop;
    return entry;
}

TrackEntry* SkeletonAnimation::SetAnimation(int track, const std::string& animation, bool loop) {
    // Make looks the clip up in data, which may not be resolved until the figure is built.
    EnsureBuilt();
    if (track < 0) {
        return nullptr;
    }
    auto entry = Make(track, animation, loop);
    // Checked before the track is touched, so a wrong name leaves the running animation and its
    // queue as they were.
    if (!entry) {
        return nullptr;
    }
    if (static_cast<int>(tracks.size()) <= track) {
        // Lower tracks may come into being empty: using track 2 first gives three tracks, and
        // Advance and ApplyPose skip the two without a current entry.
        tracks.resize(static_cast<std::size_t>(track) + 1);
    }
    tracks[static_cast<std::size_t>(track)].current = entry;
    tracks[static_cast<std::size_t>(track)].queue.clear();
    ApplyPose();
    // The track owns the entry, so the returned pointer should not be kept beyond the entry's
    // replacement or the clearing of the track.
    return entry.get();
}

TrackEntry* SkeletonAnimation::AddAnimation(int track, const std::string& animation, bool loop, float delay) {
    if (track < 0) {
        return nullptr;
    }
    // With nothing to wait for, the entry becomes current at once, and its delay then holds it at
    // its starting time.
    if (static_cast<int>(tracks.size()) <= track || !tracks[static_cast<std::size_t>(track)].current) {
        TrackEntry* entry = SetAnimation(track, animation, loop);
        if (entry) {
            entry->delay = delay;
        }
        return entry;
    }
    auto entry = Make(track, animation, loop);
    if (!entry) {
        return nullptr;
    }
    entry->delay = delay;
    tracks[static_cast<std::size_t>(track)].queue.push_back(entry);
    return entry.get();
}

TrackEntry* SkeletonAnimation::GetCurrent(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks.size())) {
        return nullptr;
    }
    return tracks[static_cast<std::size_t>(track)].current.get();
}

void SkeletonAnimation::ClearTracks() {
    tracks.clear();
}

void SkeletonAnimation::ClearTrack(int track) {
    if (track >= 0 && track < static_cast<int>(tracks.size())) {
        tracks[static_cast<std::size_t>(track)] = Track{};
    }
}

void SkeletonAnimation::Advance(float delta) {
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        // This copy keeps the entry alive while completion handlers run, even if they clear the
        // track that owned it.
        std::shared_ptr<TrackEntry> entry = tracks[i].current;
        if (!entry) {
            continue;
        }
        float step = delta;
        // The delay uses up time first and only the rest moves the clip: a delta of 0.5 with a
        // delay of 0.2 left advances it by 0.3.
        if (entry->delay > 0) {
            float used = std::min(entry->delay, step);
            entry->delay -= used;
            step -= used;
        }
        // The lower bound keeps the divisions below valid for a clip of zero length.
        float duration = std::max(entry->clip->duration, 1e-4f);
        float before = entry->time;
        entry->time += step;
        // Completions are the full passes crossed in this step: with duration 1, going from 0.9 to
        // 2.1 gives 0 and 2, so two are reported. The small tolerance counts a time just short of
        // the end as finished, and using it on both sides prevents a pass from being reported
        // twice.
        int passesBefore = static_cast<int>(before / duration + 1e-5f);
        int passesNow = static_cast<int>(entry->time / duration + 1e-5f);
        if (!entry->loop) {
            // Time keeps growing after the end, so the cap at 1 makes a clip that does not loop
            // complete only once.
            passesNow = std::min(passesNow, 1);
            passesBefore = std::min(passesBefore, 1);
        }
        for (int pass = passesBefore; pass < passesNow; ++pass) {
            ++entry->completions;
            // Handlers may clear tracks or start other animations; stop when this entry is replaced.
            Complete(*entry);
            if (i >= tracks.size() || tracks[i].current != entry) {
                break;
            }
        }
        // The queue moves on only behind a finished entry that does not loop and that no handler
        // has replaced. The next entry starts moving on the following Advance; time left over from
        // this step is not passed on.
        if (i < tracks.size() && tracks[i].current == entry && !entry->loop && entry->completions > 0 &&
            !tracks[i].queue.empty()) {
            tracks[i].current = tracks[i].queue.front();
            tracks[i].queue.erase(tracks[i].queue.begin());
        }
    }
}

namespace {

float Sample(const Timeline& timeline, float t) {
    const auto& keys = timeline.keys;
    if (keys.empty()) {
        return 0;
    }
    if (t <= keys.front().time) {
        return keys.front().value;
    }
    for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
        // Keys must be in ascending time order. Two keys at the same time make a jump: with values
        // 5 and 8 both at time 1, t = 1 passes over both and starts from 8.
        if (t < keys[k + 1].time) {
            float span = keys[k + 1].time - keys[k].time;
            float u = span > 0 ? (t - keys[k].time) / span : 1;
            return keys[k].value + (keys[k + 1].value - keys[k].value) * Evaluate(keys[k].ease, u);
        }
    }
    return keys.back().value;
}

} // namespace

void SkeletonAnimation::ApplyPose() {
    if (!data) {
        return;
    }
    struct Pose {
        Vector2 offset{};
        Vector2 scale{1, 1};
        float rotation = 0;
        float alpha = 1;
        const std::string* sprite = nullptr;
    };
    // Each call begins with neutral poses, so nothing builds up between frames and a channel
    // without a timeline returns to its resting value.
    std::vector<Pose> poses(skeleton.slots.size());
    auto indexOf = [this](const std::string& name) -> int {
        for (std::size_t i = 0; i < skeleton.slots.size(); ++i) {
            if (skeleton.slots[i].Name() == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    for (const Track& track : tracks) {
        const TrackEntry* entry = track.current.get();
        if (!entry) {
            continue;
        }
        const AnimationClip& clip = *entry->clip;
        float duration = std::max(clip.duration, 1e-4f);
        // A looping clip wraps, so time 2.5 with duration 1 samples 0.5. Other clips stay at their
        // end and hold the last pose.
        float t = entry->loop ? std::fmod(entry->time, duration) : std::min(entry->time, duration);
        for (const Timeline& timeline : clip.timelines) {
            int i = indexOf(timeline.slot);
            if (i < 0) {
                continue;
            }
            float v = Sample(timeline, t);
            Pose& p = poses[static_cast<std::size_t>(i)];
            switch (timeline.channel) {
            case SlotChannel::X:
                p.offset.x = v;
                break;
            case SlotChannel::Y:
                p.offset.y = v;
                break;
            case SlotChannel::ScaleX:
                p.scale.x = v;
                break;
            case SlotChannel::ScaleY:
                p.scale.y = v;
                break;
            case SlotChannel::Rotation:
                p.rotation = v;
                break;
            case SlotChannel::Alpha:
                p.alpha = v;
                break;
            }
        }
        for (const AttachmentKey& key : clip.attachments) {
            int i = indexOf(key.slot);
            // The last key in the list that has been reached wins, so attachment keys must be
            // sorted by time as well.
            if (i >= 0 && key.time <= t + 1e-6f) {
                poses[static_cast<std::size_t>(i)].sprite = &key.sprite;
            }
        }
    }
    if (SceneObject* r = root.Get()) {
        r->GetTransform().SetLocalScale({skeleton.scaleX, 1, 1});
    }
    for (std::size_t i = 0; i < skeleton.slots.size(); ++i) {
        Slot& slot = skeleton.slots[i];
        SceneObject* o = slot.object.Get();
        Image* image = slot.image.Get();
        // Slot objects may be destroyed separately from this component, so a slot that has lost
        // its object or image is skipped.
        if (!o || !image) {
            continue;
        }
        const Pose& p = poses[i];
        Transform& t = o->GetTransform();
        t.SetAnchoredPosition(slot.data->position + p.offset);
        t.SetLocalScale({p.scale.x, p.scale.y, 1});
        t.SetLocalEulerAngles({0, 0, p.rotation});
        image->SetSprite(p.sprite ? *p.sprite : slot.data->sprite);
        // The animated alpha multiplies the slot's own, 0.5 and 0.5 giving 0.25, and slot.color is
        // left unchanged so the fade does not add up from frame to frame.
        image->SetColor(slot.color.WithAlpha(slot.color.a * p.alpha));
    }
}

void SkeletonAnimation::Update() {
    // Advancing comes first, so an animation started by a completion handler or taken from the
    // queue already shows in this frame's pose.
    Advance(Time::DeltaTime() * timeScale);
    ApplyPose();
}

} // namespace Platform
