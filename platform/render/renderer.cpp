/*
 * Draws the scene's graphics through SDL, onto an offscreen surface or a renderer supplied by the
 * host. A frame first goes through Record, which fixes the output mapping and gathers the draw
 * calls, and then through Draw, which replays them onto Impl; RenderChanged leaves out the second
 * half when the recording, output size and colours match the last drawn frame. Impl turns canvas
 * quads into pixel rectangles and caches sprite and text textures, whose age is counted in drawn
 * frames. FrameCapture uses a renderer to save one chosen frame as a PNG.
 */
#include "platform/render/renderer.h"

#include "platform/core/log.h"
#include "platform/render/assets.h"
#include "platform/render/canvas.h"
#include "platform/render/draw_context.h"
#include "platform/render/draw_list.h"
#include "platform/render/draw_recording.h"
#include "platform/render/graphic.h"
#include "platform/render/software_blend.h"
#include "platform/scene/engine.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <optional>
#include <unordered_map>

namespace Platform {
namespace {

struct Point {
    float x;
    float y;
};

SDL_Color ToSdl(Color c) {
    return {Color::Byte(c.r), Color::Byte(c.g), Color::Byte(c.b), Color::Byte(c.a)};
}

/// Quantises a raster size so that sprites drawn at slowly changing sizes (tweens) reuse textures.
int RasterSize(float pixels) {
    // The 0.01 keeps float noise from adding a pixel: 100.004 stays 100, while 100.5 becomes 101.
    int n = std::max(1, static_cast<int>(std::ceil(pixels - 0.01f)));
    if (n <= 160) {
        return n;
    }
    // Larger sizes go up to a multiple of 8: 161 to 168 all give 168, so a growing sprite needs a
    // new texture every eight pixels instead of at each one.
    return (n + 7) / 8 * 8;
}

} // namespace

// Holds the SDL objects and carries out the calls that a recording replays. It owns its textures
// and fonts, but the SDL renderer only when ownsRenderer is set.
struct Renderer::Impl : DrawContext {
    SDL_Surface* surface = nullptr; // owned for offscreen renderers
    SDL_Renderer* renderer = nullptr;
    bool ownsRenderer = false;
    bool ttfStarted = false;
    // Set by Record and read by Map, so it must match the output before a recording is replayed.
    Mapping mapping;
    // Counts drawn frames. A frame that RenderChanged skips does not raise it, so cached textures
    // do not age while the picture stands still.
    std::int64_t frame = 0;

    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::int64_t lastUsed = 0;
        bool opaque = false;
    };
    std::unordered_map<std::string, CachedTexture> sprites;
    std::unordered_map<std::string, CachedTexture> texts;
    // Keyed by weight and pixel size; a negative size holds the DejaVu font that FontFor falls
    // back to. A null entry remembers that no file could be opened.
    std::map<std::pair<bool, int>, TTF_Font*> fonts;
    std::map<bool, TTF_Font*> fallbackFonts;
    SDL_Texture* white = nullptr;

    /// What the output shows: the last frame drawn, with what else decided its pixels.
    struct Drawn {
        DrawRecording recording;
        std::pair<int, int> outputSize;
        Color clearColor;
        Color letterboxColor;
    };
    // Empty before the first Draw and after Invalidate, which makes the next RenderChanged draw.
    std::optional<Drawn> drawn;

    bool software = false; // the output is SDL's software renderer: every blend is the CPU's work

    // The order matters: textures go before the renderer they belong to, the renderer before the
    // surface it draws into, and fonts before the font engine shuts down.
    ~Impl() override {
        for (auto& [key, t] : sprites) {
            SDL_DestroyTexture(t.texture);
        }
        for (auto& [key, t] : texts) {
            SDL_DestroyTexture(t.texture);
        }
        if (white) {
            SDL_DestroyTexture(white);
        }
        for (auto& [key, font] : fonts) {
            if (font) {
                TTF_CloseFont(font);
            }
        }
        for (auto& [key, font] : fallbackFonts) {
            if (font) {
                TTF_CloseFont(font);
            }
        }
        if (ownsRenderer && renderer) {
            SDL_DestroyRenderer(renderer);
        }
        if (surface) {
            SDL_FreeSurface(surface);
        }
        if (ttfStarted) {
            TTF_Quit();
        }
    }

