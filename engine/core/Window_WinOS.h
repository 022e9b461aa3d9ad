#pragma once

#include "engine/core/Window.h"

#include "platform/window/Cursor.h"
#include "platform/window/Window.h"

#include <functional>
#include <map>
#include <memory>

namespace CorvaneEngine {

// The window on the system: creates it (hidden until the render system's first SetMode),
// pumps its messages once per frame and turns system events into the engine's commands:
// closing fires "exit" (so does the window's destruction by another program, with a log
// line), losing the focus fires "focus_lost", maximising or Alt+Enter
// turns v_fullscreen over and fires "v_window_change_mode". It also keeps the last key
// and character typed for the input.
class Window_WinOS : public Window {
public:
    // The engine passes its title, the video mode's size, v_fullscreen, the start
    // settings' position, icon resource number, restore message number and centre flag.
    // A host window is not supported here and is ignored. Fails through the log's fatal
    // error when the window cannot be made.
    Window_WinOS(std::u16string title, uint32_t gameWidth, uint32_t gameHeight, bool fullScreen, int32_t x, int32_t y,
                 uint32_t hostWindow, uint32_t iconResource, uint32_t restoreMessage, bool centre);
    ~Window_WinOS() override;

    void PumpMessages() override;
    void SetTitle(const std::u16string& title) override;
    void SetCursor(uint32_t cursorResource) override;
    void Minimise() override;
    void Restore() override;
    void SetMode(uint32_t width, uint32_t height, bool fullScreen, bool activate) override;
    std::pair<uint32_t, uint32_t> GetDesktopSize() const override;
    bool HasFocus() const override;
    void WaitMessage() override;
    bool HasCloseRequest() const override;

    // The cursor SetCursor chose last (the arrow at first); null where the system has no cursors.
    const Platform::Cursor* GetCurrentCursor() const { return currentCursor_; }

    // The system window, for the render device (presenting) and the input (devices,
    // cursor). Null only while the window is being destroyed.
    Platform::Window* GetPlatformWindow() const { return window_.get(); }

    // The typed key and character, recorded by the message pump for the input.
    bool HasTyped() const { return typed_; }
    char16_t GetTypedChar() const { return typedChar_; }
    uint16_t GetTypedKey() const { return typedKey_; }
    void ClearTyped() { typed_ = false; }

    // Where a second copy's restore requests come from (polled by every pump).
    void SetRestoreRequestPoll(std::function<bool()> poll);

private:
    void CreateSystemWindow(uint32_t iconResource);
    Platform::WindowRect ClientRect(uint32_t width, uint32_t height) const;
    Platform::WindowForm Form() const;
    void HandleMessage(const Platform::WindowMessage& message);
    void LoseFocus();

    std::pair<uint32_t, uint32_t> desktopSize_{0, 0};
    std::unique_ptr<Platform::Window> window_;
    std::map<uint32_t, std::unique_ptr<Platform::Cursor>> cursorCache_;
    std::unique_ptr<Platform::Cursor> arrowCursor_;
    const Platform::Cursor* currentCursor_ = nullptr;
    bool typed_ = false;
    char16_t typedChar_ = 0;
    uint16_t typedKey_ = 0;
};

}  // namespace CorvaneEngine
