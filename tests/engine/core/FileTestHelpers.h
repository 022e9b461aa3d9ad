#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Error.h"
#include "engine/core/NativePath.h"

namespace FileTestHelpers {

// The engine's form of a native path (backslashes, UTF-16).
inline std::u16string Engine(const std::filesystem::path& path) { return CorvaneEngine::FromNativePath(path.string()); }

// The message of the engine error the action throws, or "<no error>".
template <typename Action>
std::u16string MessageOf(const Action& action) {
    try {
        action();
    } catch (const CorvaneEngine::Error& error) {
        return error.GetMessage();
    }
    return u"<no error>";
}

}  // namespace FileTestHelpers
