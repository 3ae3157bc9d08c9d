/*
 * Sends requests to open an address or end the program to one installed service object: the
 * sandbox records them, the desktop one passes them to SDL. The static calls look the object up
 * each time, so a replacement made through Use applies from the next call.
 */
#include "platform/app/application.h"

#include "platform/core/log.h"

#include <SDL.h>

namespace Platform {

void SandboxApplication::OpenURL(const std::string& url) {
    openedUrls.push_back(url);
    Log::Info("Application: open " + url);
}

void SandboxApplication::Quit() {
    quitRequested = true;
    Log::Info("Application: quit");
}

void DesktopApplication::OpenURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error("Application: cannot open " + url + ": " + SDL_GetError());
    }
}

void DesktopApplication::Quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    // A negative result is an error; 0 means an event filter dropped the event, which is not
    // logged.
    if (SDL_PushEvent(&event) < 0) {
        Log::Error(std::string("Application: cannot ask the window to close: ") + SDL_GetError());
    }
}

std::shared_ptr<IApplicationServices>& Application::Installed() {
    static std::shared_ptr<IApplicationServices> installed = std::make_shared<SandboxApplication>();
    return installed;
}

void Application::Use(std::shared_ptr<IApplicationServices> services) {
    // Null becomes a new sandbox, so Current() can dereference without a check.
    Installed() = services ? std::move(services) : std::make_shared<SandboxApplication>();
}

IApplicationServices& Application::Current() {
    return *Installed();
}

SandboxApplication* Application::Sandbox() {
    return dynamic_cast<SandboxApplication*>(Installed().get());
}

} // namespace Platform
