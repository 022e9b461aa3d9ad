#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/FileBinary.h"
#include "engine/core/NativePath.h"
#include "tests/support/TempDir.h"

// The little-endian fields the scene's saved blocks are made of, spelled out as bytes, and
// the bytes a block writes.
namespace SceneTest {

inline std::string LeU32(uint32_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

inline std::string LeF32(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return LeU32(bits);
}

// Length byte (text length + 1), the text and a zero byte.
inline std::string ShortText(const std::string& text) { return static_cast<char>(text.size() + 1) + text + '\0'; }

inline std::u16string EnginePath(const std::filesystem::path& path) {
    return CorvaneEngine::FromNativePath(path.string());
}

// Writes through `write` into the file and gives the bytes it holds.
inline std::string WrittenBytes(const std::filesystem::path& path,
                                const std::function<void(CorvaneEngine::FileBinary&)>& write) {
    {
        CorvaneEngine::FileBinary file(EnginePath(path), true, 0);
        write(file);
        file.Flush();
    }
    return TestSupport::ReadFileBytes(path);
}

}  // namespace SceneTest
