#include "platform/system/SingleInstance.h"

#include "platform/system/Folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Platform {
namespace {

SingleInstance* g_holder = nullptr;

std::string SafeName(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        if (c == '/' || c == '\0') c = '_';
    }
    return out;
}

// "its mode 0777 lets other users in" when the mode bits in `closed` are set, else empty.
std::string OpenMode(const struct stat& info, mode_t closed) {
    if ((info.st_mode & closed) == 0) return std::string();
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return std::string("its mode ") + mode + " lets other users in";
}

// Why a folder cannot hold the lock file, or empty when it can: it must be a folder of this
// user's. A symbolic link is refused unless followLinks is set. `info` receives what the
// folder is.
std::string WhyNotTheUsersFolder(const std::string& folder, bool followLinks, struct stat& info) {
    if ((followLinks ? stat(folder.c_str(), &info) : lstat(folder.c_str(), &info)) != 0) {
        return std::string("it cannot be had (") + std::strerror(errno) + ")";
    }
    if (S_ISLNK(info.st_mode)) return "it is a symbolic link";
    if (!S_ISDIR(info.st_mode)) return "it is not a folder";
    if (info.st_uid != getuid()) return "it belongs to user " + std::to_string(info.st_uid);
    return std::string();
}

// The same for a folder that the mode bits in `closed` must also keep other users out of.
std::string WhyUnfitForTheLock(const std::string& folder, bool followLinks, mode_t closed) {
    struct stat info {};
    const std::string why = WhyNotTheUsersFolder(folder, followLinks, info);
    return why.empty() ? OpenMode(info, closed) : why;
}

// A file of the private folder named after the lock or the restore request; empty when
// there is no private folder.
std::string PrivateFilePath(const std::string& folder, const std::string& name, const char* extension) {
    return folder.empty() ? std::string() : folder + "/" + SafeName(name) + extension;
}

socklen_t SocketAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return static_cast<socklen_t>(sizeof(sa_family_t) + path.size() + 1);
}

}  // namespace

SingleInstance::SingleInstance(std::string lockName, std::string restoreName, SingleInstanceFolders folders)
    : lockName_(std::move(lockName)), restoreName_(std::move(restoreName)), folders_(std::move(folders)) {}

SingleInstance::~SingleInstance() { Release(); }

bool SingleInstance::Acquire() {
    if (held_) return true;
    problem_.clear();
    const Places places = ChoosePlaces();
    socketPath_ = PrivateFilePath(places.socketFolder, restoreName_, ".socket");
    if (!TakeLock(places)) {
        CloseAll();
        SendRestoreRequest();
        return false;
    }
    ListenForRestoreRequests();
    held_ = true;
    g_holder = this;
    return true;
}

void SingleInstance::AddProblem(const std::string& text) { problem_ += (problem_.empty() ? "" : "; ") + text; }

// The lock lies in the per-user folder, whose data it guards, however the program was
// started and whoever else may write there; the socket in a folder only this user can enter.
// When the per-user folder is not the user's own, the lock lies beside the socket; when the
// private folder cannot be had, the socket lies in the per-user folder unless other users
// may write there. Problem() says why; without either folder there is no lock.
SingleInstance::Places SingleInstance::ChoosePlaces() {
    std::string privateUnfit;
    const std::string privateFolder = PrivateFolder(privateUnfit);
    std::string userUnfit;
    std::string userOpen;
    const std::string userFolder = FitUserFolder(userUnfit, userOpen);
    if (!userFolder.empty()) {
        if (!userOpen.empty()) {
            AddProblem("the per-user folder '" + userFolder + "' is open to other users (" + userOpen +
                       "); the lock file stays there");
        }
        if (!privateFolder.empty()) return {userFolder, privateFolder, privateFolder};
        if (!userOpen.empty()) {
            AddProblem(privateUnfit +
                       "; there is no restore socket, so another copy started now cannot bring this "
                       "one back");
            return {userFolder, std::string(), std::string()};
        }
        AddProblem(privateUnfit + "; the restore socket lies in the per-user folder '" + userFolder + "'");
        return {userFolder, std::string(), userFolder};
    }
    if (!privateFolder.empty()) {
        if (!userUnfit.empty()) AddProblem(userUnfit + "; the lock file lies in '" + privateFolder + "'");
        return {privateFolder, std::string(), privateFolder};
    }
    const std::string why = userUnfit.empty() ? privateUnfit : privateUnfit + "; " + userUnfit;
    AddProblem("there is no private folder for the lock file (" + why + "); other copies are not kept out");
    return {};
}

// A folder only this user can enter: the runtime folder, else one of the program's own
// under the temporary folder, made private and checked to be; another user may have taken
// that name first. Empty when there is none, and `why` says why.
std::string SingleInstance::PrivateFolder(std::string& why) const {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return runtime;
    const std::string folder = folders_.temporaryFolder + "/corvane-" + std::to_string(getuid());
    ::mkdir(folder.c_str(), 0700);
    const std::string unfit = WhyUnfitForTheLock(folder, false, 077);
    if (unfit.empty()) return folder;
    why = "the folder '" + folder + "' cannot be used: " + unfit;
    return std::string();
}

