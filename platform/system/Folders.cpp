/*
 * Finds, lists, copies, renames and deletes files and folders, and locates the user's own folders
 * from the environment. Tree walks hold each folder open in a Descriptor and reach its entries
 * relative to it; the walks that follow links carry a FolderChain of the folders they are inside,
 * while deletion removes links as links. Copies are written under a temporary name, flushed and
 * renamed into place, with the steps noted in DiskSteps. Case-insensitive lookups build the path
 * one component at a time from the names FolderNameCache finds on disk.
 */
#include "platform/system/Folders.h"

#include "platform/system/DiskSteps.h"
#include "platform/system/FolderNameCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace Platform {
namespace {

// ---- small path helpers ----

std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Gives {".", "a"} for "a", {"/", "a"} for "/a" and {"a/b", ""} for "a/b/". Callers that need a
// name strip trailing slashes first and refuse an empty one.
std::pair<std::string, std::string> SplitParent(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

std::string Join(const std::string& folder, const std::string& name) {
    // An empty folder adds no slash, so a relative path stays relative instead of starting at the
    // root.
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// The names between the path's slashes, without empty ones.
std::vector<std::string> PathComponents(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Leading, doubled and trailing slashes give empty stretches, which are dropped: "/a//b/"
        // yields "a" and "b".
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The first count components joined below root.
std::string JoinComponents(std::string root, const std::vector<std::string>& parts, size_t count) {
    for (size_t i = 0; i < count; ++i) root = Join(root, parts[i]);
    return root;
}

// True when the deepest folder of the path whose names are kept holds, as it is now, no
// name for the path's next component even when case is ignored: then nothing below that
// folder exists, and the walk up from the end (one lstat per missing level) is spared. A
// missing per-user copy of a data file, deep below a user folder without data, is the
// common case. Paths with "." or ".." take the walk.
bool IsMissingBelowKeptFolder(const std::string& root, const std::vector<std::string>& parts) {
    if (parts.empty()) return false;
    for (const std::string& part : parts) {
        // The cached names never include "." and "..", so looking these up would wrongly report
        // them missing.
        if (part == "." || part == "..") return false;
    }
    const std::string whole = JoinComponents(root, parts, parts.size());
    FolderNameCache& cache = FolderNameCache::Shared();
    size_t end = whole.rfind('/');
    // The folder and depth move up together, parts[depth] being the name right below the folder:
    // for "/a/b/c" first "/a/b" with "c", then "/a" with "b". The root itself is not asked.
    for (size_t depth = parts.size() - 1; depth > 0 && end != std::string::npos && end > 0; --depth) {
        const std::string folder = whole.substr(0, end);
        if (cache.Keeps(folder)) {
            struct stat info {};
            if (lstat(folder.c_str(), &info) != 0) return false;
            std::string match;
            // Only a real folder's information is passed on. For a symbolic link, lstat describes
            // the link and not the folder behind it, so the cache has to ask for itself. A folder
            // that cannot be read proves nothing and gives false.
            return cache.FindIgnoringCase(folder, parts[depth], match, S_ISDIR(info.st_mode) ? &info : nullptr) &&
                   match.empty();
        }
        end = whole.rfind('/', end - 1);
    }
    return false;
}

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    // Takes ownership of the descriptor. The result of a failed open may be passed straight in: a
    // negative value is held as invalid and never closed.
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// The name is looked up relative to the open parent, so renaming a folder higher up cannot divert
// the walk. Without followLink, a symbolic link in the folder's place makes the open fail.
int OpenFolderAt(int parent, const char* name, bool followLink) {
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
}

// Identity of a folder, to notice a link that leads back into a folder being walked.
struct FolderId {
    // Both numbers are needed: an inode number is unique only within its device.
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId&) const = default;
};

using FolderChain = std::vector<FolderId>;

bool InChain(const FolderChain& chain, const struct stat& info) {
    return std::find(chain.begin(), chain.end(), FolderId{info.st_dev, info.st_ino}) != chain.end();
}

// ---- user folders ----

std::string HomeFolder() {
    // HOME comes first, then the user database; a relative path from either is ignored, and empty
    // means that no home is known.
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return StripTrailingSlashes(home);
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // The call may succeed without finding an entry, hence the test of found. The strings of the
    // entry lie in buffer, so the path is copied out before the buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        IsAbsolute(found->pw_dir)) {
        return StripTrailingSlashes(found->pw_dir);
    }
    return std::string();
}

std::string ConfigHome(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (IsAbsolute(config)) return StripTrailingSlashes(config);
    return home.empty() ? std::string() : home + "/.config";
}

// One folder of user-dirs.dirs: a line KEY="$HOME/path" or KEY="/path".
std::string XdgUserFolder(const std::string& home, std::string_view key) {
    std::string config = ConfigHome(home);
    if (config.empty()) return std::string();
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    std::string result;
    // The loop runs to the end of the file, so the last line for the key wins, even when that line
    // resets the folder to "not configured".
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        size_t equals = start + key.size();
        // The equals sign must follow the key at once; otherwise a longer key that begins with the
        // same letters would match too.
        if (equals >= line.size() || line[equals] != '=') continue;
        std::string value;
        bool quoted = false;
        // The value ends at the second quote, or at the end of the line without one. A backslash
        // puts the next character in as it is, so \" does not end the value.
        for (size_t i = equals + 1; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"') {
                if (quoted) break;
                quoted = true;
            } else if (c == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else {
                value += c;
            }
        }
        // With the home folder "/home/u", "$HOME/Papers" becomes "/home/u/Papers"; 5 is the length
        // of "$HOME". With no home known the text stays, is not absolute and is dropped below.
        if (value.rfind("$HOME", 0) == 0 && !home.empty()) {
            value.replace(0, 5, home);
        }
        // Stripped before the comparison, so that "$HOME/" is recognised as the home folder as
        // well.
        value = StripTrailingSlashes(value);
        // A folder set to the home folder itself means "not configured".
        result = (IsAbsolute(value.c_str()) && value != home) ? value : std::string();
    }
    return result;
}

std::string UserFolder(std::string_view xdgKey, const char* fallbackName) {
    std::string home = HomeFolder();
    std::string folder = XdgUserFolder(home, xdgKey);
    if (folder.empty() && !home.empty()) folder = home + "/" + fallbackName;
    // The folder is created if need be. When a configured folder cannot be created the result is
    // empty; the fallback name is not tried then.
    if (folder.empty() || !CreateFolderPath(folder)) return std::string();
    return folder;
}

// ---- copying ----

bool CopyOpenFileInto(int sourceFd, int targetFolderFd, const std::string& targetName) {
    struct stat info {};
    if (fstat(sourceFd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // Written beside the target under a fresh name, then renamed over it: a link in
    // the target's place is replaced, never written through.
    std::string tempName;
    int out = -1;
    for (unsigned attempt = 0; out < 0 && attempt < 100; ++attempt) {
        // For "a.dat" and process 12 the first name is ".a.dat.12-0.part". The ending makes
        // IsUnfinishedFile recognise a leftover, so a later folder copy skips it.
        tempName = "." + targetName + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".part";
        out = ::openat(targetFolderFd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       info.st_mode & 0777);
        // Only a name already taken is worth another attempt; any other error would meet the next
        // name too.
        if (out < 0 && errno != EEXIST) return false;
    }
    if (out < 0) return false;
    Descriptor target(out);
    std::vector<char> buffer(1 << 16);
    // The caller's descriptor may stand anywhere, and reading starts at its current position.
    bool ok = ::lseek(sourceFd, 0, SEEK_SET) == 0;
    while (ok) {
        ssize_t got = ::read(sourceFd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Zero is the end of the file and the one good way out of the loop; a negative result
            // is a read error.
            ok = got == 0;
            break;
        }
        // A write may take only part of the block; the rest follows from offset done. A result of
        // 0 counts as a failure, which also keeps the loop from spinning.
        for (ssize_t done = 0; ok && done < got;) {
            ssize_t put = ::write(target.Get(), buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            ok = put > 0;
            done += put > 0 ? put : 0;
        }
    }
    // The contents must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on a file with missing data.
    ok = ok && ::fsync(target.Get()) == 0;
    DiskSteps::Note();
    ok = ok && ::renameat(targetFolderFd, tempName.c_str(), targetFolderFd, targetName.c_str()) == 0;
    DiskSteps::Note();
    // After a failure the half-written file goes away, and whatever the target held before is
    // still in place.
    if (!ok) ::unlinkat(targetFolderFd, tempName.c_str(), 0);
    return ok;
}

// A failure does not stop the copy: the remaining entries are still tried, and the result is false
// if one went wrong. Subfolders are copied during the walk, this folder's files after it.
bool CopyFolderContents(int sourceFd, int targetFd, CopiedNames names, FolderChain& chain) {
    bool ok = true;
    std::vector<std::string> files;
    for (const std::string& name : FolderNameCache::ReadNames(sourceFd)) {
        struct stat info {};
        // Flags of 0 follow links, so a link to a file is copied as a file and a link to a folder
        // as a folder.
        if (fstatat(sourceFd, name.c_str(), &info, 0) != 0) {
            ok = false;  // a broken link, or the entry went away
            continue;
        }
        if (S_ISREG(info.st_mode)) {
            if (!IsUnfinishedFile(name)) files.push_back(name);
            continue;
        }
        // Pipes, devices and sockets are passed over without counting as failures, and so is a
        // folder the walk is already inside.
        if (!S_ISDIR(info.st_mode) || InChain(chain, info)) continue;
        std::string targetName = names == CopiedNames::LowerCase ? LowerCaseName(name) : name;
        ::mkdirat(targetFd, targetName.c_str(), 0777);
        Descriptor subSource(OpenFolderAt(sourceFd, name.c_str(), true));
        // An existing target folder is reused, since the failed mkdirat is ignored and this open
        // decides. A link in its place is refused, so nothing is written outside the target tree.
        Descriptor subTarget(OpenFolderAt(targetFd, targetName.c_str(), false));
        if (!subSource.Valid() || !subTarget.Valid()) {
            ok = false;
            continue;
        }
        chain.push_back({info.st_dev, info.st_ino});
        // The call stands before ok: the other way round, one earlier failure would skip every
        // later subfolder.
        ok = CopyFolderContents(subSource.Get(), subTarget.Get(), names, chain) && ok;
        // The chain holds only the folders above the current one, so a folder reached through two
        // sibling links is copied twice, while a loop is still cut.
        chain.pop_back();
    }
    // The names are in byte order, so with lower-casing "A.txt" is copied before "a.txt", and the
    // latter replaces it in the target.
    for (const std::string& name : files) {
        Descriptor source(::openat(sourceFd, name.c_str(), O_RDONLY | O_CLOEXEC));
        std::string targetName = names == CopiedNames::LowerCase ? LowerCaseName(name) : name;
        ok = source.Valid() && CopyOpenFileInto(source.Get(), targetFd, targetName) && ok;
    }
    return ok;
}

// ---- deleting ----

// Removes name inside an open folder; a folder goes with everything in it. Links are
// removed as links: every folder is opened with O_NOFOLLOW relative to its parent.
bool RemoveAt(int parentFd, const std::string& name) {
    struct stat info {};
    if (fstatat(parentFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISDIR(info.st_mode)) return ::unlinkat(parentFd, name.c_str(), 0) == 0;
    // An empty folder goes at once, without being opened; one with contents fails here and is
    // emptied first.
    if (::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0) return true;
    Descriptor folder(OpenFolderAt(parentFd, name.c_str(), false));
    if (!folder.Valid()) return false;
    // The names are all read before the first removal, so deleting does not disturb the reading.
    // Single failures need no tracking: an entry left behind makes the final removal fail.
    for (const std::string& entry : FolderNameCache::ReadNames(folder.Get())) RemoveAt(folder.Get(), entry);
    return ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
}

// ---- listing ----

void CollectFiles(int folderFd, const std::string& folder, const std::string& filter, bool recursive,
                  FolderChain& chain, std::vector<std::string>& out) {
    // The filter must already be lower-cased, since it is compared with lower-cased names; it
    // applies to file names and never to folders. Entries that cannot be examined or opened are
    // left out silently.
    for (const std::string& name : FolderNameCache::ReadNames(folderFd)) {
        struct stat info {};
        if (fstatat(folderFd, name.c_str(), &info, 0) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            if (!recursive || InChain(chain, info)) continue;
            Descriptor sub(OpenFolderAt(folderFd, name.c_str(), true));
            if (!sub.Valid()) continue;
            chain.push_back({info.st_dev, info.st_ino});
            CollectFiles(sub.Get(), Join(folder, name), filter, recursive, chain, out);
            chain.pop_back();
        } else if (filter.empty() || LowerCaseName(name).find(filter) != std::string::npos) {
            // Whatever is not a folder counts as a file here, pipes and devices included.
            out.push_back(Join(folder, name));
        }
    }
}

}  // namespace

std::string ExecutablePath() {
    std::string buffer(PATH_MAX, '\0');
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0) return std::string();
    // readlink adds no terminating zero; the length it returns is what ends the path.
    buffer.resize(static_cast<size_t>(length));
    return buffer;
}

std::string ExecutableFolder() {
    std::string path = ExecutablePath();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string AppDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string folder;
    if (IsAbsolute(dataHome)) {
        folder = StripTrailingSlashes(dataHome);
    } else {
        std::string home = HomeFolder();
        if (!home.empty()) folder = home + "/.local/share";
    }
    // Without a usable data folder the program's own folder serves instead, so callers do not get
    // an empty path.
    if (folder.empty() || !CreateFolderPath(folder)) return ExecutableFolder();
    return folder;
}

std::string DocumentsFolder() {
    std::string folder = UserFolder("XDG_DOCUMENTS_DIR", "Documents");
    return folder.empty() ? ExecutableFolder() : folder;
}

// Unlike DocumentsFolder this has no substitute: empty means that there is no desktop folder.
std::string DesktopFolder() { return UserFolder("XDG_DESKTOP_DIR", "Desktop"); }

bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

PathKind GetPathKind(const std::string& path) {
    struct stat info {};
    // Missing covers every failure of stat, so a broken link or a path behind a closed folder
    // counts as missing too.
    if (path.empty() || stat(path.c_str(), &info) != 0) return PathKind::Missing;
    if (S_ISREG(info.st_mode)) return PathKind::File;
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::Other;
}

bool IsOtherThanFileOrFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// False also when the folder is already there; CreateFolderPath accepts that case.
bool CreateFolder(const std::string& path) { return !path.empty() && ::mkdir(path.c_str(), 0777) == 0; }

bool CreateFolderPath(const std::string& path) {
    if (path.empty()) return false;
    // The search starts at 1 to skip the root's slash: "/a/b" creates "/a", then "/a/b". Failures
    // on the way are ignored, as most levels usually exist; the check at the end decides.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0777);
    }
    ::mkdir(path.c_str(), 0777);
    return IsFolder(path);
}

bool CopyFile(const std::string& source, const std::string& target) {
    auto [targetFolder, targetName] = SplitParent(StripTrailingSlashes(target));
    // The name is empty when the target is "/", which cannot be replaced by a file.
    if (targetName.empty()) return false;
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    Descriptor folder(::open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return in.Valid() && folder.Valid() && CopyOpenFileInto(in.Get(), folder.Get(), targetName);
}

bool IsUnfinishedFile(std::string_view name) {
    auto endsWith = [name](std::string_view end) {
        // The name must be longer than the ending, so a file called just ".part" is an ordinary
        // file.
        return name.size() > end.size() && name.substr(name.size() - end.size()) == end;
    };
    return endsWith(".part") || endsWith(".tmp");
}

bool CopyFolder(const std::string& source, const std::string& target, CopiedNames names) {
    Descriptor in(::open(source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!in.Valid()) return false;
    // Creates the last level only, so the target's parent must exist. The open that follows
    // decides whether it worked.
    if (!IsFolder(target)) CreateFolder(target);
    Descriptor out(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat sourceInfo {};
    struct stat targetInfo {};
    if (!out.Valid() || fstat(in.Get(), &sourceInfo) != 0 || fstat(out.Get(), &targetInfo) != 0) return false;
    // The target is in the chain too, so a target inside the source is never copied into itself.
    FolderChain chain{{sourceInfo.st_dev, sourceInfo.st_ino}, {targetInfo.st_dev, targetInfo.st_ino}};
    return CopyFolderContents(in.Get(), out.Get(), names, chain);
}

bool DeleteFileOrFolder(const std::string& path) {
    std::string trimmed = StripTrailingSlashes(path);
    auto [parent, name] = SplitParent(trimmed);
    // Refuses an empty path, the root, and "." or "..", which name no entry that could be removed
    // from its parent.
    if (trimmed.empty() || name.empty() || name == "." || name == "..") return false;
    Descriptor parentFd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return parentFd.Valid() && RemoveAt(parentFd.Get(), name);
}

// The result tells of the rename alone: once that is done the file is in place, even if the folder
// cannot be flushed. The source's contents are not flushed here, so the caller does that first if
// they must survive a power cut.
bool ReplaceFile(const std::string& source, const std::string& target) {
    if (!RenameFile(source, target)) return false;
    SyncFolder(ParentFolder(target));
    return true;
}

// An existing target file is replaced in one step, so its name refers to either the old or the new
// file. Both paths must lie on the same file system.
bool RenameFile(const std::string& source, const std::string& target) {
    const bool renamed = ::rename(source.c_str(), target.c_str()) == 0;
    DiskSteps::Note();
    return renamed;
}

bool SyncFolder(const std::string& folder) {
    Descriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Flushing the folder makes its entries durable, such as a name set by a rename; flushing a
    // file does not promise that.
    const bool synced = descriptor.Valid() && ::fsync(descriptor.Get()) == 0;
    DiskSteps::Note();
    return synced;
}

std::string ParentFolder(const std::string& path) { return SplitParent(path).first; }

std::string ResolvedPath(const std::string& path) {
    if (path.empty()) return std::string();
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return std::string();
    std::string out(resolved);
    // realpath allocated the text with malloc, so it is released with free once the copy is made.
    std::free(resolved);
    return out;
}

// Compares text only and resolves neither links nor "..", so both paths should be in resolved
// form, the folder without a trailing slash.
bool IsWithinFolder(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
    // The character after the prefix must be a slash: "/a/bc" begins with "/a/b" but is not within
    // it. The root already ends in its slash and needs no such test.
    return path.size() == folder.size() || folder == "/" || path[folder.size()] == '/';
}

std::vector<std::string> ListSubfolders(const std::string& folder) {
    std::vector<std::string> out;
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) return out;
    for (const std::string& name : FolderNameCache::ReadNames(fd.Get())) {
        struct stat info {};
        // Links are followed, so a link to a folder is listed as a subfolder.
        if (fstatat(fd.Get(), name.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode)) out.push_back(Join(folder, name));
    }
    return out;
}

std::vector<std::string> ListFiles(const std::string& folder, std::string_view nameFilter, bool recursive) {
    std::vector<std::string> out;
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!fd.Valid() || fstat(fd.Get(), &info) != 0) return out;
    // The filter is a plain part of the name, not a pattern: ".dat" finds "A.DAT" and also
    // "a.dat.bak". Only "*.*" is special and lets every name through.
    std::string filter = nameFilter == "*.*" ? std::string() : LowerCaseName(nameFilter);
    FolderChain chain{{info.st_dev, info.st_ino}};
    CollectFiles(fd.Get(), folder, filter, recursive, chain, out);
    return out;
}

std::string FindCaseInsensitive(const std::string& path) {
    struct stat info {};
    // lstat lets a broken link count as present, so such a path comes back as written.
    if (path.empty() || lstat(path.c_str(), &info) == 0) return path;
    return MatchCaseInsensitive(path);
}

// Gives the path with its names as they stand on disk, or empty when some component has no match.
// Repeated and trailing slashes are lost on the way.
std::string MatchCaseInsensitive(const std::string& path) {
    if (path.empty()) return path;
    const std::vector<std::string> parts = PathComponents(path);
    const std::string root = path[0] == '/' ? "/" : "";
    if (IsMissingBelowKeptFolder(root, parts)) return std::string();
    // The longest leading part that exists as written is looked for from the end (every
    // folder above an existing path exists too): data paths lie deep below their folder,
    // and most of a missing one's folders are there.
    struct stat info {};
    // Tells whether info describes the folder in found, which saves the cache from asking the file
    // system again.
    bool infoIsFound = false;
    size_t known = parts.empty() ? 0 : parts.size() - 1;
    std::string found = root;
    // For "/data/Maps/x.map" with only "/data/maps" on disk, "/data/Maps" fails and "/data" is
    // found, so known is 1 and matching starts at "Maps". The last component is left to the
    // matching loop.
    for (; known > 0; --known) {
        std::string leading = JoinComponents(root, parts, known);
        if (lstat(leading.c_str(), &info) == 0) {
            found = std::move(leading);
            infoIsFound = true;
            break;
        }
    }
    for (size_t i = known; i < parts.size(); ++i) {
        const std::string& component = parts[i];
        const struct stat* folderInfo = infoIsFound && S_ISDIR(info.st_mode) ? &info : nullptr;
        // The information fits only the first folder looked into; after that found has moved on.
        infoIsFound = false;
        if (component == "." || component == "..") {
            found = Join(found, component);
            continue;
        }
        std::string match;
        if (FolderNameCache::Shared().FindIgnoringCase(found, component, match, folderInfo)) {
            // The folder could be read and holds no such name in any case, so nothing below can
            // exist.
            if (match.empty()) return std::string();
        } else if (lstat(Join(found, component).c_str(), &info) == 0) {
            match = component;  // a folder that may be passed through but not read
        } else {
            return std::string();
        }
        found = Join(found, match);
    }
    return found;
}

// Lower-cases ASCII and the few two-byte UTF-8 letters below, whatever the locale; other bytes
// stay. The length never changes.
std::string LowerCaseName(std::string_view name) {
    std::string out(name);
    for (size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + ('a' - 'A'));
        } else if (i + 1 < out.size()) {
            auto next = static_cast<unsigned char>(out[i + 1]);
            // U+00C0..U+00DE (but U+00D7, the multiplication sign) -> +0x20.
            if (c == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {
                // "Ä" is C3 84 and becomes C3 A4, "ä". Advancing i steps over the second byte,
                // which is already done.
                out[++i] = static_cast<char>(next + 0x20);
            } else if (c == 0xC5 && (next == 0x92 || next == 0xA0 || next == 0xBD)) {
                out[++i] = static_cast<char>(next + 1);  // OE, S caron, Z caron
            } else if (c == 0xC5 && next == 0xB8) {
                // The one case where the first byte changes as well: C5 B8 becomes C3 BF.
                out[i] = static_cast<char>(0xC3);  // Y diaeresis -> U+00FF
                out[++i] = static_cast<char>(0xBF);
            }
        }
    }
    return out;
}

}  // namespace Platform