    // Needs `renderer` to be set. A font engine that fails to start is only logged, and labels are
    // then left out; without the white texture the renderer cannot be used and the result is
    // false.
    bool Init() {
        if (TTF_Init() != 0) {
            Log::Error(fmt::format("Renderer: cannot start the font engine: {0}", TTF_GetError()));
        } else {
            ttfStarted = true;
        }
        SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ABGR8888);
        if (!one) {
            return false;
        }
        // One white pixel, stretched and tinted, gives a filled quad of any colour at any angle.
        SDL_FillRect(one, nullptr, 0xffffffffu);
        white = SDL_CreateTextureFromSurface(renderer, one);
        SDL_FreeSurface(one);
        if (white) {
            SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
        }
        SDL_RendererInfo info;
        software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        return white != nullptr;
    }

    // Canvas y grows upwards and output y downwards, so y is turned over at the canvas height.
    // With scale 0.5 and no offsets, (100, 1280) lands on (50, 0) and (100, 0) on (50, 640).
    Point Map(const Matrix4& world, float x, float y) const {
        Vector3 p = world.MultiplyPoint({x, y, 0});
        return {mapping.offsetX + p.x * mapping.scale,
                mapping.offsetY + (static_cast<float>(Screen::Height()) - p.y) * mapping.scale};
    }

    /// Where a texture over the quad `local` of `world` lands on the output: its rectangle before turning,
    /// the turn and the mirroring.
    struct Placement {
        float width = 0; // of the quad on the output, before rounding
        float height = 0;
        SDL_Rect dst{};
        double angle = 0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
    };

    // Works from three mapped corners, so the lengths of the two sides hold under rotation. An
    // upright 100 × 50 quad at scale 1 gives ax = (100, 0) and down = (0, 50), hence no flip and
    // angle 0. Returns none for a quad too small to show.
    std::optional<Placement> Place(const Matrix4& world, const Rect& local) const {
        Point p00 = Map(world, local.x, local.y);
        Point p10 = Map(world, local.x + local.width, local.y);
        Point p01 = Map(world, local.x, local.y + local.height);
        Point ax{p10.x - p00.x, p10.y - p00.y};
        Point down{p00.x - p01.x, p00.y - p01.y}; // the texture's row direction
        float width = std::hypot(ax.x, ax.y);
        float height = std::hypot(down.x, down.y);
        if (width < 0.25f || height < 0.25f) {
            return std::nullopt;
        }
        // SDL turns a rectangle about its centre, so the centre is what must be exact. `down`
        // points towards p00, which is why half of it is subtracted.
        Point centre{p00.x + (ax.x - down.x) / 2, p00.y + (ax.y - down.y) / 2};
        Placement placed;
        placed.width = width;
        placed.height = height;
        // A negative cross product means the quad is mirrored. With ax = (-100, 0) and down = (0,
        // 50) it is -5000; the flip and the reversed ax then give angle 0 instead of 180. An
        // upside-down quad comes out as a horizontal flip turned by half a circle, which is the
        // same picture.
        if (ax.x * down.y - ax.y * down.x < 0) {
            placed.flip = SDL_FLIP_HORIZONTAL;
            ax = {-ax.x, -ax.y};
        }
        placed.angle = std::atan2(ax.y, ax.x) * 180.0 / M_PI;
        // Float noise in the angle would otherwise send an upright sprite down the slower rotating
        // path in Blit.
        if (std::fabs(placed.angle) < 0.01) {
            placed.angle = 0;
        }
        SDL_Rect& dst = placed.dst;
        dst.x = static_cast<int>(std::lround(centre.x - width / 2));
        dst.y = static_cast<int>(std::lround(centre.y - height / 2));
        // Rounds both edges instead of the size, so quads that share an edge meet without a gap:
        // edges at 10.4 and 20.6 give x = 10 and a width of 11, where rounding the size of 10.2
        // would give 10.
        dst.w = static_cast<int>(std::lround(centre.x + width / 2)) - dst.x;
        dst.h = static_cast<int>(std::lround(centre.y + height / 2)) - dst.y;
        if (dst.w <= 0 || dst.h <= 0) {
            return std::nullopt;
        }
        return placed;
    }

    void Blit(SDL_Texture* texture, const Placement& placed, Color tint, bool opaque = false) {
        // Textures are shared between draws and keep these settings, so tint, alpha and blend mode
        // are set again before each copy.
        SDL_SetTextureColorMod(texture, Color::Byte(tint.r), Color::Byte(tint.g), Color::Byte(tint.b));
        SDL_SetTextureAlphaMod(texture, Color::Byte(tint.a));
        // An opaque picture drawn upright and untranslucent needs no blending: a plain copy is much faster.
        bool plain = opaque && Color::Byte(tint.a) == 255 && placed.angle == 0;
        SDL_SetTextureBlendMode(texture, plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (placed.angle == 0 && placed.flip == SDL_FLIP_NONE) {
            SDL_RenderCopy(renderer, texture, nullptr, &placed.dst);
        } else {
            SDL_RenderCopyEx(renderer, texture, nullptr, &placed.dst, placed.angle, nullptr, placed.flip);
        }
    }

    /// Places a texture over the quad `local` of `world`, keeping rotation and mirroring.
    void Blit(SDL_Texture* texture, const Matrix4& world, const Rect& local, Color tint) {
        if (auto placed = Place(world, local)) {
            Blit(texture, *placed, tint);
        }
    }

    /// A texture in the layout the software blitters handle fastest; fully opaque pictures skip blending.
    SDL_Texture* MakeTexture(SDL_Surface* source, bool& opaque) {
        // The caller keeps `source`; only the converted copy is freed here. ARGB8888 puts alpha in
        // the top byte, which the scan below relies on.
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!converted) {
            return nullptr;
        }
        // Holds until a pixel with alpha below 255 turns up, at which both loops stop.
        opaque = true;
        for (int y = 0; y < converted->h && opaque; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(converted->pixels) +
                                                       static_cast<std::ptrdiff_t>(y) * converted->pitch);
            for (int x = 0; x < converted->w; ++x) {
                if ((row[x] >> 24) != 0xff) {
                    opaque = false;
                    break;
                }
            }
        }
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, converted);
        SDL_FreeSurface(converted);
        return texture;
    }

    /// Each problem is reported once per process, not once per frame.
    static void ReportMissing(const std::string& what) {
        static std::map<std::string, bool, std::less<>> missingReported;
        // emplace tells whether the text was new. The map is static, so renderers in the same
        // process share it.
        if (missingReported.emplace(what, true).second) {
            Log::Warning(what);
        }
    }

    struct SpriteFileInfo {
        std::optional<std::string> file;
        std::optional<Vector2> svgSize;
    };
    std::unordered_map<std::string, SpriteFileInfo> files;

    /// The file behind a sprite path, looked up once per renderer (the disk is not asked every frame).
    const SpriteFileInfo& FileOf(const std::string& path) {
        auto it = files.find(path);
        if (it == files.end()) {
            // A path without a file is remembered as well, so a sprite added to the disk later is
            // not seen by this renderer.
            SpriteFileInfo info;
            info.file = Assets::SpriteFile(path);
            if (info.file && info.file->ends_with(".svg")) {
                info.svgSize = Assets::SvgSize(*info.file);
            }
            it = files.emplace(path, std::move(info)).first;
        }
        return it->second;
    }

    /// The picture of a sprite file: an SVG rasterised so that it covers w × h pixels, another file as is.
    static SDL_Surface* Load(const SpriteFileInfo& info, int w, int h) {
        // `info.file` must be set; SpriteTexture checks it before calling.
        if (!info.file->ends_with(".svg")) {
            return IMG_Load(info.file->c_str());
        }
        SDL_RWops* rw = SDL_RWFromFile(info.file->c_str(), "rb");
        if (!rw) {
            return nullptr;
        }
        auto declared = info.svgSize.value_or(Vector2{100, 100});
        // The larger ratio covers both sides: a 100 × 50 SVG asked for at 60 × 60 gets k = 1.2 and
        // is rasterised at 120 × 60. An SVG that declares no size counts as 100 × 100.
        float k = std::max(static_cast<float>(w) / declared.x, static_cast<float>(h) / declared.y);
        int rw_ = std::max(1, static_cast<int>(std::ceil(declared.x * k - 0.01f)));
        int rh_ = std::max(1, static_cast<int>(std::ceil(declared.y * k - 0.01f)));
        SDL_Surface* loaded = IMG_LoadSizedSVG_RW(rw, rw_, rh_);
        // IMG_LoadSizedSVG_RW leaves the stream open, so it is closed here whether or not the load
        // worked.
        SDL_RWclose(rw);
        return loaded;
    }

    /// `picture` stretched once to exactly w × h (filtered as a scaled draw would be); takes `picture`.
    static SDL_Surface* Stretched(SDL_Surface* picture, int w, int h) {
        if (picture->w == w && picture->h == h) {
            // A picture of the right size is handed back untouched. In the other cases it is freed
            // here, so after a null result the caller has nothing left to release.
            return picture;
        }
        // SDL_SoftStretchLinear needs both surfaces in the same 32-bit format.
        SDL_Surface* source = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(picture);
        if (!source) {
            return nullptr;
        }
        SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (exact && SDL_SoftStretchLinear(source, nullptr, exact, nullptr) != 0) {
            SDL_FreeSurface(exact);
            exact = nullptr;
        }
        SDL_FreeSurface(source);
        return exact;
    }

    /// Sprite sizes asked for, with the frame they were last asked in. A size asked for in two frames in a
    /// row is at rest and gets a texture of exactly its drawn size, drawn by a plain blit; a size seen
    /// once may be a tween's passing size and shares a coarser texture scaled at each draw (a scaled
    /// blend costs the software renderer several times a plain one, rasterising every frame far more).
    std::unordered_map<std::string, std::int64_t> askedSizes;

    // Returns a pointer into the cache, or null when there is nothing to draw. Adding entries to
    // an unordered_map does not move the others, and Trim runs after the replay, so the pointer
    // holds for the draw that asked for it.
    CachedTexture* SpriteTexture(const std::string& path, const Placement& placed) {
        const SDL_Rect& drawn = placed.dst;
        const SpriteFileInfo& info = FileOf(path);
        if (!info.file) {
            ReportMissing(fmt::format("Renderer: no sprite file for '{0}'.", path));
            return nullptr;
        }
        std::string exactKey = fmt::format("{0}={1}x{2}", path, drawn.w, drawn.h);
        // An exact texture wins as soon as one exists; the bookkeeping of asked sizes below runs
        // only until then.
        if (auto exact = sprites.find(exactKey); exact != sprites.end()) {
            exact->second.lastUsed = frame;
            return &exact->second;
        }
        auto [asked, first] = askedSizes.try_emplace(exactKey, frame);
        // Only an ask in the frame just before counts. A second sprite of the same size in the
        // same frame finds `frame` itself stored and is not at rest, and a gap of a frame starts
        // the wait again.
        bool atRest = !first && asked->second == frame - 1;
        asked->second = frame;
        bool svg = info.file->ends_with(".svg");
        // An SVG "A" drawn at 300 × 300 is first cached as "A@304x304" and, when asked for again
        // in the next frame, as "A=300x300". Another picture file is loaded at its own size, so
        // its shared texture needs only the path as key.
        std::string key =
            atRest ? exactKey
            : svg  ? fmt::format("{0}@{1}x{2}", path, RasterSize(placed.width), RasterSize(placed.height))
                   : path;
        auto it = sprites.find(key);
        if (it == sprites.end()) {
            SDL_Surface* loaded = atRest ? Load(info, drawn.w, drawn.h)
                                         : Load(info, RasterSize(placed.width), RasterSize(placed.height));
            // Load may return more than the drawn size, since it covers the rectangle or keeps a
            // file's own size; this step makes it exact, so that the copy needs no scaling.
            if (loaded && atRest) {
                loaded = Stretched(loaded, drawn.w, drawn.h);
            }
            if (!loaded) {
                ReportMissing(
                    fmt::format("Renderer: cannot read sprite '{0}': {1}", *info.file, IMG_GetError()));
                return nullptr;
            }
            CachedTexture cached;
            cached.texture = MakeTexture(loaded, cached.opaque);
            cached.width = loaded->w;
            cached.height = loaded->h;
            SDL_FreeSurface(loaded);
            // Nothing is cached on a failure, so the next draw tries again.
            if (!cached.texture) {
                return nullptr;
            }
            SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeLinear);
            it = sprites.emplace(key, cached).first;
        }
        it->second.lastUsed = frame;
        return &it->second;
    }

    void Sprite(const std::string& path, const Matrix4& world, const Rect& local, Color tint,
                bool preserveAspect) override {
        Rect quad = local;
        if (preserveAspect) {
            if (const SpriteFileInfo& info = FileOf(path); info.svgSize) {
                if (auto size = info.svgSize; size->x > 0 && size->y > 0) {
                    // The smaller ratio fits the picture inside, and the rest is split evenly: a
                    // 100 × 50 SVG in a 200 × 200 rectangle gets k = 2, measures 200 × 100 and
                    // starts 50 units above the bottom.
                    float k = std::min(local.width / size->x, local.height / size->y);
                    Vector2 fitted = *size * k;
                    quad = {local.x + (local.width - fitted.x) / 2, local.y + (local.height - fitted.y) / 2,
                            fitted.x, fitted.y};
                }
            }
        }
        auto placed = Place(world, quad);
        if (!placed) {
            return;
        }
        if (CachedTexture* t = SpriteTexture(path, *placed)) {
            Blit(t->texture, *placed, tint, t->opaque);
        }
    }

    void Solid(const Matrix4& world, const Rect& local, Color color) override {
        Point p00 = Map(world, local.x, local.y);
        Point p11 = Map(world, local.x + local.width, local.y + local.height);
        Point p10 = Map(world, local.x + local.width, local.y);
        // An upright rectangle is filled directly: scaling a one-pixel texture over it while blending
        // takes the software renderer's slowest path, and a window's shade covers the whole screen.
        if (std::fabs(p10.y - p00.y) < 0.01f && p11.x > p00.x && p00.y > p11.y) {
            // p00 is the lower left corner and p11 the upper right. As output y grows downwards,
            // p11.y is the top edge.
            SDL_Rect dst{static_cast<int>(std::lround(p00.x)), static_cast<int>(std::lround(p11.y)), 0, 0};
            dst.w = static_cast<int>(std::lround(p11.x)) - dst.x;
            dst.h = static_cast<int>(std::lround(p00.y)) - dst.y;
            if (dst.w <= 0 || dst.h <= 0) {
                return;
            }
            SDL_Color c = ToSdl(color);
            if (c.a == 0) {
                return; // blending it changes no pixel (an invisible blocker of taps)
            }
            // False means that the pixels are out of reach, and SDL then does the blending below.
            if (c.a != 255 && BlendOntoSoftwareTarget(dst, c)) {
                return;
            }
            SDL_SetRenderDrawBlendMode(renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(renderer, &dst);
            return;
        }
        // Turned or mirrored rectangles go through the white texture, because SDL_RenderFillRect
        // draws upright ones only.
        Blit(white, world, local, color);
    }

    /// The pixels a software output draws into, when they are 0x??RRGGBB words BlendRect can blend.
    SDL_Surface* SoftwareTarget() const {
        if (!software) {
            return nullptr;
        }
        // An offscreen renderer draws into its own surface; a renderer from the host draws into
        // its window's.
        SDL_Surface* target = surface;
        if (!target) {
            SDL_Window* window = SDL_RenderGetWindow(renderer);
            target = window ? SDL_GetWindowSurface(window) : nullptr;
        }
        return target && target->format->format == SDL_PIXELFORMAT_RGB888 ? target : nullptr;
    }

    /// Blends a translucent colour over `area` (within the clip) straight into a software output's
    /// pixels, as SDL would to the bit but faster; false when this output's pixels cannot be reached.
    bool BlendOntoSoftwareTarget(const SDL_Rect& area, SDL_Color c) {
        SDL_Surface* target = SoftwareTarget();
        if (!target) {
            return false;
        }
        SDL_Rect bounds{0, 0, target->w, target->h};
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer, &clip);
        // SDL reports an empty rectangle when no clip is set, so an empty one here means the whole
        // surface. With a clip, `bounds` shrinks to the part inside it.
        if (!SDL_RectEmpty(&clip) && !SDL_IntersectRect(&clip, &bounds, &bounds)) {
            return true;
        }
        SDL_Rect inside;
        // With no visible pixel the work is done, so the answer is true; false would make Solid
        // draw it again through SDL.
        if (!SDL_IntersectRect(&area, &bounds, &inside)) {
            return true;
        }
        SDL_RenderFlush(renderer); // what was drawn before lands in the pixels first
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
            return false;
        }
        auto* first =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                             static_cast<std::ptrdiff_t>(inside.y) * target->pitch) +
            inside.x;
        // The pitch is in bytes, four to a pixel: a pitch of 2880 is a step of 720 words from row
        // to row.
        BlendRect(first, target->pitch / 4, inside.w, inside.h, {c.r, c.g, c.b, c.a});
        if (SDL_MUSTLOCK(target)) {
            SDL_UnlockSurface(target);
        }
        return true;
    }

    TTF_Font* OpenFont(const std::vector<std::string>& files, int pixels) {
        // Tries the files in the given order, so the first that opens wins.
        for (const std::string& file : files) {
            if (TTF_Font* font = TTF_OpenFont(file.c_str(), pixels)) {
                return font;
            }
        }
        return nullptr;
    }

    TTF_Font* Font(bool bold, int pixels) {
        if (!ttfStarted) {
            return nullptr;
        }
        auto key = std::make_pair(bold, pixels);
        auto it = fonts.find(key);
        if (it == fonts.end()) {
            TTF_Font* font = OpenFont(Assets::FontFiles(bold), pixels);
            if (!font) {
                ReportMissing("Renderer: no font file could be opened.");
            }
            // A null font is stored too, so a missing font does not send each label back to the
            // disk.
            it = fonts.emplace(key, font).first;
        }
        return it->second;
    }

    /// The game font when it has every glyph of the text, otherwise DejaVu, so no text shows boxes.
    TTF_Font* FontFor(const std::string& text, bool bold, int pixels) {
        TTF_Font* font = Font(bold, pixels);
        if (!font) {
            return nullptr;
        }
        const unsigned char* s = reinterpret_cast<const unsigned char*>(text.c_str());
        bool complete = true;
        while (*s && complete) {
            std::uint32_t cp = *s;
            // The lead byte tells how many bytes follow, and its low bits begin the code point.
            // For "é", bytes C3 A9, extra is 1, C3 leaves 3, and (3 << 6) | 0x29 makes 0xE9.
            int extra = cp >= 0xf0 ? 3 : cp >= 0xe0 ? 2 : cp >= 0xc0 ? 1 : 0;
            cp &= extra == 3 ? 0x07 : extra == 2 ? 0x0f : extra == 1 ? 0x1f : 0x7f;
            ++s;
            // Stops at a byte that does not continue the character. The closing zero is such a
            // byte, so a text cut off in mid-character is not read past its end.
            for (int i = 0; i < extra && (*s & 0xc0) == 0x80; ++i, ++s) {
                cp = (cp << 6) | (*s & 0x3f);
            }
            // Control characters such as a line break need no glyph and do not force the fallback.
            complete = cp < 0x20 || TTF_GlyphIsProvided32(font, cp);
        }
        if (complete) {
            return font;
        }
        // The fallback shares the `fonts` map under the negated size, so DejaVu Bold at 32 pixels
        // is {true, -32} and the destructor closes it with the others.
        auto key = std::make_pair(bold, -pixels);
        auto it = fonts.find(key);
        if (it == fonts.end()) {
            std::vector<std::string> dejavu{bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                                 : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
            it = fonts.emplace(key, OpenFont(dejavu, pixels)).first;
        }
        // Without DejaVu on the system the game font is used after all, missing glyphs included.
        return it->second ? it->second : font;
    }

    Vector2 MeasureText(const std::string& text, const TextStyle& style) override {
        // Takes the size in canvas units as pixels, so layout does not depend on the window's
        // size. Label sets the text at the output's scale, so its width can differ slightly
        // through rounding. Without a font the size is zero.
        int pixels = std::max(1, static_cast<int>(std::lround(style.fontSize)));
        TTF_Font* font = FontFor(text, style.bold, pixels);
        if (!font) {
            return {};
        }
        int w = 0;
        int h = 0;
        TTF_SizeUTF8(font, text.c_str(), &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    void Label(const std::string& text, const TextStyle& style, const Matrix4& world, const Rect& local,
               Color color) override {
        // Set the text at the size it appears on the output, so it stays sharp at any window size.
        Point p00 = Map(world, 0, 0);
        Point p01 = Map(world, 0, 1);
        // The length on the output of one local unit, which combines the object's own scale with
        // the window's. With a unit of 0.5, a font size of 32 is set at 16 pixels.
        float unit = std::hypot(p01.x - p00.x, p01.y - p00.y);
        int pixels = static_cast<int>(std::lround(style.fontSize * unit));
        if (pixels < 2 || unit <= 0) {
            return;
        }
        // Zero tells SDL_ttf to break at line ends only, so a very narrow wrapping rectangle is
        // raised to 1 to keep wrapping on.
        int wrapPixels = style.wrap ? std::max(1, static_cast<int>(local.width * unit)) : 0;
        // Colour is not part of the key because the text is rendered white and tinted by Blit, and
        // vertical alignment only moves the finished texture. The text comes last, so a '|' inside
        // it cannot be mistaken for a separator.
        std::string key = fmt::format("{0}|{1}|{2}|{3}|{4}", style.bold, pixels, wrapPixels,
                                      static_cast<int>(style.align), text);
        auto it = texts.find(key);
        if (it == texts.end()) {
            TTF_Font* font = FontFor(text, style.bold, pixels);
            if (!font) {
                return;
            }
            // The alignment is kept by the font, which labels of the same size share, so it is set
            // before each rendering.
            TTF_SetFontWrappedAlign(font, style.align == TextStyle::Align::Left ? TTF_WRAPPED_ALIGN_LEFT
                                          : style.align == TextStyle::Align::Right
                                              ? TTF_WRAPPED_ALIGN_RIGHT
                                              : TTF_WRAPPED_ALIGN_CENTER);
            SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
                font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapPixels));
            if (!surface) {
                return;
            }
            CachedTexture cached;
            bool opaque = false;
            cached.texture = MakeTexture(surface, opaque);
            cached.width = surface->w;
            cached.height = surface->h;
            SDL_FreeSurface(surface);
            if (!cached.texture) {
                return;
            }
            SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
            it = texts.emplace(key, cached).first;
        }
        it->second.lastUsed = frame;
        // Turns pixels back into local units so that Blit maps them to the same number of pixels
        // again: a texture 90 pixels wide at a unit of 0.5 is 180 units.
        float w = static_cast<float>(it->second.width) / unit;
        float h = static_cast<float>(it->second.height) / unit;
        float x = style.align == TextStyle::Align::Left    ? local.x
                  : style.align == TextStyle::Align::Right ? local.x + local.width - w
                                                           : local.x + (local.width - w) / 2;
        // Local y grows upwards, so the top alignment adds the height left over and the bottom one
        // adds nothing.
        float y = style.verticalAlign == TextStyle::VerticalAlign::Top ? local.y + local.height - h
                  : style.verticalAlign == TextStyle::VerticalAlign::Bottom
                      ? local.y
                      : local.y + (local.height - h) / 2;
        Blit(it->second.texture, world, {x, y, w, h}, color);
    }

    /// Drops textures not drawn for a while, so animated sizes and changing texts do not pile up.
    void Trim() {
        // `keep` is a threshold, not a limit. Up to that count nothing is dropped; beyond it each
        // texture unused in the last three drawn frames goes, and more than `keep` may remain if
        // the recent frames used them.
        auto trim = [this](std::unordered_map<std::string, CachedTexture>& cache, std::size_t keep) {
            if (cache.size() <= keep) {
                return;
            }
            for (auto it = cache.begin(); it != cache.end();) {
                if (frame - it->second.lastUsed > 2) {
                    SDL_DestroyTexture(it->second.texture);
                    it = cache.erase(it);
                } else {
                    ++it;
                }
            }
        };
        trim(sprites, 400);
        trim(texts, 200);
        if (askedSizes.size() > 400) {
            // SpriteTexture looks back one frame only, so forgetting an older size changes
            // nothing.
            std::erase_if(askedSizes, [this](const auto& asked) { return frame - asked.second > 2; });
        }
    }

    std::pair<int, int> OutputSize() const {
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        return {w, h};
    }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}
