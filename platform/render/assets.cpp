/*
 * Turns resource paths into files on disk and tells the scene's resources how large each sprite
 * is. Lookups start from Root(), which is worked out anew on each call, so a changed environment
 * or working directory takes effect at once. RegisterSprites drives the sprite side: SpritePaths
 * walks the folder, SpriteFile picks the file for each path, and SvgSize reads the size that file
 * declares.
 */
#include "platform/render/assets.h"

#include "platform/scene/resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#ifndef OOZEWAY_SOURCE_ASSETS
#define OOZEWAY_SOURCE_ASSETS "assets"
#endif

namespace fs = std::filesystem;

namespace Platform {

std::string Assets::Root() {
    // A variable that is set but empty counts as unset; a non-empty one is returned without
    // checking that the folder exists.
    if (const char* env = std::getenv("OOZEWAY_ASSETS"); env && *env) {
        return env;
    }
    std::error_code ec;
    // Relative to the working directory, so the result depends on where the program is started.
    if (fs::is_directory("assets/sprites", ec)) {
        return "assets";
    }
    return OOZEWAY_SOURCE_ASSETS;
}

namespace {
std::optional<std::string> FindWithExtensions(const std::string& base,
                                              std::initializer_list<const char*> exts) {
    std::error_code ec;
    for (const char* ext : exts) {
        std::string file = base + ext;
        if (fs::is_regular_file(file, ec)) {
            return file;
        }
    }
    return std::nullopt;
}
} // namespace

std::optional<std::string> Assets::SpriteFile(std::string_view path) {
    // Any ".." is refused, even inside a name such as "a..b", so that parent steps can't lead out
    // of the sprites folder.
    if (path.empty() || path.find("..") != std::string_view::npos) {
        return std::nullopt;
    }
    return FindWithExtensions(Root() + "/sprites/" + std::string(path), {".svg", ".png"});
}

std::optional<std::string> Assets::SoundFile(std::string_view path) {
    if (path.empty() || path.find("..") != std::string_view::npos) {
        return std::nullopt;
    }
    return FindWithExtensions(Root() + "/" + std::string(path), {".wav", ".ogg"});
}

std::optional<Vector2> Assets::SvgSize(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
    // The size is found only if the svg tag's width and height lie within these first 1024 bytes;
    // gcount then trims the buffer for shorter files.
    std::string head(1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    auto svg = head.find("<svg");
    if (svg == std::string::npos) {
        return std::nullopt;
    }
    std::smatch w;
    std::smatch h;
    std::string tag = head.substr(svg, head.find('>', svg) - svg);
    // The leading \s keeps this from matching inside stroke-width. A unit is ignored: width="64px"
    // gives 64.
    static const std::regex width(R"(\swidth="([0-9.]+))");
    static const std::regex height(R"(\sheight="([0-9.]+))");
    if (!std::regex_search(tag, w, width) || !std::regex_search(tag, h, height)) {
        return std::nullopt;
    }
    return Vector2(std::stof(w[1].str()), std::stof(h[1].str()));
}

std::vector<std::string> Assets::SpritePaths() {
    std::vector<std::string> paths;
    fs::path root = fs::path(Root()) / "sprites";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        return paths;
    }
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) {
            break;
        }
        if (!it->is_regular_file()) {
            continue;
        }
        auto ext = it->path().extension();
        if (ext != ".svg" && ext != ".png") {
            continue;
        }
        fs::path rel = fs::relative(it->path(), root, ec);
        rel.replace_extension();
        paths.push_back(rel.generic_string());
    }
    std::sort(paths.begin(), paths.end());
    // A sprite present as both .svg and .png yields its path twice; unique drops only adjacent
    // equals, so it relies on the sort.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

int Assets::RegisterSprites(Resources& resources) {
    int count = 0;
    for (const std::string& path : SpritePaths()) {
        auto file = SpriteFile(path);
        // Stays in force for PNG files and for SVGs whose size can't be read.
        Vector2 size{100, 100};
        if (file && file->ends_with(".svg")) {
            if (auto declared = SvgSize(*file)) {
                size = *declared;
            }
        }
        resources.RegisterSprite(path, size);
        ++count;
    }
    return count;
}

std::vector<std::string> Assets::FontFiles(bool bold) {
    std::vector<std::string> files;
    std::ifstream list(Root() + "/fonts/fonts.txt");
    std::string line;
    // The trailing space is part of the prefix, so "bold X.ttf" yields "X.ttf".
    std::string wanted = bold ? "bold " : "regular ";
    while (std::getline(list, line)) {
        if (line.starts_with(wanted)) {
            files.push_back(line.substr(wanted.size()));
        }
    }
    files.push_back(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                         : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return files;
}

} // namespace Platform
