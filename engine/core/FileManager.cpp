/*
 * Finds engine files by name among loose disk files and mounted packs, and tells whether a data
 * path stays inside the install. The constructor settles the base folder first, because the
 * prefixes of the packs mounted after it are worked out from that folder. Data paths have two
 * tests: one on the text of the path, and one on the disk file found for it, with its links
 * followed. packs_ and packPrefixes_ are parallel lists, and their order is the order of search.
 */
#include "engine/core/FileManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/DiskPath.h"
#include "engine/core/EngineFile.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/FileError.h"
#include "engine/core/FilePaths.h"
#include "engine/core/Folders.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/PackFormat.h"
#include "engine/core/StringUtils.h"
#include "platform/system/Folders.h"

namespace CorvaneEngine {

namespace {

// A static inside a function is built at the first call, so the path can be set before a file
// manager exists.
std::u16string& ExecutablePathOverride() {
    static std::u16string path;
    return path;
}

std::u16string ExecutablePath() {
    const std::u16string& path = ExecutablePathOverride();
    return path.empty() ? FromNativePath(Platform::ExecutablePath()) : path;
}

// std::unique drops only neighbouring duplicates, so the sort must come first.
void SortUnique(std::vector<std::string>& list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

}  // namespace

// The qualified name reaches the free function; without it the method would call itself without
// end.
bool FileManager::IsFileOnDisk(std::u16string_view path) { return CorvaneEngine::IsFileOnDisk(path); }

void FileManager::SetExecutablePath(std::u16string path) { ExecutablePathOverride() = std::move(path); }

FileManager::FileManager(std::u16string baseFolder, std::u16string userFolder, bool mount)
    : baseFolder_(std::move(baseFolder)), userFolder_(std::move(userFolder)) {
    if (MessageManager* log = MessageManager::Instance()) log->Print(u"Initialization of File Manager...");
    if (baseFolder_.empty()) baseFolder_ = GetExecutableFolder();
    // Done before the mount test, so the data folder counts as part of the install even when no
    // packs are mounted.
    AddDataFolder(baseFolder_ + u"\\data");
    if (!mount) return;
    // Mounted first, so its entries win over those of the pack files.
    MountAppendedPack();
    MountPackFiles();
}

FileManager::~FileManager() = default;

// The pack lies between the executable's own bytes and a trailer at the very end, which holds the
// pack size as a u32 and then a tag. An executable without the tag, or one that cannot be opened
// or read, simply has no appended pack, and nothing is reported.
void FileManager::MountAppendedPack() {
    std::u16string executable = ExecutablePath();
    uint32_t packSize = 0;
    int64_t start = 0;
    try {
        EngineFile file(executable, 0);
        if (file.Size() < PackFormat::kTrailerSize) return;
        unsigned char trailer[PackFormat::kTrailerSize];
        uint32_t read = 0;
        file.Seek(File::kBegin, static_cast<int32_t>(file.Size() - PackFormat::kTrailerSize));
        file.Read(trailer, sizeof trailer, &read);
        if (read != sizeof trailer) return;
        std::string_view tag(reinterpret_cast<const char*>(trailer + 4), PackFormat::kTrailerTag.size());
        if (tag != PackFormat::kTrailerTag) return;
        packSize = PackFormat::ReadU32(trailer);
        // Counts back from the end: in a 1000-byte file with a 300-byte pack, the pack starts at
        // 700 less the trailer size.
        start = int64_t{file.Size()} - packSize - static_cast<int64_t>(PackFormat::kTrailerSize);
    } catch (const Error&) {
        return;
    }
    Mount(executable, start, packSize, "data\\");
}

void FileManager::MountPackFiles() {
    std::vector<std::u16string> files;
    ListFilesByExtension(baseFolder_, u".pak", true, files);
    for (const std::u16string& path : files) {
        std::string relative = RelativeToBase(path);
        size_t slash = relative.rfind('\\');
        // With the base folder "C:\Game", the pack "C:\Game\Data\Maps\a.pak" gets the prefix
        // "data\maps\". A pack directly in the base folder has no slash in its relative path and
        // gets "\".
        std::string prefix = (slash == std::string::npos ? std::string() : relative.substr(0, slash)) + "\\";
        ToLower(prefix);
        // Only a pack that mounted makes its folder part of the install.
        if (Mount(path, 0, 0, std::move(prefix))) AddDataFolder(path.substr(0, path.rfind(u'\\')));
    }
}

// A folder that cannot be resolved is left out, and several packs in one folder add it once.
void FileManager::AddDataFolder(std::u16string_view folder) {
    std::string resolved = Platform::ResolvedPath(ToDiskPath(folder));
    if (resolved.empty()) return;
    if (std::find(resolvedDataFolders_.begin(), resolvedDataFolders_.end(), resolved) != resolvedDataFolders_.end()) {
        return;
    }
    resolvedDataFolders_.push_back(std::move(resolved));
}

// The PackFile is built before either list grows, and the prefix is added only after that
// succeeds, so a pack that throws leaves both lists the same length.
bool FileManager::Mount(std::u16string_view path, int64_t start, uint32_t size, std::string prefix) {
    try {
        packs_.push_back(std::make_unique<PackFile>(path, start, size));
    } catch (const Error&) {
        return false;
    }
    packPrefixes_.push_back(std::move(prefix));
    return true;
}

// Asks for a backslash right after the base folder, so that "C:\Game2\a" is not taken to lie in
// "C:\Game". A path outside the base folder comes back whole, only narrowed.
std::string FileManager::RelativeToBase(std::u16string_view path) const {
    std::u16string_view relative = path;
    if (relative.size() > baseFolder_.size() && relative.substr(0, baseFolder_.size()) == baseFolder_ &&
        relative[baseFolder_.size()] == u'\\') {
        relative.remove_prefix(baseFolder_.size() + 1);
    }
    return ToNarrowString(relative);
}

// Calls visit at most once, for the first pack in mount order that holds the path. A pack knows
// its entries without the prefix: "data\maps\a.txt" is looked up as "a.txt" in a pack seen under
// "data\maps\".
template <typename Visit>
bool FileManager::VisitPacks(std::string_view path, Visit visit) const {
    for (size_t i = 0; i < packs_.size(); ++i) {
        const std::string& prefix = packPrefixes_[i];
        if (path.substr(0, prefix.size()) != prefix) continue;
        if (const PackFileEntry* entry = packs_[i]->FindFile(path.substr(prefix.size()))) {
            visit(*packs_[i], *entry);
            return true;
        }
    }
    return false;
}

// Compares text only. At least one character must follow the folder and its backslash, so the
// folder itself is not inside. With the base "C:\Game", "C:\Game\maps\..\a" passes and
// "C:\Game\..\a" does not.
bool FileManager::IsInsideEngineFolder(std::u16string_view path) const {
    for (const std::u16string* folder : {&baseFolder_, &userFolder_}) {
        if (folder->empty() || path.size() <= folder->size() + 1) continue;
        if (path.substr(0, folder->size()) != *folder || path[folder->size()] != u'\\') continue;
        if (!LeavesItsRoot(ToNarrowString(path.substr(folder->size() + 1)))) return true;
    }
    return false;
}

bool FileManager::LeadsOutOfInstallFolder(std::string_view path) {
    const std::u16string wide = ToWideString(path);
    if (!IsAbsoluteEnginePath(wide)) return LeavesItsRoot(path);
    const FileManager* files = Instance();
    // Without a file manager there is no folder to compare with, so an absolute path counts as
    // leading out.
    return files == nullptr || !files->IsInsideEngineFolder(wide);
}

bool FileManager::IsResolvedInsideEngineFolder(const std::string& resolved) const {
    const std::pair<const std::u16string*, std::string*> folders[] = {{&baseFolder_, &resolvedBaseFolder_},
                                                                      {&userFolder_, &resolvedUserFolder_}};
    for (const auto& [folder, resolvedFolder] : folders) {
        if (folder->empty()) continue;
        // Resolved when first needed and then kept; an empty result is not kept, so the next call
        // tries again.
        if (resolvedFolder->empty()) *resolvedFolder = Platform::ResolvedPath(ToDiskPath(*folder));
        if (Platform::IsWithinFolder(resolved, *resolvedFolder)) return true;
    }
    return std::any_of(resolvedDataFolders_.begin(), resolvedDataFolders_.end(),
                       [&](const std::string& folder) { return Platform::IsWithinFolder(resolved, folder); });
}

bool FileManager::IsFileInsideInstallFolder(std::string_view path, std::u16string_view file) {
    const FileManager* files = Instance();
    return files == nullptr || files->IsFoundFileInside(path, file);
}

bool FileManager::IsFoundFileInside(std::string_view path, std::u16string_view file) const {
    const std::string resolved = Platform::ResolvedPath(ToDiskPath(file));
    if (resolved.empty() || IsResolvedInsideEngineFolder(resolved)) return true;
    LogRefusal(path);
    return false;
}

void FileManager::LogRefusal(std::string_view path) {
    LogError(u"(FileManager): The path '" + ToWideString(path) + u"' leads out of the install folder and is refused");
}

bool FileManager::IsInsideInstallFolder(std::string_view path) {
    if (!LeadsOutOfInstallFolder(path)) return true;
    LogRefusal(path);
    return false;
}

// A path refused on disk may still name a pack entry (a pack at the top of the install
// folder is seen under "\"): whatever its name, a pack entry lies inside the install folder.
std::unique_ptr<FileBinary> FileManager::OpenRead(std::string_view path, uint32_t loadThreshold) {
    const bool onDiskAllowed = !LeadsOutOfInstallFolder(path);
    // Looks under the base folder only. A file that just the per-user folder holds misses this
    // test, so the packs are asked before the last return reaches it.
    if (onDiskAllowed && IsFileOnDisk(GetFullPath(ToWideString(path)))) {
        return std::make_unique<FileBinary>(path, loadThreshold);
    }
    if (std::unique_ptr<MemoryMappedFile> view = OpenFromPacks(path)) {
        // Named by its data path, so that every message about it says which file it is.
        return std::make_unique<FileBinary>(std::move(view), ToWideString(path));
    }
    if (!onDiskAllowed) {
        LogRefusal(path);
        throw FileError(u"Failed to open '" + ToWideString(path) + u"' file");
    }
    // Nothing was found so far, so this either opens the per-user copy or throws the error that
    // names the file.
    return std::make_unique<FileBinary>(path, loadThreshold);
}

std::unique_ptr<MemoryMappedFile> FileManager::OpenFromPacks(std::string_view path) {
    std::unique_ptr<MemoryMappedFile> view;
    VisitPacks(path, [&view](const PackFile& pack, const PackFileEntry& entry) { view = pack.OpenEntry(entry); });
    return view;
}

bool FileManager::ExistsInPacks(std::string_view path) const {
    return VisitPacks(path, [](const PackFile&, const PackFileEntry&) {});
}

// The disk file is the one reading would take (the per-user copy first), and it exists only
// where reading would not refuse it.
bool FileManager::FileExists(std::string_view path) const {
    // Asked first, so a path that a pack holds needs no disk test and logs no refusal.
    if (ExistsInPacks(path)) return true;
    if (!IsInsideInstallFolder(path)) return false;
    const std::u16string wide = ToWideString(path);
    std::u16string file = GetSecondFolderPath(wide);
    if (!IsFileOnDisk(file)) file = GetFullPath(wide);
    // The existence test comes first, so a missing file gives false without a refusal in the log.
    return IsFileOnDisk(file) && IsFoundFileInside(path, file);
}

std::unique_ptr<FileBinary> FileManager::Open(bool write, std::u16string_view path, uint32_t loadThreshold) {
    // The path is completed first, so that the folders created for writing lie under the base
    // folder and not under the working folder.
    std::u16string full = GetFullPath(path);
    if (write) CreateFolderPath(full);
    return std::make_unique<FileBinary>(std::u16string_view(full), write, loadThreshold);
}

std::u16string FileManager::GetFullPath(std::u16string_view path) const {
    if (IsAbsoluteEnginePath(path)) return std::u16string(path);
    return baseFolder_ + u"\\" + std::u16string(path);
}

std::u16string FileManager::GetSecondFolderPath(std::u16string_view path) const {
    if (IsAbsoluteEnginePath(path)) return std::u16string(path);
    return userFolder_ + u"\\" + std::u16string(path);
}

// Disk listers give full wide paths, pack listers narrow paths relative to the pack. Both are
// turned into paths relative to the base folder, so that a file found in both places merges into
// one. Entries already in out are sorted and merged too.
template <typename ListDisk, typename ListPack>
void FileManager::ListVirtualFolder(const std::string& folder, ListDisk listDisk, ListPack listPack,
                                    std::vector<std::string>& out) const {
    std::vector<std::u16string> onDisk;
    listDisk(baseFolder_ + u"\\" + ToWideString(folder), onDisk);
    for (const std::u16string& path : onDisk) out.push_back(RelativeToBase(path));
    for (size_t i = 0; i < packs_.size(); ++i) {
        const std::string& prefix = packPrefixes_[i];
        // A folder shorter than the prefix never matches. For "data\fonts\", a pack under "data\"
        // is asked for "fonts\", and its prefix is put back on each result.
        if (folder.compare(0, prefix.size(), prefix) != 0) continue;
        std::vector<std::string> inPack;
        listPack(*packs_[i], std::string_view(folder).substr(prefix.size()), inPack);
        for (const std::string& path : inPack) out.push_back(prefix + path);
    }
    SortUnique(out);
}

void FileManager::ListConceptDocuments(std::vector<std::string>& out) const {
    // The listers take found as auto& because the disk list holds wide strings and the pack list
    // narrow ones.
    ListVirtualFolder(
        "extras\\concept_doc",
        [](const std::u16string& folder, auto& found) { ListFilesByExtension(folder, u".doc", false, found); },
        [](const PackFile& pack, std::string_view folder, auto& found) { pack.ListDocuments(folder, found); }, out);
}

void FileManager::ListFonts(std::vector<std::string>& out) const {
    ListVirtualFolder(
        "data\\fonts\\", [](const std::u16string& folder, auto& found) { ListSubfolders(folder, found); },
        [](const PackFile& pack, std::string_view folder, auto& found) { pack.ListSubfolders(folder, found); }, out);
}

}  // namespace CorvaneEngine
