#include "platform/system/StandardError.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

namespace Platform {
namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may write a line");

// Set when a line was given up: the reader is not waited for again until it takes a line.
std::atomic<bool> g_readerStalled{false};

long long NowMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

enum class Room { Ready, TimedOut, ReaderGone };

// Waits until the descriptor takes more, at most until the deadline. A pipe whose reader has
// gone, a hung-up terminal or socket and a closed descriptor take nothing more.
Room WaitForRoom(int fd, long long deadline) {
    for (;;) {
        pollfd wanted{fd, POLLOUT, 0};
        const long long left = deadline - NowMilliseconds();
        const int ready = poll(&wanted, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return Room::ReaderGone;
        if (ready == 0) return Room::TimedOut;
        if ((wanted.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return Room::ReaderGone;
        return (wanted.revents & POLLOUT) != 0 ? Room::Ready : Room::TimedOut;
    }
}

}  // namespace

bool StandardError::WriteTo(int fd, std::string_view text) noexcept {
    const int wait = g_readerStalled.load() ? 0 : kWaitMilliseconds;
    const long long deadline = NowMilliseconds() + wait;
    size_t done = 0;
    while (done < text.size()) {
        const Room room = WaitForRoom(fd, deadline);
        if (room != Room::Ready) {
            g_readerStalled.store(true);
            return false;
        }
        // No more than a pipe takes at once once it has room, so the write cannot block.
        const size_t chunk = text.size() - done < PIPE_BUF ? text.size() - done : PIPE_BUF;
        const ssize_t put = ::write(fd, text.data() + done, chunk);
        if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    g_readerStalled.store(false);
    return true;
}

bool StandardError::Write(std::string_view text) noexcept { return WriteTo(STDERR_FILENO, text); }

bool StandardError::WriteLine(std::string_view text) noexcept {
    char line[PIPE_BUF];
    if (text.size() >= sizeof line) return Write(text) && Write("\n");
    std::memcpy(line, text.data(), text.size());
    line[text.size()] = '\n';
    return Write({line, text.size() + 1});
}

}  // namespace Platform