// The per-user folder, made when missing, when it is this user's own. Empty when there is
// none, and `why` says why when one was given; `open` says how other users may write to it.
std::string SingleInstance::FitUserFolder(std::string& why, std::string& open) const {
    if (folders_.userFolder.empty()) return std::string();
    CreateFolderPath(folders_.userFolder);
    struct stat info {};
    const std::string unfit = WhyNotTheUsersFolder(folders_.userFolder, true, info);
    if (unfit.empty()) {
        // Group writing is left to the user: systems that give each user a group of their own
        // make folders group-writable.
        open = OpenMode(info, 002);
        return folders_.userFolder;
    }
    why = "the per-user folder '" + folders_.userFolder + "' cannot be used: " + unfit;
    return std::string();
}

// False only when another process holds the lock. A lock file that cannot be used gives way
// to the one in the fallback folder; a lock that cannot be had at all lets this copy run.
// Problem() says why.
bool SingleInstance::TakeLock(const Places& places) {
    if (places.lockFolder.empty()) return true;  // ChoosePlaces said why
    const std::string lockPath = PrivateFilePath(places.lockFolder, lockName_, ".lock");
    std::string why;
    if (TryLock(lockPath, why)) return !taken_;
    if (!places.fallbackLockFolder.empty()) {
        const std::string fallback = PrivateFilePath(places.fallbackLockFolder, lockName_, ".lock");
        AddProblem(why + "; the lock file lies in '" + places.fallbackLockFolder + "'");
        if (TryLock(fallback, why)) return !taken_;
    }
    AddProblem(why + "; other copies are not kept out");
    return true;
}

// True when the lock file could be used: this copy holds it, or another copy does (taken_).
// False with `why` when the file cannot be opened or locked, or is not this user's own
// regular file (a link is not followed).
bool SingleInstance::TryLock(const std::string& lockPath, std::string& why) {
    taken_ = false;
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat info {};
    if (lockFd_ < 0) {
        why = "the lock file '" + lockPath + "' cannot be opened (" +
              (errno == ELOOP ? std::string("it is a symbolic link") : std::strerror(errno)) + ")";
    } else if (fstat(lockFd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "the lock file '" + lockPath + "' is not a regular file";
    } else if (info.st_uid != getuid()) {
        why = "the lock file '" + lockPath + "' belongs to user " + std::to_string(info.st_uid);
    } else if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        return true;
    } else if (errno == EWOULDBLOCK) {
        problem_ = "another copy is running: it holds the lock file '" + lockPath + "'";
        taken_ = true;
        return true;
    } else {
        why = "the lock file '" + lockPath + "' cannot be locked (" + std::strerror(errno) + ")";
    }
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    return false;
}

// Only the holder of the lock gets here, so a socket file already there is a crashed
// copy's: it goes.
void SingleInstance::ListenForRestoreRequests() {
    if (socketPath_.empty()) return;  // there is no private folder, and Problem() says so
    if (socketPath_.size() >= sizeof(sockaddr_un::sun_path)) {
        AddProblem("the socket path '" + socketPath_ +
                   "' is too long; another copy started now cannot bring this one back");
        return;
    }
    socketFd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    const socklen_t length = SocketAddress(socketPath_, address);
    struct stat info {};
    if (lstat(socketPath_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) ::unlink(socketPath_.c_str());
    if (socketFd_ < 0 || ::bind(socketFd_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        AddProblem("the socket '" + socketPath_ + "' cannot be made (" + std::strerror(errno) +
                   "); another copy started now cannot bring this one back");
        if (socketFd_ >= 0) ::close(socketFd_);
        socketFd_ = -1;
    }
}

void SingleInstance::Release() {
    if (socketFd_ >= 0) ::unlink(socketPath_.c_str());
    CloseAll();
    held_ = false;
    if (g_holder == this) g_holder = nullptr;
}

void SingleInstance::CloseAll() {
    if (socketFd_ >= 0) ::close(socketFd_);
    if (lockFd_ >= 0) ::close(lockFd_);  // closing lets go of the flock
    socketFd_ = -1;
    lockFd_ = -1;
}

void SingleInstance::SendRestoreRequest() {
    const char* failure = "there is no socket to send it to";
    if (!socketPath_.empty() && socketPath_.size() < sizeof(sockaddr_un::sun_path)) {
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        const socklen_t length = SocketAddress(socketPath_, address);
        const bool sent = fd >= 0 && ::sendto(fd, restoreName_.data(), restoreName_.size(), MSG_DONTWAIT,
                                              reinterpret_cast<sockaddr*>(&address), length) >= 0;
        failure = sent ? nullptr : std::strerror(errno);
        if (fd >= 0) ::close(fd);
    }
    problem_ += failure == nullptr ? "; it was asked to restore its window"
                                   : std::string("; it could not be asked to restore its window (") + failure + ")";
}

int SingleInstance::TakeRestoreRequests() {
    if (socketFd_ < 0) return 0;
    int requests = 0;
    char buffer[512];
    for (;;) {
        ssize_t got = ::recv(socketFd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        if (static_cast<size_t>(got) == restoreName_.size() && std::memcmp(buffer, restoreName_.data(), got) == 0) {
            ++requests;
        }
    }
    return requests;
}

int SingleInstance::TakePendingRestoreRequests() { return g_holder != nullptr ? g_holder->TakeRestoreRequests() : 0; }

}  // namespace Platform
