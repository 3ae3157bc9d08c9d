/*
 * Stores each sprite, label and solid that the graphics draw as a copy of its values, then replays
 * the list onto another context or compares it with a second list. Measuring cannot wait for the
 * replay, so it goes straight to the context given at construction.
 */
#include "platform/render/draw_recording.h"

#include <algorithm>

namespace Platform {
namespace {

// Compares the floats exactly, so even a move of less than a pixel makes two recordings differ.
bool SameMatrix(const Matrix4& a, const Matrix4& b) {
    return std::equal(std::begin(a.m), std::end(a.m), std::begin(b.m));
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

void DrawRecording::Sprite(const std::string& path, const Matrix4& world, const Rect& local, Color tint,
                           bool preserveAspect) {
    calls.push_back({Kind::Sprite, path, {}, world, local, tint, preserveAspect});
}

void DrawRecording::Label(const std::string& text, const TextStyle& style, const Matrix4& world,
                          const Rect& local, Color color) {
    // A label has no use for the last field, but it needs one fixed value because SameAs compares
    // it for every kind.
    calls.push_back({Kind::Label, text, style, world, local, color, false});
}

void DrawRecording::Solid(const Matrix4& world, const Rect& local, Color color) {
    calls.push_back({Kind::Solid, {}, {}, world, local, color, false});
}

Vector2 DrawRecording::MeasureText(const std::string& text, const TextStyle& style) {
    return measuring->MeasureText(text, style);
}

void DrawRecording::Replay(DrawContext& output) const {
    for (const Call& call : calls) {
        switch (call.kind) {
        case Kind::Sprite:
            output.Sprite(call.name, call.world, call.local, call.color, call.preserveAspect);
            break;
        case Kind::Label:
            output.Label(call.name, call.style, call.world, call.local, call.color);
            break;
        case Kind::Solid:
            output.Solid(call.world, call.local, call.color);
            break;
        }
    }
}

bool DrawRecording::SameAs(const DrawRecording& other) const {
    // The form with both end iterators also compares the lengths, so a list that merely begins
    // like the other is not equal.
    return std::equal(calls.begin(), calls.end(), other.calls.begin(), other.calls.end(),
                      [](const Call& a, const Call& b) {
                          return a.kind == b.kind && a.name == b.name && a.style == b.style &&
                                 SameMatrix(a.world, b.world) && SameRect(a.local, b.local) &&
                                 a.color == b.color && a.preserveAspect == b.preserveAspect;
                      });
}

} // namespace Platform
