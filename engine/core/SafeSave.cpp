#include "engine/core/SafeSave.h"

#include <string>

#include "engine/core/DiskPath.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/Folders.h"
#include "platform/system/File.h"
#include "platform/system/Folders.h"

namespace CorvaneEngine {

namespace {

// Pushes the temporary file's bytes to the disk before the rename makes them the save.
void FlushToDisk(std::u16string_view path) {
    Platform::File file;
    if (!file.Open(ToDiskPath(path), Platform::File::Access::Read) || !file.Flush()) {
        throw FileError(u"Failed to flush '" + std::u16string(path) + u"' file");
    }
}

void ReplaceWithTemporary(std::u16string_view temporary, std::u16string_view path) {
    FlushToDisk(temporary);
    if (!Platform::ReplaceFile(ToDiskPath(temporary), ToDiskPathForWriting(path))) {
        throw FileError(u"Failed to replace '" + std::u16string(path) + u"' file");
    }
}

// Runs the writing step; on any failure the temporary file goes and the error goes on.
template <typename Write>
void SaveThroughTemporary(std::u16string_view givenPath, Write write) {
    FileManager* manager = FileManager::Instance();
    const std::u16string path = manager != nullptr ? manager->GetFullPath(givenPath) : std::u16string(givenPath);
    const std::u16string temporary = TemporarySavePath(path);
    CreateFolderPath(path);
    try {
        write(temporary);
        ReplaceWithTemporary(temporary, path);
    } catch (...) {
        if (!IsDirectory(temporary)) DeleteFileOrFolder(temporary);
        throw;
    }
}

}  // namespace

std::u16string TemporarySavePath(std::u16string_view path) { return std::u16string(path) + u".tmp"; }

void SaveFormatFile(FileFormat& format, std::u16string_view path, const std::function<void(FileBinary&)>& writeBody) {
    SaveThroughTemporary(path, [&](const std::u16string& temporary) {
        std::unique_ptr<FileBinary> file = format.Open(temporary, true);
        writeBody(*file);
        format.Close(*file);
    });
}

void SaveFile(std::u16string_view path, const std::function<void(FileBinary&)>& write) {
    SaveThroughTemporary(path, [&](const std::u16string& temporary) {
        FileBinary file(temporary, true, 0);
        file.AttachWriteBuffer(nullptr);
        write(file);
        file.Flush();
    });
}

void SaveBytes(std::u16string_view path, std::string_view bytes) {
    SaveThroughTemporary(path, [&](const std::u16string& temporary) {
        FileBinary file(temporary, true, 0);
        file.Write(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
        file.Flush();
    });
}

}  // namespace CorvaneEngine
