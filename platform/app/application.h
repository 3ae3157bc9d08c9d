#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Platform {

/// What the game asks of the system outside its own window: hand an address to the browser or the
/// store app, and end the program.
class IApplicationServices {
public:
    virtual ~IApplicationServices() = default;
    /// Opens `url` outside the game; a failure is logged, never reported to the player.
    virtual void OpenURL(const std::string& url) = 0;
    /// Asks the program to end after the current frame.
    virtual void Quit() = 0;
};

/// Runs nothing outside the process: records every address and quit request and logs them
/// ("Application: open <url>", "Application: quit"). Headless runs and tests use it, so that they never
/// start a browser or end the test program.
class SandboxApplication final : public IApplicationServices {
public:
    void OpenURL(const std::string& url) override;
    void Quit() override;

    /// The addresses asked for, in order.
    const std::vector<std::string>& OpenedUrls() const { return openedUrls; }
    bool QuitRequested() const { return quitRequested; }

private:
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
};

/// The desktop's services through SDL: SDL_OpenURL, and a quit event that ends the window host's loop.
/// Use it only while a window host is open.
class DesktopApplication final : public IApplicationServices {
public:
    void OpenURL(const std::string& url) override;
    void Quit() override;
};

/// The process's application services, reached by game code. A SandboxApplication stands in until the
/// executable installs another (the window run installs a DesktopApplication). Main thread only.
class Application {
public:
    static void OpenURL(const std::string& url) { Current().OpenURL(url); }
    static void Quit() { Current().Quit(); }

    /// Installs `services`; null goes back to a fresh sandbox.
    static void Use(std::shared_ptr<IApplicationServices> services);
    static IApplicationServices& Current();
    /// The installed sandbox, or null when other services are installed. Tests and headless hosts read
    /// what the game asked for through it.
    static SandboxApplication* Sandbox();

private:
    static std::shared_ptr<IApplicationServices>& Installed();
};

} // namespace Platform
