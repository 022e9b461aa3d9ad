#include "platform/system/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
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

std::string LockFilePath(const std::string& lockName) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/" + SafeName(lockName) + ".lock";
    return "/tmp/" + SafeName(lockName) + "-" + std::to_string(getuid()) + ".lock";
}

// FNV-1a: the same value in every build, so any copy of the program finds the address.
uint32_t StableHash(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

// An abstract socket address: no file, gone with the process. Abstract names are shared by
// the whole machine, so the name carries the lock file's path: copies that share a lock
// (one user's session) share the address, copies with separate runtime folders don't.
socklen_t RestoreAddress(const std::string& restoreName, const std::string& lockName, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::string name = SafeName(restoreName) + "-" + std::to_string(getuid()) + "-" +
                       std::to_string(StableHash(LockFilePath(lockName)));
    size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

}  // namespace

SingleInstance::SingleInstance(std::string lockName, std::string restoreName)
    : lockName_(std::move(lockName)), restoreName_(std::move(restoreName)) {}

SingleInstance::~SingleInstance() { Release(); }

bool SingleInstance::Acquire() {
    if (held_) return true;
    lockFd_ = ::open(LockFilePath(lockName_).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        CloseAll();
        SendRestoreRequest();
        return false;
    }
    // Without a usable lock file the socket name alone tells whether a copy runs.
    socketFd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socketFd_ >= 0) {
        sockaddr_un address{};
        socklen_t length = RestoreAddress(restoreName_, lockName_, address);
        if (::bind(socketFd_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
            bool inUse = errno == EADDRINUSE;
            ::close(socketFd_);
            socketFd_ = -1;
            if (inUse) {
                CloseAll();
                SendRestoreRequest();
                return false;
            }
        }
    }
    held_ = true;
    g_holder = this;
    return true;
}

void SingleInstance::Release() {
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

void SingleInstance::SendRestoreRequest() const {
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_un address{};
    socklen_t length = RestoreAddress(restoreName_, lockName_, address);
    ::sendto(fd, restoreName_.data(), restoreName_.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address),
             length);
    ::close(fd);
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
