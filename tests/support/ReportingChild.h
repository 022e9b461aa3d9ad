#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

// Children that report u32 values on a pipe while they work, and are killed at a moment of
// the test's choosing.
namespace TestSupport {

// Reads the u32 values a child reports on a pipe.
class Reports {
public:
    explicit Reports(int fd) : fd_(fd) {}
    ~Reports() { close(fd_); }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    // Waits for the next report; nullopt when the child ended without one.
    std::optional<uint32_t> Next() {
        uint32_t value = 0;
        if (read(fd_, &value, sizeof(value)) != sizeof(value)) return std::nullopt;
        last_ = value;
        return value;
    }
    // Everything reported until the child's end; the last value, or `fallback` when none came.
    uint32_t Last(uint32_t fallback) {
        while (Next()) {}
        return last_.value_or(fallback);
    }

private:
    int fd_;
    std::optional<uint32_t> last_;
};

// Starts a child that runs body with the write end of a report pipe; never returns in the child.
template <typename Body>
pid_t StartReporting(int& readFd, Body body) {
    int report[2];
    if (pipe(report) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        body(report[1]);
        _exit(0);
    }
    close(report[1]);
    readFd = report[0];
    return child;
}

// In the child: one report; a pipe that fails ends the child.
inline void Report(int fd, uint32_t value) {
    if (write(fd, &value, sizeof(value)) != sizeof(value)) _exit(5);
}

// Kills the child and tells whether it was still running (it never ends by itself).
inline bool KillChild(pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace TestSupport
