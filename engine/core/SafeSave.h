#pragma once

#include <functional>
#include <string_view>

#include "engine/core/FileBinary.h"
#include "engine/core/FileFormat.h"

// Saves that never leave a half-written file behind: the bytes go to a temporary file
// beside the target, which is flushed to the disk and then renamed over the target. A
// failure removes the temporary file, leaves the old target as it was and throws.
namespace CorvaneEngine {

// The temporary file a save of `path` is written to first.
std::u16string TemporarySavePath(std::u16string_view path);

// A container file: `writeBody` writes the body after the header. Throws FileError (the
// failure of the write, or "Failed to replace '" + path + "' file").
void SaveFormatFile(FileFormat& format, std::u16string_view path, const std::function<void(FileBinary&)>& writeBody);
// A plain file whose bytes `write` writes (through a write buffer); throws as SaveFormatFile.
void SaveFile(std::u16string_view path, const std::function<void(FileBinary&)>& write);
// A plain file of the given bytes; throws as SaveFormatFile.
void SaveBytes(std::u16string_view path, std::string_view bytes);

}  // namespace CorvaneEngine
