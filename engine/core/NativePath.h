#pragma once

#include <string>
#include <string_view>

// Engine paths are backslash-separated, wide (UTF-16) or narrow (Windows-1252); the
// system's paths are UTF-8 with '/'. A native absolute path such as /home/u/x appears in
// the engine as \home\u\x.
namespace CorvaneEngine {

std::string ToNativePath(std::u16string_view enginePath);
std::string ToNativePath(std::string_view enginePath);
std::u16string FromNativePath(std::string_view nativePath);
// Characters the narrow code page cannot hold are dropped.
std::string FromNativePathNarrow(std::string_view nativePath);

// Absolute: begins with a backslash (two for a network path, one for a native absolute
// path), or has ':' as its second character.
bool IsAbsoluteEnginePath(std::u16string_view enginePath);

}  // namespace CorvaneEngine
