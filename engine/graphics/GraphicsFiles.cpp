/*
 * Opens and looks up graphics files through the file manager when one exists and directly on disk
 * otherwise. Both functions make the same choice, so an existence check matches what opening would
 * use.
 */
#include "engine/graphics/GraphicsFiles.h"

#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/StringUtils.h"

namespace CorvaneEngine {

namespace {

// Files up to this size are read into memory at once.
constexpr uint32_t kLoadThreshold = 1024 * 1024;

}  // namespace

std::unique_ptr<FileBinary> OpenGraphicsFile(std::string_view path) {
    FileManager* manager = FileManager::Instance();
    // Both routes get the same threshold, so loading does not depend on which is taken.
    return manager != nullptr ? manager->OpenRead(path, kLoadThreshold)
                              : std::make_unique<FileBinary>(path, kLoadThreshold);
}

bool GraphicsFileExists(std::string_view path) {
    FileManager* manager = FileManager::Instance();
    if (manager != nullptr) return manager->FileExists(path);
    return FileManager::IsFileOnDisk(ToWideString(path));
}

std::string MaterialPathBeside(std::string_view path) {
    // Works on a copy, because ReplaceExtension changes its argument.
    std::string materialPath(path);
    ReplaceExtension(materialPath, "srf");
    return materialPath;
}

}  // namespace CorvaneEngine
