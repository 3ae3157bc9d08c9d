/*
 * Compares BlendRect with SDL's software renderer, which serves as the reference, bit for bit.
 * EveryChannelValue makes the starting picture, SdlFill fills a copy of it through SDL, and
 * BlendRect fills the original in place. The whole picture is then compared, so a write outside
 * the rectangle counts as a difference too.
 */
#include "platform/render/software_blend.h"

#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using Platform::BlendRect;
using Platform::Rgba8;

namespace {

// 256 columns and 256 rows let red and green each run through all values from 0 to 255, in every
// combination.
constexpr int SIDE = 256;

/// Every value of every channel: red is the column, green the row, blue both mixed.
std::vector<std::uint32_t> EveryChannelValue() {
    std::vector<std::uint32_t> pixels(SIDE * SIDE);
    for (std::uint32_t y = 0; y < SIDE; ++y) {
        for (std::uint32_t x = 0; x < SIDE; ++x) {
            // Packed as 0xRRGGBB. Column 3 of row 2 gives red 3, green 2 and blue 3 ^ 14 = 13, so
            // 0x03020d.
            pixels[y * SIDE + x] = x << 16 | y << 8 | ((x ^ (y * 7)) & 0xff);
        }
    }
    return pixels;
}

/// What SDL's own software renderer makes of a blended fill over the same pixels.
std::vector<std::uint32_t> SdlFill(std::vector<std::uint32_t> pixels, const SDL_Rect& area, Rgba8 c) {
    // The surface draws straight into pixels, which is this function's own copy, so the caller's
    // picture stays as it was. SDL does not free memory handed to it this way. The pitch is in
    // bytes, hence SIDE * 4.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), SIDE, SIDE, 32, SIDE * 4, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    EXPECT_NE(renderer, nullptr) << SDL_GetError();
    if (renderer) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer, &area);
        // SDL may queue drawing commands; flushing carries them out before the pixels are read.
        SDL_RenderFlush(renderer);
        SDL_DestroyRenderer(renderer);
    }
    SDL_FreeSurface(surface);
    return pixels;
}

} // namespace

TEST(SoftwareBlendTest, GivesSdlsBlendedFillToTheBit) {
    // The alphas include 0, 1, 254 and 255, the ends where rounding or a shortcut would show
    // first.
    const Rgba8 colours[] = {
        {0x1d, 0x10, 0x30, 153}, {255, 255, 255, 1},   {0, 0, 0, 254}, {255, 0, 128, 128},
        {12, 200, 99, 17},       {255, 255, 255, 255}, {7, 7, 7, 0},   {0x80, 0x40, 0xff, 77}};
    const SDL_Rect areas[] = {{0, 0, SIDE, SIDE}, {13, 200, 101, 9}};
    for (const Rgba8& c : colours) {
        for (const SDL_Rect& area : areas) {
            SCOPED_TRACE(::testing::Message()
                         << "colour " << int(c.r) << "," << int(c.g) << "," << int(c.b) << " alpha "
                         << int(c.a) << ", area at " << area.x << "," << area.y);
            std::vector<std::uint32_t> ours = EveryChannelValue();
            std::vector<std::uint32_t> expected = SdlFill(ours, area, c);
            // The pointer is the area's first pixel, and the row step is in pixels, not bytes. The
            // second area starts at 200 * 256 + 13 = 51213.
            BlendRect(ours.data() + area.y * SIDE + area.x, SIDE, area.w, area.h, c);
            std::size_t differing = 0;
            for (std::size_t i = 0; i < ours.size(); ++i) {
                differing += ours[i] != expected[i];
            }
            EXPECT_EQ(differing, 0u)
                << "pixels outside the area stay as they were, those inside as SDL makes them";
        }
    }
}
