#include "platform/render/software_blend.h"

#include <cstddef>

namespace Platform {
namespace {

/// x / 255 for x up to 255 × 255, in each 16-bit lane of `lanes` at once.
constexpr std::uint32_t DivideLanesBy255(std::uint32_t lanes) {
    return ((lanes + 0x00010001u + ((lanes >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

static_assert(DivideLanesBy255(255u * 255u) == 255u && DivideLanesBy255(254u) == 0u &&
              DivideLanesBy255(255u << 16) == (1u << 16));

} // namespace

void BlendRect(std::uint32_t* pixels, int pitch, int width, int height, Rgba8 colour) {
    // SDL: the colour premultiplied by its alpha, each channel kept at channel × (255 − alpha) / 255.
    const std::uint32_t a = colour.a;
    const std::uint32_t keep = 255 - a;
    const std::uint32_t addRedBlue = (colour.r * a / 255) << 16 | (colour.b * a / 255);
    const std::uint32_t addGreen = (colour.g * a / 255) << 8;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = row[x];
            std::uint32_t redBlue = DivideLanesBy255((p & 0x00ff00ffu) * keep);
            std::uint32_t green = DivideLanesBy255(((p >> 8) & 0xffu) * keep) << 8;
            row[x] = (redBlue + addRedBlue) | (green + addGreen);
        }
    }
}

} // namespace Platform
