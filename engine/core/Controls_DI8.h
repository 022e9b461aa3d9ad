#pragma once

#include "engine/core/Controls.h"

#include "platform/input/InputDevice.h"

#include <cstdint>
#include <map>
#include <string>

namespace CorvaneEngine {

// The input's back end: reads the window's keyboard and mouse once per frame, as
// buffered events when the devices take a buffer and as their whole state otherwise or
// after a failed read, and turns scan codes and button numbers into key names.
class Controls_DI8 : public Controls {
public:
    // Needs the engine's window; fails through the log's fatal error without one.
    Controls_DI8();
    ~Controls_DI8() override;

    void Update() override;

private:
    void OpenDevice(Platform::InputDevice& device, std::size_t bufferSize, bool& buffered);
    void ReadKeyboard();
    void ReadKeyboardState();
    void ReadMouse();
    void ReadMouseState();
    bool IsInsideClientArea() const;

    Platform::InputDevice* keyboard_ = nullptr;
    Platform::InputDevice* mouse_ = nullptr;
    std::map<std::string, uint8_t> scanCodes_;
    std::map<uint8_t, std::string> namesByScanCode_;
    bool keyboardBuffered_ = true;
    bool mouseBuffered_ = true;
};

}  // namespace CorvaneEngine
