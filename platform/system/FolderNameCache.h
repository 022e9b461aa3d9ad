#pragma once

#include <sys/stat.h>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The names in folders, kept between case-insensitive lookups. A folder's names are
// read again whenever the folder is not the one they were read from or has changed since
// (its identity and its change and modification times, asked of the file system at every
// lookup); names read while the folder's times could still be those of a change made in
// the same clock step are not kept, so a change right after a reading is never missed.
class FolderNameCache {
public:
    static FolderNameCache& Shared();

    // The names in an open folder (without "." and ".."), in byte order.
    static std::vector<std::string> ReadNames(int folderFd);

    // False when the folder cannot be read. Otherwise `match` is the name itself when the
    // folder holds it, else the first name in byte order that equals it when case is
    // ignored, else empty. `known`: the folder's own information when the caller has just
    // asked for it (saves asking again).
    bool FindIgnoringCase(const std::string& folder, std::string_view name, std::string& match,
                          const struct stat* known = nullptr);
    // Whether names of the folder are kept (they may be out of date: FindIgnoringCase checks).
    bool Keeps(std::string_view folder);

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        timespec changed{};
        off_t size = 0;
        bool operator==(const Stamp& other) const;
    };
    // The names, and each lower-cased, in the same order.
    struct Names {
        std::vector<std::string> asWritten;
        std::vector<std::string> lowered;
        std::string FirstMatch(std::string_view name) const;
    };
    struct Kept {
        Stamp stamp;
        Names names;
    };

    static constexpr size_t kMaxKeptFolders = 512;
    static constexpr size_t kReadBufferBytes = 8192;

    static Stamp StampOf(const struct stat& info);
    static bool IsSettled(const Stamp& stamp, const timespec& readAt);

    std::mutex mutex_;
    std::map<std::string, Kept, std::less<>> kept_;
};

}  // namespace Platform
