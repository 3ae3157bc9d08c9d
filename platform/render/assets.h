#pragma once

#include "platform/math/vector.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class Resources;

/// Where the game's art, sounds and font list live: $OOZEWAY_ASSETS when set, else ./assets when it
/// exists, else the source tree's assets folder the build was made from.
class Assets {
public:
    static std::string Root();
    /// The file of a sprite resource path ("Obstacle/A" → <root>/sprites/Obstacle/A.svg or .png), or none.
    static std::optional<std::string> SpriteFile(std::string_view path);
    /// The file of a sound resource path ("sounds/tap" → <root>/sounds/tap.wav or .ogg), or none.
    static std::optional<std::string> SoundFile(std::string_view path);
    /// Registers every sprite under <root>/sprites with Resources by its path and SVG size. Returns the
    /// number registered. Hosts call it once at start-up.
    static int RegisterSprites(Resources& resources);
    /// Every sprite resource path under <root>/sprites, sorted.
    static std::vector<std::string> SpritePaths();
    /// The width and height an SVG file declares, or none.
    static std::optional<Vector2> SvgSize(const std::string& file);
    /// The font files to try, best first: the lines of <root>/fonts/fonts.txt, then DejaVu.
    static std::vector<std::string> FontFiles(bool bold);
};

} // namespace Platform
