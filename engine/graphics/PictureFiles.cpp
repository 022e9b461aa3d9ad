// Until the engine's file manager is in place, picture files are plain disk files, their
// engine paths turned into native ones (relative paths from the working folder).
#include "engine/graphics/PictureFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/FileError.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"

namespace CorvaneEngine {

namespace {

std::unique_ptr<PictureSource> ReadWhole(const std::filesystem::path& native, const std::u16string& name) {
    std::ifstream in(native, std::ios::binary);
    if (!in || std::filesystem::is_directory(native)) {
        throw FileError(u"Failed to open '" + name + u"' file");
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::make_unique<MemoryPictureSource>(std::move(bytes), name);
}

}  // namespace

std::unique_ptr<PictureSource> OpenPicture(const std::string& fileName, uint32_t) {
    return ReadWhole(ToNativePath(fileName), ToWideString(fileName));
}

std::unique_ptr<PictureSource> OpenPictureOnDisk(const std::u16string& path, uint32_t) {
    return ReadWhole(ToNativePath(path), path);
}

void WritePictureFile(const std::u16string& path, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path native = ToNativePath(path);
    std::error_code ignored;
    if (native.has_parent_path()) std::filesystem::create_directories(native.parent_path(), ignored);
    std::ofstream out(native, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw FileError(u"Failed to open '" + path + u"' file");
}

bool PictureFileExists(const std::string& fileName) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(ToNativePath(fileName), ignored);
}

}  // namespace CorvaneEngine
