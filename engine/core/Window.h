#pragma once

#include "engine/core/GlobalPointerHolder.h"

#include <cstdint>
#include <string>
#include <utility>

namespace CorvaneEngine {

// The engine's one application window: the game's size (the video mode of the start
// settings), the current mode size, full screen or not, and the state flags the frame
// and the render system read. Window_WinOS is the form that has a real window.
class Window : public GlobalPointerHolder<Window> {
public:
    Window(std::u16string title, uint32_t gameWidth, uint32_t gameHeight, bool centre, int32_t x, int32_t y,
           bool fullScreen);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the system's messages; the base part applies a pending full-screen toggle.
    virtual void PumpMessages();
    // Makes the picture the desktop's wallpaper through the desktop's settings; where they
    // cannot be changed, one log line says so.
    virtual void SetDesktopWallpaper(const std::u16string& path);
    virtual void SetTitle(const std::u16string& title);
    virtual void SetCursor(uint32_t cursorResource) = 0;
    virtual void Minimise();
    virtual void Restore();
    virtual void SetMode(uint32_t width, uint32_t height, bool fullScreen, bool activate);
    virtual std::pair<uint32_t, uint32_t> GetDesktopSize() const;
    virtual bool HasFocus() const;
    // Blocks until a system message waits, without taking it (the paused frame's wait).
    virtual void WaitMessage();
    // Whether a close request waits among the system's messages, without taking it.
    virtual bool HasCloseRequest() const;

    float GetGameAspectRatio() const;
    float GetDesktopAspectRatio() const;
    bool IsDesktopWiderThanGame() const;
    bool IsDesktopNarrowerThanGame() const;

    const std::u16string& GetTitle() const { return title_; }
    uint32_t GetGameWidth() const { return gameWidth_; }
    uint32_t GetGameHeight() const { return gameHeight_; }
    uint32_t GetModeWidth() const { return modeWidth_; }
    uint32_t GetModeHeight() const { return modeHeight_; }
    bool IsFullScreen() const { return fullScreen_; }
    bool IsMinimised() const { return minimised_; }
    bool IsSuspended() const { return suspended_; }
    bool IsClosing() const { return closing_; }
    // The engine sets it while it shuts down: losing the focus then leaves the input alone.
    void SetClosing() { closing_ = true; }
    // Alt+Enter: the next PumpMessages flips full screen.
    void RequestFullScreenToggle() { toggleRequest_ = true; }
    bool IsFullScreenToggleRequested() const { return toggleRequest_; }

protected:
    // v_fullscreen := on, save the .ini file, fire "v_window_change_mode".
    static void SwitchToFullScreen();
    static void FlipFullScreenSetting();
    static bool FullScreenSetting();
    static void FireCommand(const char* line);

    std::u16string title_;
    uint32_t gameWidth_;
    uint32_t gameHeight_;
    bool centre_;
    int32_t positionX_;
    int32_t positionY_;
    uint32_t modeWidth_;
    uint32_t modeHeight_;
    bool fullScreen_;
    bool toggleRequest_ = false;
    bool minimised_ = false;
    bool suspended_ = false;
    bool closing_ = false;
};

}  // namespace CorvaneEngine
