#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace CorvaneEngine {

// One named configuration variable, owned by the Config registry. Its storage is
// allocated once, when the name first registers, and keeps its address for the life of
// the registry: owners read and write the value through the pointer they were given.
struct ConfigVariable {
    enum Kind : int32_t { kInt = 0, kFloat = 1, kBool = 2, kString = 3, kCommand = 4 };
    static constexpr uint8_t kCommandFired = 0;
    static constexpr uint8_t kCommandArmed = 1;

    // Storage of the kind (none for a command), empty or zero; changed starts as watched.
    ConfigVariable(Kind kind, std::string defaultText, bool saved, bool watched);

    // The value in the formats of the .ini file: int in decimal, float with six decimals,
    // bool "1" or "0", string unchanged; empty for a command.
    std::string GetValueAsString() const;
    // Converts and stores by kind: int and bool from the leading integer (0 when there is
    // none, saturated at the 32-bit limits), float from the leading decimal number, string
    // copied. False, with the value unchanged, for a number beyond the float range; a
    // command ignores the call.
    bool SetValue(std::string_view text);
    // Compares the value with the one seen last time; on a difference sets changed and
    // takes the value as the new previous one.
    void CheckChange();

    Kind kind;
    bool readOnly = false;
    bool saved;
    std::unique_ptr<int32_t> intValue;
    std::unique_ptr<float> floatValue;
    std::unique_ptr<bool> boolValue;
    std::unique_ptr<std::string> stringValue;
    std::string defaultText;
    uint8_t commandState;
    // A command that fired once stays known as fired, whatever re-arms it later.
    bool firedOnce = false;
    bool watched;
    int32_t previousInt = 0;
    float previousFloat = 0.0f;
    bool previousBool = false;
    std::string previousString;
    bool changed;
    bool unbound = false;
    std::string detachedValueText;
};

}  // namespace CorvaneEngine
