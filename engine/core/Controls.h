#pragma once

#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/Vector2.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class Window;
}

namespace CorvaneEngine {

// The engine's input state: for every key name (KeyNames.h) whether the key is held and
// whether it went down in this frame. Everything else asks by name; "MOUSE1" is the
// primary button. Reading the devices belongs to the back end (Controls_DI8), whose
// Update ends with the base update here.
class Controls : public GlobalPointerHolder<Controls> {
public:
    Controls();
    virtual ~Controls();
    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;

    // Reads the devices and updates the state; the base part only runs the base update.
    virtual void Update();
    // End of frame: every pressed flag and the window's typed record are cleared.
    virtual void ClearPressed();

    // Names are upper-cased first. False while the input is paused and for unknown names.
    bool IsKeyDown(std::string_view name) const;
    bool IsKeyPressed(std::string_view name) const;
    bool IsAnyKeyDown() const;
    bool IsAnyKeyPressed() const;
    // The last virtual-key code / character the window recorded in this frame.
    bool GetTypedKey(uint16_t& key) const;
    bool GetTypedChar(char16_t& character) const;

    // In client pixels, x to the right and y downwards.
    Vector2 GetCursorPosition() const;
    void SetCursorPosition(float x, float y);

    // Every held and pressed flag := false (the window calls it when the focus goes).
    void ClearAll();

    // Whether the system cursor is to be shown; applied at every update.
    bool IsCursorShown() const { return cursorShown_; }
    void SetCursorShown(bool shown) { cursorShown_ = shown; }
    // Cursor shown := on, and the system cursor appears at once.
    void ShowSystemCursor();
    // Cursor shown := off, and the system cursor goes at once.
    void HideSystemCursor();

    // From now on every query answers false, for the rest of this frame and the next.
    void SetInputPause() { inputPause_ = true; }
    bool IsInputPaused() const { return inputPause_; }

    // While set, edit boxes ignore typing (the game frame sets it after a display change).
    bool typingBlocked = false;

protected:
    // The back end's update has dealt with the pause: it ends with this frame.
    void EndInputPauseWithFrame() { pauseEndsWithFrame_ = true; }

    // Down: a key not held becomes held and pressed. Up: held := false; a pressed flag set
    // earlier in the frame stays. Unknown names change nothing.
    void SetKeyState(bool down, const std::string& name);
    // Button swap, cursor visibility, Alt+Enter.
    void BaseUpdate();
    void ApplyCursorVisibility();
    const std::string& MouseButtonName(std::size_t button) const { return mouseButtonNames_[button]; }
    static Platform::Window* SystemWindow();

private:
    bool IsHeld(const char* name) const;
    bool IsPressedThisFrame(const char* name) const;
    void RecogniseFullScreenToggle();

    bool cursorShown_ = true;
    bool buttonsSwapped_ = false;
    std::map<std::string, bool> held_;
    std::map<std::string, bool> pressed_;
    std::vector<std::string> mouseButtonNames_;
    bool inputPause_ = false;
    bool pauseEndsWithFrame_ = false;
};

}  // namespace CorvaneEngine
