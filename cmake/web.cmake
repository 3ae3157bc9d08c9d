# The browser build's libraries: Debian's sources of SDL2, its image, font and mixer libraries, Box2D,
# SQLite, fmt, nlohmann-json and OpenSSL's libcrypto, built with emscripten into OOZEWAY_WEB_PREFIX by scripts/build-web
# (never emscripten's ports, which download other versions from the internet).
set(OOZEWAY_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "The web libraries' prefix")
set(OOZEWAY_WEB_OUTPUT "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the page's files go")
if(NOT EXISTS ${OOZEWAY_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "no web libraries in ${OOZEWAY_WEB_PREFIX}: run scripts/build-web")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${OOZEWAY_WEB_PREFIX})
list(PREPEND CMAKE_PREFIX_PATH ${OOZEWAY_WEB_PREFIX})

find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(box2d REQUIRED)

# Each library by the full path of its archive: given as -lSDL2_mixer, emcc would link its own port.
function(oozeway_web_library target archive)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${OOZEWAY_WEB_PREFIX}/lib/${archive}
    INTERFACE_INCLUDE_DIRECTORIES "${OOZEWAY_WEB_PREFIX}/include;${OOZEWAY_WEB_PREFIX}/include/SDL2")
endfunction()
oozeway_web_library(SDL2::SDL2 libSDL2.a)
oozeway_web_library(SDL2_image::SDL2_image libSDL2_image.a)
oozeway_web_library(freetype_web libfreetype.a)
oozeway_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a)
oozeway_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a)
oozeway_web_library(PkgConfig::SQLITE3 libsqlite3.a)
oozeway_web_library(PkgConfig::LIBCRYPTO libcrypto.a)
set_target_properties(SDL2_ttf::SDL2_ttf PROPERTIES INTERFACE_LINK_LIBRARIES "freetype_web;SDL2::SDL2")
set_target_properties(SDL2_image::SDL2_image PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2)
set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2)

# libc++ 14 of emscripten 3.1.6 has its coroutines under std::experimental only (platform/core/coroutine.h
# bridges them), and clang warns that this is deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
