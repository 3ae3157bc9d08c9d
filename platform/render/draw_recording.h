#pragma once

#include "platform/render/draw_context.h"

#include <string>
#include <vector>

namespace Platform {

/// What the graphics of one frame asked to draw, in order, kept so that it can be drawn later and
/// compared with another frame's: two equal recordings draw the same pixels on an output of the same
/// size. Text measuring is answered by the output it will be drawn on. Main thread only.
class DrawRecording : public DrawContext {
public:
    /// `measuring` answers MeasureText; it must outlive the recording's use as a context.
    explicit DrawRecording(DrawContext& measuring) : measuring(&measuring) {}

    void Sprite(const std::string& path, const Matrix4& world, const Rect& local, Color tint,
                bool preserveAspect) override;
    void Label(const std::string& text, const TextStyle& style, const Matrix4& world, const Rect& local,
               Color color) override;
    void Solid(const Matrix4& world, const Rect& local, Color color) override;
    Vector2 MeasureText(const std::string& text, const TextStyle& style) override;

    /// Draws every recorded call onto `output`, in the recorded order.
    void Replay(DrawContext& output) const;
    /// The same calls with equal values (a NaN never compares equal, so a frame holding one redraws).
    bool SameAs(const DrawRecording& other) const;

private:
    enum class Kind { Sprite, Label, Solid };
    struct Call {
        Kind kind = Kind::Solid;
        std::string name; // the sprite's path or the label's text
        TextStyle style;
        Matrix4 world;
        Rect local;
        Color color;
        bool preserveAspect = false;
    };

    DrawContext* measuring;
    std::vector<Call> calls;
};

} // namespace Platform
