#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/PictureSource.h"

namespace CorvaneEngine {

// Where the picture codecs get their files from. Throw FileError (or Error) on failure.
// Opens a picture through the virtual file system (loose files, then packs); small files
// are read whole at open.
std::unique_ptr<PictureSource> OpenPicture(const std::string& fileName, uint32_t loadThreshold);
// Opens a picture file on disk by engine path (relative to the install folder, or absolute).
std::unique_ptr<PictureSource> OpenPictureOnDisk(const std::u16string& path, uint32_t loadThreshold);
// Writes a whole file on disk, creating the folders along its path.
void WritePictureFile(const std::u16string& path, const std::vector<uint8_t>& bytes);
// Whether the virtual file system holds the file.
bool PictureFileExists(const std::string& fileName);

}  // namespace CorvaneEngine
