#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FileBinary.h"
#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/MemoryMappedFile.h"
#include "engine/core/PackFile.h"

namespace CorvaneEngine {

// The engine's virtual file system. Data files are named by narrow paths relative to
// the install (base) folder with backslashes; a loose file under the base folder wins,
// then the mounted packs in mount order (each seen under its lower-case folder prefix,
// matched case-sensitively), then the per-user folder.
class FileManager : public GlobalPointerHolder<FileManager> {
public:
    // An empty base folder means the executable's folder. With mount set, mounts the
    // pack appended to the executable (prefix "data\") and then every file under the
    // base folder whose lower-cased name contains ".pak"; a pack that fails is skipped.
    FileManager(std::u16string baseFolder, std::u16string userFolder, bool mount);
    virtual ~FileManager();
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    // A loose file under the base folder (its per-user copy when there is one), else the
    // first pack that holds the path, else the loose path anyway, which throws FileError;
    // a path out of the install folder (see IsInsideInstallFolder) is not looked for on
    // disk, and throws FileError unless a pack holds it.
    std::unique_ptr<FileBinary> OpenRead(std::string_view path, uint32_t loadThreshold);
    // A view of the first pack entry at the path, or null.
    std::unique_ptr<MemoryMappedFile> OpenFromPacks(std::string_view path);
    bool ExistsInPacks(std::string_view path) const;
    // In a pack, or in the per-user folder or under the base folder where reading it would
    // not be refused (a link out of the install folder is no file, and the log says so).
    bool FileExists(std::string_view path) const;
    // A file on disk only (absolute, or under the base folder); writing creates the
    // folders along the path first.
    std::unique_ptr<FileBinary> Open(bool write, std::u16string_view path, uint32_t loadThreshold);

    // Absolute paths unchanged; any other path after the base folder and a backslash.
    std::u16string GetFullPath(std::u16string_view path) const;
    // The same with the per-user folder.
    std::u16string GetSecondFolderPath(std::u16string_view path) const;

    // The ".doc" files of "extras\concept_doc" on disk and in the packs, as relative
    // paths, sorted by byte order, without duplicates.
    void ListConceptDocuments(std::vector<std::string>& out) const;
    // The font folders under "data\fonts" on disk and in the packs, the same way.
    void ListFonts(std::vector<std::string>& out) const;

    const std::u16string& GetBaseFolder() const { return baseFolder_; }
    const std::u16string& GetUserFolder() const { return userFolder_; }
    // The mounted packs in mount order, with the prefix each is seen under.
    size_t GetPackCount() const { return packs_.size(); }
    const PackFile& GetPack(size_t pack) const { return *packs_[pack]; }
    const std::string& GetPackPrefix(size_t pack) const { return packPrefixes_[pack]; }

    // Whether an engine path names an existing regular file on disk.
    static bool IsFileOnDisk(std::u16string_view path);
    // False, with an error in the log, for a data path that leads out of the install
    // folder: a relative path that climbs out of it (a ".." left at its start once
    // "folder\.." pairs are removed), or an absolute path anywhere but inside the base or
    // the per-user folder of the file manager. Such a path is never opened.
    static bool IsInsideInstallFolder(std::string_view path);
    // False, with the same error in the log, when file, the disk file a data path was found
    // as (an engine path, matched on disk without regard to case), lies outside the base and
    // the per-user folder once the symbolic links of both are followed: a link inside the
    // install folder leads nowhere else. The base folder's "data" folder and every folder a
    // pack was mounted from, as their links led at start, belong to the install too, so
    // data kept on another disk behind a link is read. A file that is not there, or a path
    // without a file manager, passes: opening says what is wrong.
    static bool IsFileInsideInstallFolder(std::string_view path, std::u16string_view file);
    // The executable whose appended pack is mounted; an empty path restores the running one.
    static void SetExecutablePath(std::u16string path);

private:
    void MountAppendedPack();
    void MountPackFiles();
    bool Mount(std::u16string_view path, int64_t start, uint32_t size, std::string prefix);
    template <typename Visit>
    bool VisitPacks(std::string_view path, Visit visit) const;
    std::string RelativeToBase(std::u16string_view path) const;
    // Whether an absolute path lies inside the base or the per-user folder and stays there.
    bool IsInsideEngineFolder(std::u16string_view path) const;
    // Keeps the folder, with its links followed, as one of the install's data folders.
    void AddDataFolder(std::u16string_view folder);
    // Whether a resolved disk path lies inside the base or the per-user folder, resolved too,
    // or inside one of the data folders.
    bool IsResolvedInsideEngineFolder(const std::string& resolved) const;
    // IsFileInsideInstallFolder for this file manager.
    bool IsFoundFileInside(std::string_view path, std::u16string_view file) const;
    // What IsInsideInstallFolder refuses, without a word in the log.
    static bool LeadsOutOfInstallFolder(std::string_view path);
    static void LogRefusal(std::string_view path);
    // What lies in a folder on disk and in every pack whose prefix begins the folder, as
    // paths relative to the base folder, sorted, without duplicates.
    template <typename ListDisk, typename ListPack>
    void ListVirtualFolder(const std::string& folder, ListDisk listDisk, ListPack listPack,
                           std::vector<std::string>& out) const;

    std::u16string baseFolder_;
    std::vector<std::string> packPrefixes_;
    std::vector<std::unique_ptr<PackFile>> packs_;
    std::u16string userFolder_;
    // The base and the per-user folder with their links followed, once they could be.
    mutable std::string resolvedBaseFolder_;
    mutable std::string resolvedUserFolder_;
    // The "data" folder and the folders of the mounted packs, resolved once at start.
    std::vector<std::string> resolvedDataFolders_;
};

}  // namespace CorvaneEngine
