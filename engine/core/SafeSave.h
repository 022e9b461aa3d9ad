#pragma once

#include <functional>
#include <string_view>

#include "engine/core/FileBinary.h"
#include "engine/core/FileFormat.h"

// Saves that never leave a half-written file behind: the bytes go to a temporary file
// beside the target, which is flushed to the disk and then renamed over the target. A
// failure removes the temporary file, leaves the old target as it was and throws. FailedSaves
// learns of each save of the player's data that failed, and of each that took its place.
// Saves under the folder of a holding SaveGroup wait for its commit to take their place.
namespace CorvaneEngine {

// What is saved: the player's data (profiles, places, the settings), whose failed saves
// FailedSaves reports, or a copy made for the player outside it (an exported document or
// picture), whose failure only the caller reports.
enum class SaveOf { PlayerData, Export };

// The temporary file a save of `path` is written to first.
std::u16string TemporarySavePath(std::u16string_view path);

// The rename that makes a flushed temporary file (disk path) the save of `path` (its full
// engine path). Throws FileError "Failed to replace '" + path + "' file", with the rename's
// errno.
void PutSaveInPlace(const std::string& diskTemporary, const std::string& diskTarget, std::u16string_view path);

// A container file: `writeBody` writes the body after the header. Throws FileError (the
// failure of the write, or "Failed to replace '" + path + "' file").
void SaveFormatFile(FileFormat& format, std::u16string_view path, const std::function<void(FileBinary&)>& writeBody);
// A plain file whose bytes `write` writes (through a write buffer); throws as SaveFormatFile.
void SaveFile(std::u16string_view path, const std::function<void(FileBinary&)>& write);
// A plain file of the given bytes; throws as SaveFormatFile.
void SaveBytes(std::u16string_view path, std::string_view bytes, SaveOf what = SaveOf::PlayerData);

}  // namespace CorvaneEngine
