#include "engine/core/SafeSave.h"

#include <cerrno>
#include <exception>
#include <string>

#include "engine/core/DeferredFolderSyncs.h"
#include "engine/core/DiskPath.h"
#include "engine/core/FailedSaves.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/Folders.h"
#include "engine/core/SaveGroup.h"
#include "engine/core/StringUtils.h"
#include "platform/system/File.h"
#include "platform/system/Folders.h"

namespace CorvaneEngine {

namespace {

// Pushes the temporary file's bytes to the disk before the rename makes them the save.
void FlushToDisk(const std::string& diskPath, std::u16string_view path) {
    Platform::File file;
    errno = 0;
    if (!file.Open(diskPath, Platform::File::Access::Read) || !file.Flush()) {
        const int systemError = errno;
        throw FileError(u"Failed to flush '" + std::u16string(path) + u"' file", systemError);
    }
}

// Makes the folder of `path` unless it is there already. Returns the target's disk path.
std::string PrepareTarget(std::u16string_view path) {
    std::string target = ToDiskPathForWriting(path);
    const std::string folder = Platform::ParentFolder(target);
    if (!Platform::IsFolder(folder)) {
        CreateFolderPath(path);
        return ToDiskPathForWriting(path);
    }
    return target;
}

// Creates the temporary file beside the target's name on disk, so that the writer finds it
// at once instead of searching the folder for a name in another case.
void CreateEmpty(const std::string& temporary) {
    Platform::File file;
    file.Open(temporary, Platform::File::Access::Write);
}

// The words of the exception being handled.
std::u16string ReasonOfCurrentException() {
    try {
        throw;
    } catch (const Error& error) {
        return error.GetMessage();
    } catch (const std::exception& error) {
        return ToWideString(error.what());
    } catch (...) {
        return u"an unknown failure";
    }
}

// The errno of the system call whose failure is the exception being handled; 0 when the
// failure is the engine's own (a writer's format error, say).
int SystemErrorOfCurrentException() {
    try {
        throw;
    } catch (const FileError& error) {
        return error.GetSystemError();
    } catch (...) {
        return 0;
    }
}

// Runs the writing step; on any failure the temporary file goes, a failed save of the
// player's data is reported and the error goes on. A group holding saves of the path takes
// the finished temporary, or learns of the failure; a save put in place here is reported
// saved. The system's reason for a failure comes with the error of the step that failed,
// never from errno afterwards, which earlier calls may have left behind.
template <typename Write>
void SaveThroughTemporary(std::u16string_view givenPath, Write write, SaveOf what = SaveOf::PlayerData) {
    FileManager* manager = FileManager::Instance();
    const std::u16string path = manager != nullptr ? manager->GetFullPath(givenPath) : std::u16string(givenPath);
    const std::u16string temporary = TemporarySavePath(path);
    SaveGroup* group = SaveGroup::Covering(path);
    try {
        const std::string target = PrepareTarget(path);
        CreateEmpty(target + ".tmp");
        write(temporary);
        const std::string diskTemporary = ToDiskPath(temporary);
        FlushToDisk(diskTemporary, temporary);
        if (group != nullptr) {
            group->Hold(diskTemporary, target, path);
        } else {
            PutSaveInPlace(diskTemporary, target, path);
        }
    } catch (...) {
        const int systemError = SystemErrorOfCurrentException();
        if (group != nullptr) group->MarkFailed();
        if (!IsDirectory(temporary)) DeleteFileOrFolder(temporary);
        if (what == SaveOf::PlayerData) FailedSaves::Report(path, ReasonOfCurrentException(), systemError);
        throw;
    }
    if (group == nullptr && what == SaveOf::PlayerData) FailedSaves::Saved(path);
}

}  // namespace

std::u16string TemporarySavePath(std::u16string_view path) { return std::u16string(path) + u".tmp"; }

// Inside a folder whose owner commits its saves together, the folder sync waits for that commit.
void PutSaveInPlace(const std::string& diskTemporary, const std::string& diskTarget, std::u16string_view path) {
    const bool deferred = DeferredFolderSyncs::Covers(path);
    errno = 0;
    if (!(deferred ? Platform::RenameFile(diskTemporary, diskTarget)
                   : Platform::ReplaceFile(diskTemporary, diskTarget))) {
        const int systemError = errno;
        throw FileError(u"Failed to replace '" + std::u16string(path) + u"' file", systemError);
    }
    if (deferred) DeferredFolderSyncs::Add(Platform::ParentFolder(diskTarget));
}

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

void SaveBytes(std::u16string_view path, std::string_view bytes, SaveOf what) {
    SaveThroughTemporary(
        path,
        [&](const std::u16string& temporary) {
            FileBinary file(temporary, true, 0);
            file.Write(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
            file.Flush();
        },
        what);
}

}  // namespace CorvaneEngine
