/*
 * Opens first and then checks the type through the descriptor, so the file checked is the one
 * written even if the name changes meanwhile. Failures after the open go through Fail, which
 * closes the descriptor.
 */
#include "platform/system/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {
namespace {

constexpr int kNotRegular = -1;

// Closes what was opened and says why; `error` is an errno value or kNotRegular.
int Fail(int fd, int error, std::string* problem) {
    if (fd >= 0) close(fd);
    if (problem != nullptr) {
        *problem = error == kNotRegular ? "not a regular file"
                   : error == ELOOP     ? "it is a symbolic link"
                                        : std::strerror(error);
    }
    return -1;
}

}  // namespace

int RegularFile::OpenForWriting(const char* path, Mode mode, std::string* problem) {
    // With O_NONBLOCK, opening a FIFO that has no reader fails instead of waiting for one.
    const int flags =
        O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : 0);
    const int fd = open(path, flags, 0644);
    if (fd < 0) return Fail(-1, errno, problem);
    struct stat info {};
    if (fstat(fd, &info) != 0) return Fail(fd, errno, problem);
    if (!S_ISREG(info.st_mode)) return Fail(fd, kNotRegular, problem);
    if (mode == Mode::Truncate && ftruncate(fd, 0) != 0) return Fail(fd, errno, problem);
    // Only O_NONBLOCK is taken out of the current flags, so O_APPEND stays in force.
    const int status = fcntl(fd, F_GETFL);
    if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) return Fail(fd, errno, problem);
    return fd;
}

}  // namespace Platform
