#include "platform/system/FolderNameCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

#include "platform/system/Folders.h"

namespace Platform {

namespace {

// File systems that keep whole seconds (or two) have no nanoseconds in their times.
constexpr time_t kCoarseStampSeconds = 2;

bool Earlier(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

timespec Minus(timespec time, const timespec& step) {
    time.tv_sec -= step.tv_sec;
    time.tv_nsec -= step.tv_nsec;
    if (time.tv_nsec < 0) {
        time.tv_nsec += 1000000000L;
        --time.tv_sec;
    }
    return time;
}

}  // namespace

FolderNameCache& FolderNameCache::Shared() {
    static FolderNameCache* cache = new FolderNameCache;  // lives as long as the process
    return *cache;
}

// The entries are read straight from the descriptor into a buffer on the stack: a
// directory stream would copy the descriptor and take (and give back) a 32 KB block of the
// heap for every reading. The descriptor's position is rewound first and left at the end,
// as a stream over a copy of it would leave it.
std::vector<std::string> FolderNameCache::ReadNames(int folderFd) {
    std::vector<std::string> names;
    if (::lseek(folderFd, 0, SEEK_SET) != 0) return names;
    alignas(dirent64) char buffer[kReadBufferBytes];
    while (true) {
        const ssize_t got = ::getdents64(folderFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t offset = 0; offset < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            if (entry->d_reclen == 0 || offset + entry->d_reclen > got) break;
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
            offset += entry->d_reclen;
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool FolderNameCache::Stamp::operator==(const Stamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

FolderNameCache::Stamp FolderNameCache::StampOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_mtim, info.st_ctim, info.st_size};
}

// A change after the reading gets a time at or after readAt (the file system's times come
// from the same coarse clock), so names are kept only when the folder's times lie before
// it by more than the clock's step, or by two seconds on a file system of whole seconds.
bool FolderNameCache::IsSettled(const Stamp& stamp, const timespec& readAt) {
    timespec step{};
    if (clock_getres(CLOCK_REALTIME_COARSE, &step) != 0) return false;
    if (stamp.modified.tv_nsec == 0 && stamp.changed.tv_nsec == 0) step = {kCoarseStampSeconds, 0};
    const timespec latest = Minus(readAt, step);
    return Earlier(stamp.modified, latest) && Earlier(stamp.changed, latest);
}

std::string FolderNameCache::Names::FirstMatch(std::string_view name) const {
    if (std::binary_search(asWritten.begin(), asWritten.end(), name)) return std::string(name);
    const std::string wanted = LowerCaseName(name);
    for (size_t i = 0; i < lowered.size(); ++i) {
        if (lowered[i] == wanted) return asWritten[i];
    }
    return std::string();
}

bool FolderNameCache::Keeps(std::string_view folder) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return kept_.find(folder.empty() ? std::string_view(".") : folder) != kept_.end();
}

bool FolderNameCache::FindIgnoringCase(const std::string& folder, std::string_view name, std::string& match,
                                       const struct stat* known) {
    const std::string path = folder.empty() ? "." : folder;
    struct stat info {};
    if (known != nullptr) info = *known;
    if ((known != nullptr || ::stat(path.c_str(), &info) == 0) && S_ISDIR(info.st_mode)) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = kept_.find(path);
        if (found != kept_.end() && found->second.stamp == StampOf(info)) {
            match = found->second.names.FirstMatch(name);
            return true;
        }
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    timespec readAt{};
    const bool timed = fstat(fd, &info) == 0 && clock_gettime(CLOCK_REALTIME_COARSE, &readAt) == 0;
    Names names;
    names.asWritten = ReadNames(fd);
    ::close(fd);
    names.lowered.reserve(names.asWritten.size());
    for (const std::string& written : names.asWritten) names.lowered.push_back(LowerCaseName(written));
    match = names.FirstMatch(name);
    const Stamp stamp = StampOf(info);
    if (timed && IsSettled(stamp, readAt)) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (kept_.size() >= kMaxKeptFolders) kept_.clear();
        kept_[path] = {stamp, std::move(names)};
    }
    return true;
}

}  // namespace Platform
