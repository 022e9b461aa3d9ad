#include "engine/core/Controls_DI8.h"

#include "engine/core/EngineLog.h"
#include "engine/core/KeyNames.h"
#include "engine/core/Window.h"

#include "platform/window/Window.h"

#include <array>

namespace CorvaneEngine {
namespace {

// Events taken from each device per frame: a frame never does more input work than this.
constexpr std::size_t kEventsPerRead = 8;
constexpr std::size_t kKeyboardBufferSize = 8;
constexpr std::size_t kMouseBufferSize = 16;
constexpr std::size_t kMouseButtons = 8;

// A failed read means the device was taken away; take it back for the next frame. (The
// devices answer a request at once, so one call settles it.)
void Reacquire(Platform::InputDevice& device) { device.Acquire(); }

}  // namespace

Controls_DI8::Controls_DI8() {
    LogMessage(u"Initialization of DirectInput devices...");
    LogMessage(u"...Creating a DirectInput object...");
    Platform::Window* window = SystemWindow();
    if (window == nullptr) {
        RaiseFatalError(u"Failed to create a DirectInput object");
    }
    LogMessage(u"...Keyboard:");
    LogMessage(u"......Obtaining an interface to the system keyboard device...");
    keyboard_ = &window->Input().Keyboard();
    OpenDevice(*keyboard_, kKeyboardBufferSize, keyboardBuffered_);
    LogMessage(u"...Mouse:");
    LogMessage(u"......Obtaining an interface to the system mouse device...");
    mouse_ = &window->Input().Mouse();
    OpenDevice(*mouse_, kMouseBufferSize, mouseBuffered_);
    for (const KeyName& key : KeyNameTable()) {
        if (key.scanCode != 0) {
            scanCodes_.emplace(key.name, key.scanCode);
        }
    }
    for (const auto& [name, scanCode] : scanCodes_) {
        namesByScanCode_.emplace(scanCode, name);
    }
}

void Controls_DI8::OpenDevice(Platform::InputDevice& device, std::size_t bufferSize, bool& buffered) {
    LogMessage(u"......Setting the data format...");
    LogMessage(u"......Setting the cooperativity level...");
    if (buffered) {
        LogMessage(u"......Setting the buffered mode...");
        if (!device.SetBufferSize(bufferSize)) {
            buffered = false;
            LogError(u"Failed to set the buffered mode, switching to the immediate mode");
        }
    }
    device.Acquire();
}

Controls_DI8::~Controls_DI8() {
    LogMessage(u"\nDirectInput devices destroying:");
    // The devices belong to the window, which may already be gone at process exit.
    Platform::Window* window = SystemWindow();
    if (keyboard_ != nullptr) {
        LogMessage(u"...Keyboard...");
        if (window != nullptr) {
            keyboard_->Unacquire();
        }
    }
    if (mouse_ != nullptr) {
        LogMessage(u"...Mouse...");
        if (window != nullptr) {
            mouse_->Unacquire();
        }
    }
    LogMessage(u"...DirectInput object...");
    ShowSystemCursor();
}

void Controls_DI8::Update() {
    if (IsInputPaused()) {
        keyboard_->Unacquire();
        mouse_->Unacquire();
        // Nothing is read in this frame, and the queries still answer false until its end;
        // the next read fails and falls back to the devices' state, which repairs the
        // keys released in between without pressing the held ones again.
        EndInputPauseWithFrame();
        return;
    }
    ReadKeyboard();
    ReadMouse();
    BaseUpdate();
}

void Controls_DI8::ReadKeyboard() {
    if (!keyboardBuffered_) {
        ReadKeyboardState();
        return;
    }
    std::array<Platform::InputEvent, kEventsPerRead> events{};
    std::size_t count = 0;
    if (keyboard_->ReadEvents(events, count) != Platform::InputResult::Ok) {
        Reacquire(*keyboard_);
        ReadKeyboardState();
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        auto name = namesByScanCode_.find(static_cast<uint8_t>(events[i].code));
        if (name != namesByScanCode_.end()) {
            SetKeyState(events[i].down, name->second);
        }
    }
}

void Controls_DI8::ReadKeyboardState() {
    std::array<uint8_t, 256> state{};
    if (keyboard_->ReadState(state) != Platform::InputResult::Ok) {
        Reacquire(*keyboard_);
    }
    for (const auto& [name, scanCode] : scanCodes_) {
        SetKeyState(state[scanCode] != 0, name);
    }
}

void Controls_DI8::ReadMouse() {
    if (!mouseBuffered_) {
        ReadMouseState();
        return;
    }
    std::array<Platform::InputEvent, kEventsPerRead> events{};
    std::size_t count = 0;
    if (mouse_->ReadEvents(events, count) != Platform::InputResult::Ok) {
        Reacquire(*mouse_);
        ReadMouseState();
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (events[i].code >= kMouseButtons) {
            continue;
        }
        const std::string& name = MouseButtonName(events[i].code);
        // A press outside the client area is not the game's; its release always is.
        if (!events[i].down) {
            SetKeyState(false, name);
        } else if (IsInsideClientArea()) {
            SetKeyState(true, name);
        }
    }
}

void Controls_DI8::ReadMouseState() {
    std::array<uint8_t, kMouseButtons> state{};
    if (mouse_->ReadState(state) != Platform::InputResult::Ok) {
        Reacquire(*mouse_);
    }
    for (std::size_t button = 0; button < kMouseButtons; ++button) {
        SetKeyState(state[button] != 0, MouseButtonName(button));
    }
}

bool Controls_DI8::IsInsideClientArea() const {
    Window* window = Window::Instance();
    if (window == nullptr) {
        return false;
    }
    Vector2 cursor = GetCursorPosition();
    return cursor.x >= 0 && cursor.y >= 0 && cursor.x < static_cast<float>(window->GetModeWidth()) &&
           cursor.y < static_cast<float>(window->GetModeHeight());
}

}  // namespace CorvaneEngine
