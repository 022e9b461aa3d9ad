#pragma once

#include <cstdint>
#include <string>

namespace Ostrel {

// The saved part every mini-game shares, kept in "base_info.mgs" of the mini-game's
// state folder: completed, skip offered and skipped (one byte each) and the play time
// (32-bit float, little-endian); seven bytes, no header.
class MiniGameStateBase {
public:
    static constexpr const char16_t* kFileName = u"base_info.mgs";
    static constexpr uint32_t kFileSize = 7;

    MiniGameStateBase() = default;
    virtual ~MiniGameStateBase() = default;

    // Writes folder\base_info.mgs. A file error is logged and the save ends; nothing is thrown.
    virtual void Save(const std::u16string& folder);
    // Reads folder\base_info.mgs; each flag byte counts as set when non-zero. A missing or
    // short file is logged and the state keeps its values; nothing is thrown.
    virtual void Load(const std::u16string& folder);

    uint8_t skipOffered = 1;
    uint8_t completed = 0;
    uint8_t skipped = 0;
    float playTime = 0.0f;
};

}  // namespace Ostrel