Renderer::~Renderer() = default;

Result<std::unique_ptr<Renderer>> Renderer::CreateOffscreen(int width, int height) {
    auto impl = std::make_unique<Impl>();
    // This is the pixel format that SoftwareTarget asks for, so translucent rectangles can be
    // blended straight into the picture.
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!impl->surface) {
        return Error{fmt::format("cannot create an offscreen picture: {0}", SDL_GetError())};
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    // Set before the checks, so that on an error the Impl's destructor frees what has been made so
    // far.
    impl->ownsRenderer = true;
    if (!impl->renderer || !impl->Init()) {
        return Error{fmt::format("cannot create the software renderer: {0}", SDL_GetError())};
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Result<std::unique_ptr<Renderer>> Renderer::ForSdlRenderer(void* sdlRenderer) {
    auto impl = std::make_unique<Impl>();
    // ownsRenderer stays false: the host keeps the SDL renderer and must let it outlive this
    // object, whose textures belong to it.
    impl->renderer = static_cast<SDL_Renderer*>(sdlRenderer);
    if (!impl->renderer || !impl->Init()) {
        return Error{fmt::format("cannot draw into the window: {0}", SDL_GetError())};
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

int Renderer::OutputWidth() const {
    return impl->OutputSize().first;
}

int Renderer::OutputHeight() const {
    return impl->OutputSize().second;
}

Renderer::Mapping Renderer::MappingFor(int outputWidth, int outputHeight) {
    Mapping m;
    float sw = static_cast<float>(outputWidth) / static_cast<float>(Screen::Width());
    float sh = static_cast<float>(outputHeight) / static_cast<float>(Screen::Height());
    // The smaller ratio keeps the whole canvas visible. An output of 1080 × 1280 has ratios 1.5
    // and 1, so the scale is 1 and offsetX is (1080 - 720) / 2 = 180. The floor puts the canvas on
    // whole pixels.
    m.scale = std::min(sw, sh);
    m.offsetX =
        std::floor((static_cast<float>(outputWidth) - static_cast<float>(Screen::Width()) * m.scale) / 2);
    m.offsetY =
        std::floor((static_cast<float>(outputHeight) - static_cast<float>(Screen::Height()) * m.scale) / 2);
    return m;
}

Renderer::Mapping Renderer::CurrentMapping() const {
    auto [w, h] = impl->OutputSize();
    return MappingFor(w, h);
}

std::size_t Renderer::CachedTextures() const {
    return impl->sprites.size() + impl->texts.size();
}

void Renderer::Render(Engine& engine) {
    Draw(Record(engine));
}

bool Renderer::RenderChanged(Engine& engine) {
    DrawRecording next = Record(engine);
    Impl& r = *impl;
    auto size = r.OutputSize();
    // Equal calls are not enough: another output size or clear colour changes the pixels too. When
    // all match, neither the output nor the frame count is touched.
    if (r.drawn && r.drawn->recording.SameAs(next) && r.drawn->outputSize == size &&
        r.drawn->clearColor == clearColor && r.drawn->letterboxColor == letterboxColor) {
        return false;
    }
    Draw(std::move(next));
    return true;
}

void Renderer::Invalidate() {
    impl->drawn.reset();
}

DrawRecording Renderer::Record(Engine& engine) {
    Impl& r = *impl;
    auto [w, h] = r.OutputSize();
    // The mapping is stored before the graphics run, and Draw uses the same one for the replay.
    r.mapping = MappingFor(w, h);
    // The recording passes MeasureText on to this Impl, so graphics are measured with the fonts
    // they will be drawn in.
    DrawRecording recording(r);
    for (const DrawItem& item : CollectDrawList(engine)) {
        item.graphic->Draw(recording, item.world, item.inherited);
    }
    return recording;
}

void Renderer::Draw(DrawRecording recording) {
    Impl& r = *impl;
    // Raised before the replay, so that textures used in it are stamped with the new frame.
    ++r.frame;
    // A clip left over from other drawing would cut off the background fill.
    SDL_RenderSetClipRect(r.renderer, nullptr);
    SDL_Rect canvas{static_cast<int>(r.mapping.offsetX), static_cast<int>(r.mapping.offsetY),
                    static_cast<int>(std::lround(Screen::Width() * r.mapping.scale)),
                    static_cast<int>(std::lround(Screen::Height() * r.mapping.scale))};
    auto [outputWidth, outputHeight] = r.OutputSize();
    // A software output the canvas fills has no bars to clear; a GPU wants its clear every frame.
    if (!r.software || canvas.x > 0 || canvas.y > 0 || canvas.w < outputWidth || canvas.h < outputHeight) {
        SDL_Color bars = ToSdl(letterboxColor);
        SDL_SetRenderDrawColor(r.renderer, bars.r, bars.g, bars.b, 255);
        SDL_RenderClear(r.renderer);
    }
    SDL_Color back = ToSdl(clearColor);
    // Solids leave their blend mode behind; the background replaces whatever was there.
    SDL_SetRenderDrawBlendMode(r.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r.renderer, back.r, back.g, back.b, 255);
    SDL_RenderFillRect(r.renderer, &canvas);
    // Keeps graphics that reach past the canvas off the bars. BlendOntoSoftwareTarget reads this
    // clip as well, since it bypasses SDL's own clipping.
    SDL_RenderSetClipRect(r.renderer, &canvas);
    recording.Replay(r);
    SDL_RenderSetClipRect(r.renderer, nullptr);
    r.Trim();
    // The recording is moved only now, after its replay, and becomes what RenderChanged compares
    // the next frame with.
    r.drawn = Impl::Drawn{std::move(recording), r.OutputSize(), clearColor, letterboxColor};
}

Result<std::vector<std::uint32_t>> Renderer::ReadPixels() const {
    auto [w, h] = impl->OutputSize();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (SDL_RenderReadPixels(impl->renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), w * 4) != 0) {
        return Error{fmt::format("cannot read the picture back: {0}", SDL_GetError())};
    }
    for (auto& p : pixels) {
        // The top byte of this format carries no colour and may hold anything, so it is cleared to
        // make pictures comparable.
        p &= 0xffffffu;
    }
    return pixels;
}

Status Renderer::SavePng(const std::string& file) const {
    auto [w, h] = impl->OutputSize();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!shot) {
        return Error{fmt::format("cannot make the picture: {0}", SDL_GetError())};
    }
    // Failures are collected here instead of returned at once, so the surface is freed on each
    // path.
    Status status = Success();
    if (SDL_RenderReadPixels(impl->renderer, nullptr, SDL_PIXELFORMAT_RGB888, shot->pixels, shot->pitch) !=
        0) {
        status = Error{fmt::format("cannot read the picture back: {0}", SDL_GetError())};
    } else if (IMG_SavePNG(shot, file.c_str()) != 0) {
        status = Error{fmt::format("cannot write '{0}': {1}", file, IMG_GetError())};
    }
    SDL_FreeSurface(shot);
    return status;
}

FrameCapture::FrameCapture(std::unique_ptr<Renderer> renderer, std::int64_t frame, std::string file)
    : renderer(std::move(renderer)), frame(frame), file(std::move(file)) {}

void FrameCapture::Attach(Engine& engine) {
    // The callback holds this object and the engine by address, so the capture must stay alive and
    // in place for as long as the engine may call it.
    engine.SetRenderer([this, &engine] {
        // Tests for equality, so the capture must be attached before the engine renders that
        // frame. The flag prevents a second picture if the same count is rendered again.
        if (!captured && engine.GetTime().frameCount == frame) {
            CaptureNow(engine);
        }
    });
}

void FrameCapture::CaptureNow(Engine& engine) {
    renderer->Render(engine);
    outcome = renderer->SavePng(file);
    // Set even when saving failed: the capture is not tried again, and `outcome` keeps the error.
    captured = true;
}

} // namespace Platform
