#pragma once

#include <cstdint>

namespace Platform {

/// A colour with straight alpha, as bytes.
struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
};

/// Blends `colour` over a rectangle of 0x??RRGGBB pixels (`pitch` pixels from one row to the next),
/// with the arithmetic of SDL's blended rectangle fill on such pixels, so the result is the same to the
/// bit, in a loop the compiler vectorises: SDL's own takes about five times as long, and a window's
/// full-screen shade is the largest fill of a frame. The top byte of each pixel is cleared, as SDL does.
void BlendRect(std::uint32_t* pixels, int pitch, int width, int height, Rgba8 colour);

} // namespace Platform
