/*
 * Converts paths between the engine's spelling and the system's by changing the encoding and
 * swapping the separator.
 */
#include "engine/core/NativePath.h"

#include "engine/core/StringUtils.h"
#include "platform/system/Utf8.h"

#include <algorithm>

namespace CorvaneEngine {

std::string ToNativePath(std::u16string_view enginePath) {
    std::string native = Platform::ToUtf8(enginePath);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

// Widened first, because the UTF-8 conversion starts from wide text: an é is one byte in
// Windows-1252 and two in UTF-8.
std::string ToNativePath(std::string_view enginePath) { return ToNativePath(ToWideString(enginePath)); }

std::u16string FromNativePath(std::string_view nativePath) {
    std::u16string path = Platform::FromUtf8(nativePath);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

std::string FromNativePathNarrow(std::string_view nativePath) { return ToNarrowString(FromNativePath(nativePath)); }

bool IsAbsoluteEnginePath(std::u16string_view enginePath) {
    if (!enginePath.empty() && enginePath[0] == u'\\') return true;
    // The size is tested first, so that a path of one character is not read past its end.
    return enginePath.size() >= 2 && enginePath[1] == u':';
}

}  // namespace CorvaneEngine
