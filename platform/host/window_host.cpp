#include "platform/host/window_host.h"

#include "platform/audio/audio_device.h"
#include "platform/host/frame_pacer.h"
#include "platform/render/canvas.h"
#include "platform/render/renderer.h"
#include "platform/ui/text_input.h"

#include <SDL.h>
#include <string>

namespace Platform {

WindowHost::WindowHost(Settings settings) : settings(std::move(settings)) {}

// The order matters: the engine's callback uses `renderer`, which was built on the SDL renderer,
// which draws into the window, so each goes before what it depends on. Null checks let this also
// clean up after an `Open` that failed halfway.
WindowHost::~WindowHost() {
    engine.SetRenderer({});
    renderer.reset();
    if (audioOpened) {
        AudioDevice::Close();
    }
    if (sdlRenderer) {
        SDL_DestroyRenderer(static_cast<SDL_Renderer*>(sdlRenderer));
    }
    // `window` stays null when `Open` failed before or while creating it; no subsystems are left
    // to quit then.
    if (window) {
        SDL_StopTextInput();
        SDL_DestroyWindow(static_cast<SDL_Window*>(window));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

Status WindowHost::Open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return Error{std::string("cannot open a window: ") + SDL_GetError() +
                     " (use --headless to run without a display)"};
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_Window* w =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return Error{std::string("cannot create the window: ") + SDL_GetError()};
    }
    window = w;
    SDL_SetWindowMinimumSize(w, Screen::Width() / 4, Screen::Height() / 4);
    SDL_Renderer* r = nullptr;
    if (!settings.softwareRenderer) {
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (!r) {
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        return Error{std::string("cannot draw into the window: ") + SDL_GetError()};
    }
    sdlRenderer = r;
    auto created = Renderer::ForSdlRenderer(r);
    if (!created) {
        return Error{created.ErrorMessage()};
    }
    renderer = std::move(created).Value();
    // A frame that would show what the window shows already is not drawn again, nor presented.
    engine.SetRenderer([this] { drew = renderer->RenderChanged(engine); });
    if (settings.audio) {
        audioOpened = AudioDevice::Open();
    }
    return Success();
}

WindowHost::Geometry WindowHost::CurrentGeometry() const {
    Geometry g;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window), &g.windowWidth, &g.windowHeight);
    g.outputWidth = g.windowWidth;
    g.outputHeight = g.windowHeight;
    SDL_GetRendererOutputSize(static_cast<SDL_Renderer*>(sdlRenderer), &g.outputWidth, &g.outputHeight);
    // Output pixels per window point on each axis (high-DPI).
    g.scaleX = static_cast<float>(g.outputWidth) / static_cast<float>(std::max(1, g.windowWidth));
    g.scaleY = static_cast<float>(g.outputHeight) / static_cast<float>(std::max(1, g.windowHeight));
    return g;
}

Vector2 WindowHost::WindowToScreen(float x, float y) const {
    Geometry g = CurrentGeometry();
    // Window points to output pixels (high-DPI), then through the letterbox onto the logical screen.
    Renderer::Mapping m = Renderer::MappingFor(g.outputWidth, g.outputHeight);
    float px = x * g.scaleX;
    float py = y * g.scaleY;
    return {(px - m.offsetX) / m.scale, static_cast<float>(Screen::Height()) - (py - m.offsetY) / m.scale};
}

Vector2 WindowHost::ScreenToWindow(Vector2 screen) const {
    Geometry g = CurrentGeometry();
    Renderer::Mapping m = Renderer::MappingFor(g.outputWidth, g.outputHeight);
    float px = screen.x * m.scale + m.offsetX;
    float py = (static_cast<float>(Screen::Height()) - screen.y) * m.scale + m.offsetY;
    return {px / std::max(g.scaleX, 1e-6f), py / std::max(g.scaleY, 1e-6f)};
}

void WindowHost::PumpEvents(bool& quit) {
    auto* w = static_cast<SDL_Window*>(window);
    int width = 1;
    int height = 1;
    SDL_GetWindowSize(w, &width, &height);
    if (TextInput::Wanted() != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (TextInput::Wanted()) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
    SDL_Event event;
    InputState& input = engine.GetInput();
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            // The window system may have dropped what the window showed (uncovered, resized, restored).
            if (renderer && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                             event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                             event.window.event == SDL_WINDOWEVENT_RESTORED)) {
                renderer->Invalidate();
            }
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                if (!event.key.repeat) {
                    input.Queue({InputEvent::Kind::BackDown});
                }
            } else if (event.key.keysym.sym == SDLK_BACKSPACE) {
                TextInput::QueueKey(TextInput::Key::Backspace);
            } else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
                TextInput::QueueKey(TextInput::Key::Enter);
            }
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                input.Queue({InputEvent::Kind::BackUp});
            }
            break;
        case SDL_TEXTINPUT:
            TextInput::QueueText(event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID) {
                input.Queue(
                    {event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown
                                                       : InputEvent::Kind::MouseUp,
                     event.button.button == SDL_BUTTON_LEFT
                         ? 0
                         : (event.button.button == SDL_BUTTON_RIGHT ? 1 : 2),
                     WindowToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y))});
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                input.Queue(
                    {InputEvent::Kind::MouseMove, 0,
                     WindowToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto kind = event.type == SDL_FINGERDOWN ? InputEvent::Kind::FingerDown
                        : event.type == SDL_FINGERUP ? InputEvent::Kind::FingerUp
                                                     : InputEvent::Kind::FingerMove;
            Vector2 position = WindowToScreen(event.tfinger.x * static_cast<float>(width),
                                              event.tfinger.y * static_cast<float>(height));
            input.Queue({kind, static_cast<int>(event.tfinger.fingerId), position});
            break;
        }
        default:
            break;
        }
    }
}

bool WindowHost::Step() {
    bool quit = false;
    PumpEvents(quit);
    std::uint64_t now = SDL_GetPerformanceCounter();
    double delta = static_cast<double>(now - lastFrame) / static_cast<double>(SDL_GetPerformanceFrequency());
    drew = false;
    engine.RunFrame(framesRun == 0 ? 1.0 / 60.0 : delta);
    lastFrame = now;
    ++framesRun;
    TextInput::Clear();
    if (drew) {
        SDL_RenderPresent(static_cast<SDL_Renderer*>(sdlRenderer));
    }
    return !quit;
}

void WindowHost::Run(int maxFrames) {
    FramePacer pacer(1.0 / 60.0);
    for (int frame = 0; maxFrames < 0 || frame < maxFrames; ++frame) {
        if (!Step()) {
            break;
        }
        // A vsync flag is no promise that presenting waits (dummy video drivers, some compositors), so
        // the measured frame time decides: a frame that returned early sleeps until its deadline.
        pacer.Wait();
    }
}

} // namespace Platform
