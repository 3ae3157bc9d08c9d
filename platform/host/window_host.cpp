#include "platform/host/window_host.h"

#include <SDL.h>
#include <string>

namespace Platform {

WindowHost::WindowHost(Settings settings) : settings(std::move(settings)) {}

WindowHost::~WindowHost() {
    if (renderer) {
        SDL_DestroyRenderer(static_cast<SDL_Renderer*>(renderer));
    }
    if (window) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

Status WindowHost::Open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return Error{std::string("cannot open a window: ") + SDL_GetError() +
                     " (use --headless to run without a display)"};
    }
    SDL_Window* w =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return Error{std::string("cannot create the window: ") + SDL_GetError()};
    }
    window = w;
    renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    }
    return Success();
}

void WindowHost::PumpEvents(bool& quit) {
    auto* w = static_cast<SDL_Window*>(window);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(w, &width, &height);
    auto toScreen = [&](int x, int y) {
        return Vector2(static_cast<float>(x), static_cast<float>(height - y));
    };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        InputState& input = engine.GetInput();
        switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                input.Queue({InputEvent::Kind::BackDown});
            }
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                input.Queue({InputEvent::Kind::BackUp});
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID) {
                input.Queue({event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown
                                                               : InputEvent::Kind::MouseUp,
                             event.button.button == SDL_BUTTON_LEFT
                                 ? 0
                                 : (event.button.button == SDL_BUTTON_RIGHT ? 1 : 2),
                             toScreen(event.button.x, event.button.y)});
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                input.Queue({InputEvent::Kind::MouseMove, 0, toScreen(event.motion.x, event.motion.y)});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto kind = event.type == SDL_FINGERDOWN ? InputEvent::Kind::FingerDown
                        : event.type == SDL_FINGERUP ? InputEvent::Kind::FingerUp
                                                     : InputEvent::Kind::FingerMove;
            Vector2 position(event.tfinger.x * static_cast<float>(width),
                             (1.0f - event.tfinger.y) * static_cast<float>(height));
            input.Queue({kind, static_cast<int>(event.tfinger.fingerId), position});
            break;
        }
        default:
            break;
        }
    }
}

void WindowHost::Run(int maxFrames) {
    auto* r = static_cast<SDL_Renderer*>(renderer);
    std::uint64_t last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    bool quit = false;
    for (int frame = 0; !quit && (maxFrames < 0 || frame < maxFrames); ++frame) {
        PumpEvents(quit);
        std::uint64_t now = SDL_GetPerformanceCounter();
        double delta = static_cast<double>(now - last) / frequency;
        last = now;
        engine.RunFrame(delta);
        if (r) {
            SDL_SetRenderDrawColor(r, 0x2b, 0x1f, 0x4a, 0xff);
            SDL_RenderClear(r);
            SDL_RenderPresent(r);
        } else {
            SDL_Delay(16);
        }
    }
}

} // namespace Platform
