/*
 * Holds the window state that needs no real system window: title, sizes, mode and flags. Full
 * screen exists twice here: fullScreen_ is the current mode, while the v_fullscreen variable in
 * Config is the wanted one. The toggle and SwitchToFullScreen change the variable, save it and
 * raise a command state; fullScreen_ changes when SetMode is called. The system queries have
 * neutral answers that a derived window replaces.
 */
#include "engine/core/Window.h"

#include "engine/core/Config.h"
#include "engine/core/EngineLog.h"
#include "engine/core/NativePath.h"
#include "platform/window/Wallpaper.h"

namespace CorvaneEngine {

Window::Window(std::u16string title, uint32_t gameWidth, uint32_t gameHeight, bool centre, int32_t x, int32_t y,
               bool fullScreen)
    : title_(std::move(title)),
      gameWidth_(gameWidth),
      gameHeight_(gameHeight),
      centre_(centre),
      positionX_(x),
      positionY_(y),
      modeWidth_(gameWidth),
      modeHeight_(gameHeight),
      fullScreen_(fullScreen) {}

Window::~Window() = default;

void Window::PumpMessages() {
    if (!toggleRequest_) {
        return;
    }
    // Cleared first, so one request gives one flip however often messages are pumped.
    toggleRequest_ = false;
    FlipFullScreenSetting();
    if (Config* config = Config::Instance()) {
        // Saved after the flip, so the file holds the new value.
        config->Save();
        config->SetCommandState("v_window_change_mode", 0);
    }
}

void Window::SetDesktopWallpaper(const std::u16string& path) {
    if (!Platform::SetDesktopWallpaper(ToNativePath(path))) {
        LogError(u"The desktop wallpaper cannot be set here: '" + path + u"' was not set");
    }
}

void Window::SetTitle(const std::u16string& title) { title_ = title; }

void Window::Minimise() { minimised_ = true; }

void Window::Restore() {}

// Records the mode without touching the game size, so the game's aspect ratio stays the same.
void Window::SetMode(uint32_t width, uint32_t height, bool fullScreen, bool) {
    modeWidth_ = width;
    modeHeight_ = height;
    fullScreen_ = fullScreen;
}

std::pair<uint32_t, uint32_t> Window::GetDesktopSize() const { return {0, 0}; }

bool Window::HasFocus() const { return true; }

void Window::WaitMessage() {}

bool Window::HasCloseRequest() const { return false; }

float Window::GetGameAspectRatio() const { return static_cast<float>(gameWidth_) / static_cast<float>(gameHeight_); }

// With the base's 0 by 0 desktop the quotient is NaN, and both comparisons below then give false.
float Window::GetDesktopAspectRatio() const {
    auto [width, height] = GetDesktopSize();
    return static_cast<float>(width) / static_cast<float>(height);
}

// The 0.01 margin hides rounding between near-equal shapes: 1366 x 768 (1.7786) does not count as
// wider than 1280 x 720 (1.7778), while 16:9 does against 16:10 (1.6).
bool Window::IsDesktopWiderThanGame() const { return GetDesktopAspectRatio() > GetGameAspectRatio() + 0.01f; }

bool Window::IsDesktopNarrowerThanGame() const { return GetDesktopAspectRatio() < GetGameAspectRatio() - 0.01f; }

namespace {

// The storage of v_fullscreen, or null without a registry.
bool* FullScreenVariable() {
    Config* config = Config::Instance();
    return config != nullptr ? config->GetEngineVariables()->fullScreen : nullptr;
}

}  // namespace

// Without a registry, or without storage for the variable, the setting reads as off.
bool Window::FullScreenSetting() {
    bool* fullScreen = FullScreenVariable();
    return fullScreen != nullptr && *fullScreen;
}

void Window::FlipFullScreenSetting() {
    if (bool* fullScreen = FullScreenVariable()) {
        *fullScreen = !*fullScreen;
    }
}

void Window::SwitchToFullScreen() {
    bool* fullScreen = FullScreenVariable();
    if (fullScreen == nullptr) {
        return;
    }
    *fullScreen = true;
    // Needs no null check: a non-null variable above came from this same instance.
    Config* config = Config::Instance();
    config->Save();
    config->SetCommandState("v_window_change_mode", 0);
}

void Window::FireCommand(const char* line) {
    if (Config* config = Config::Instance()) {
        config->ParseLine(line);
    }
}

}  // namespace CorvaneEngine
