/*
 * Runs the engine in an SDL window. `Open` creates the window, an SDL renderer and the drawing
 * layer over it, and gives the engine a callback that draws. `Run` needs a successful `Open` and
 * then repeats input, engine frame, present and wait. Pointer events become engine input in
 * logical screen coordinates, while typed text and editing keys go to `TextInput`.
 */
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
    // Keeps SDL from reporting a touch as a mouse event too, which would make one finger act
    // twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Android's back button then arrives as the key `SDLK_AC_BACK`, which `PumpEvents` treats like
    // Escape.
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
    // Reached with no renderer either because software drawing was asked for or because the
    // accelerated one could not be created.
    if (!r) {
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        // The window is left in place here for the destructor to destroy.
        return Error{std::string("cannot draw into the window: ") + SDL_GetError()};
    }
    sdlRenderer = r;
    auto created = Renderer::ForSdlRenderer(r);
    if (!created) {
        return Error{created.ErrorMessage()};
    }
    renderer = std::move(created).Value();
    // The callback holds `this`, so the host must keep its address while the engine can call it.
    engine.SetRenderer([this] { renderer->Render(engine); });
    if (settings.audio) {
        // Failing to open audio does not fail `Open`; the result only tells the destructor whether
        // to close the device.
        audioOpened = AudioDevice::Open();
    }
    return Success();
}

// Example: in a window 400 points wide with 800 output pixels, x = 100 is pixel 200; with an
// offset of 40 and a scale of 2 that is logical x 80. The y axis is flipped, since window y grows
// downward and screen y upward. Points on the letterbox bars give coordinates outside the screen.
Vector2 WindowHost::WindowToScreen(float x, float y) const {
    auto* w = static_cast<SDL_Window*>(window);
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(w, &windowWidth, &windowHeight);
    // Starting from the window size gives a factor of 1 if SDL does not fill in the output size.
    int outputWidth = windowWidth;
    int outputHeight = windowHeight;
    SDL_GetRendererOutputSize(static_cast<SDL_Renderer*>(sdlRenderer), &outputWidth, &outputHeight);
    // Window points to output pixels (high-DPI), then through the letterbox onto the logical screen.
    float px = x * static_cast<float>(outputWidth) / static_cast<float>(std::max(1, windowWidth));
    float py = y * static_cast<float>(outputHeight) / static_cast<float>(std::max(1, windowHeight));
    Renderer::Mapping m = Renderer::MappingFor(outputWidth, outputHeight);
    return {(px - m.offsetX) / m.scale, static_cast<float>(Screen::Height()) - (py - m.offsetY) / m.scale};
}

void WindowHost::PumpEvents(bool& quit) {
    auto* w = static_cast<SDL_Window*>(window);
    int width = 1;
    int height = 1;
    SDL_GetWindowSize(w, &width, &height);
    // Switches SDL's text input only when its state differs from what is wanted, not on every
    // frame.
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
            // The remaining events are still read and `Run` finishes the current frame before its
            // loop condition sees this.
            quit = true;
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                // Holding the key down queues one BackDown; Backspace and Enter below do pass on
                // key repeats.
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
                // Left is button 0, right is 1 and every other button is 2.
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
            // SDL gives finger positions as fractions of the window, so 0.5 in a 400-point width
            // becomes 200 points before the mapping.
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

// A negative `maxFrames` runs until the user quits; 0 runs no frame.
void WindowHost::Run(int maxFrames) {
    auto* r = static_cast<SDL_Renderer*>(sdlRenderer);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    std::uint64_t last = SDL_GetPerformanceCounter();
    bool quit = false;
    FramePacer pacer(1.0 / 60.0);
    for (int frame = 0; !quit && (maxFrames < 0 || frame < maxFrames); ++frame) {
        PumpEvents(quit);
        std::uint64_t now = SDL_GetPerformanceCounter();
        double delta = static_cast<double>(now - last) / frequency;
        last = now;
        // The first frame has no previous one to measure from, so it takes a nominal step. Later
        // deltas run from one pump to the next and so include the present and the pacer's sleep.
        engine.RunFrame(frame == 0 ? 1.0 / 60.0 : delta);
        // Must follow the engine frame, which is where text and keys queued by `PumpEvents` can be
        // read.
        TextInput::Clear();
        SDL_RenderPresent(r);
        // A vsync flag is no promise that presenting waits (dummy video drivers, some compositors), so
        // the measured frame time decides: a frame that returned early sleeps until its deadline.
        pacer.Wait();
    }
}

} // namespace Platform
