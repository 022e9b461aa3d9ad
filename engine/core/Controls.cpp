/*
 * Keeps the input state as two tables of flags by key name, one for held keys and one for keys
 * that went down in this frame. A back end feeds both through SetKeyState and then runs
 * BaseUpdate, which refreshes the mouse button names and the cursor and looks for Alt+Enter.
 * Queries by key name read the tables until ClearPressed ends the frame, and the input pause
 * silences them without altering the tables.
 */
#include "engine/core/Controls.h"

#include "engine/core/KeyNames.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window_WinOS.h"

#include <algorithm>

namespace CorvaneEngine {
namespace {

// Null when there is no window yet or it is of another type, so callers test the result.
Window_WinOS* EngineWindow() { return dynamic_cast<Window_WinOS*>(Window::Instance()); }

std::string UpperCase(std::string_view name) {
    std::string upper(name);
    ToUpper(upper);
    return upper;
}

bool AnyTrue(const std::map<std::string, bool>& table) {
    return std::any_of(table.begin(), table.end(), [](const auto& entry) { return entry.second; });
}

}  // namespace

Controls::Controls() {
    for (const KeyName& key : KeyNameTable()) {
        held_.emplace(key.name, false);
    }
    // Both tables start with the same names and none is added later, so a name found in held_ can
    // be looked up in pressed_ with at() without throwing.
    pressed_ = held_;
    for (int button = 1; button <= kMouseButtonNameCount; ++button) {
        mouseButtonNames_.push_back("MOUSE" + std::to_string(button));
    }
}

Controls::~Controls() {
    cursorShown_ = true;
    ApplyCursorVisibility();
}

Platform::Window* Controls::SystemWindow() {
    Window_WinOS* window = EngineWindow();
    return window != nullptr ? window->GetPlatformWindow() : nullptr;
}

void Controls::Update() { BaseUpdate(); }

void Controls::ClearPressed() {
    for (auto& entry : pressed_) {
        entry.second = false;
    }
    // The pause outlives the frame that sets it: this flag is still false at that frame's end, the
    // back end's next update raises it, and only the ClearPressed after that lifts the pause.
    if (pauseEndsWithFrame_) {
        inputPause_ = false;
        pauseEndsWithFrame_ = false;
    }
    if (Window_WinOS* window = EngineWindow()) {
        window->ClearTyped();
    }
}

bool Controls::IsKeyDown(std::string_view name) const {
    if (inputPause_) {
        return false;
    }
    std::string key = UpperCase(name);
    auto held = held_.find(key);
    // The pressed flag counts too, so a key that went down and up again within one frame still
    // reads as down for that frame.
    return held != held_.end() && (held->second || pressed_.at(key));
}

bool Controls::IsKeyPressed(std::string_view name) const {
    if (inputPause_) {
        return false;
    }
    auto pressed = pressed_.find(UpperCase(name));
    return pressed != pressed_.end() && pressed->second;
}

bool Controls::IsAnyKeyDown() const { return !inputPause_ && (AnyTrue(held_) || AnyTrue(pressed_)); }

bool Controls::IsAnyKeyPressed() const { return !inputPause_ && AnyTrue(pressed_); }

// Typed input comes from the window's own record, so the input pause does not silence it; on false
// the output is left untouched.
bool Controls::GetTypedKey(uint16_t& key) const {
    Window_WinOS* window = EngineWindow();
    if (window == nullptr || !window->HasTyped()) {
        return false;
    }
    key = window->GetTypedKey();
    return true;
}

bool Controls::GetTypedChar(char16_t& character) const {
    Window_WinOS* window = EngineWindow();
    if (window == nullptr || !window->HasTyped()) {
        return false;
    }
    character = window->GetTypedChar();
    return true;
}

Vector2 Controls::GetCursorPosition() const {
    Platform::Window* window = SystemWindow();
    if (window == nullptr) {
        return {};
    }
    Platform::CursorPoint point = window->CursorPosition();
    return {point.x, point.y};
}

void Controls::SetCursorPosition(float x, float y) {
    if (Platform::Window* window = SystemWindow()) {
        window->SetCursorPosition(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
}

void Controls::ClearAll() {
    for (auto& entry : held_) {
        entry.second = false;
    }
    for (auto& entry : pressed_) {
        entry.second = false;
    }
}

void Controls::ShowSystemCursor() {
    cursorShown_ = true;
    ApplyCursorVisibility();
}

void Controls::HideSystemCursor() {
    cursorShown_ = false;
    ApplyCursorVisibility();
}

void Controls::SetKeyState(bool down, const std::string& name) {
    auto held = held_.find(name);
    if (held == held_.end()) {
        return;
    }
    if (down) {
        // A back end may report a held key as down in every frame; only the change from up to down
        // sets the pressed flag.
        if (!held->second) {
            held->second = true;
            pressed_[name] = true;
        }
    } else {
        held->second = false;
    }
}

void Controls::BaseUpdate() {
    Platform::Window* window = SystemWindow();
    // Button names are looked up by device index, so the swap is made here by exchanging the first
    // two names; without a window they stay unswapped.
    buttonsSwapped_ = window != nullptr && window->Input().MouseButtonsSwapped();
    mouseButtonNames_[0] = buttonsSwapped_ ? kSecondaryMouseButton : kPrimaryMouseButton;
    mouseButtonNames_[1] = buttonsSwapped_ ? kPrimaryMouseButton : kSecondaryMouseButton;
    ApplyCursorVisibility();
    RecogniseFullScreenToggle();
}

// Runs at every update, and each call moves the system's counter by at least one step, so the step
// back after the loop keeps it from growing without end: shown at 10, the call gives 11 and one
// hide returns it to 10. Hidden from 2, the loop passes 1 and 0 and stops at -1.
void Controls::ApplyCursorVisibility() {
    Platform::Window* window = SystemWindow();
    if (window == nullptr) {
        return;
    }
    // The system's counter stays within 0 to 10 while shown and -10 to -1 while hidden.
    if (cursorShown_) {
        int count = 0;
        do {
            count = window->ShowCursor(true);
        } while (count < 0);
        if (count > 10) {
            window->ShowCursor(false);
        }
    } else {
        int count = 0;
        do {
            count = window->ShowCursor(false);
        } while (count >= 0);
        if (count < -10) {
            window->ShowCursor(true);
        }
    }
}

// Unlike the public queries, this and IsPressedThisFrame ignore the pause and do not change case;
// a name missing from the table throws.
bool Controls::IsHeld(const char* name) const { return held_.at(name); }

bool Controls::IsPressedThisFrame(const char* name) const { return pressed_.at(name); }

void Controls::RecogniseFullScreenToggle() {
    Window* window = Window::Instance();
    if (window == nullptr || window->IsMinimised() || !window->HasFocus()) {
        return;
    }
    bool altPressed = IsPressedThisFrame("RALT") || IsPressedThisFrame("LALT");
    bool altHeld = IsHeld("RALT") || IsHeld("LALT");
    // One of the two keys must have gone down in this frame, so either order works, but keeping
    // both held does not toggle again in each frame.
    if ((altPressed && IsHeld("ENTER")) || (altHeld && IsPressedThisFrame("ENTER"))) {
        inputPause_ = true;
        window->RequestFullScreenToggle();
    }
}

}  // namespace CorvaneEngine
