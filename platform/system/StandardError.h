#pragma once

#include <cstddef>
#include <string_view>

namespace Platform {

// The lines the program leaves on standard error, where a terminal, a launcher or a desktop's
// session log keeps them. Whoever reads them may stop reading (a launcher that captures the
// output and hangs: the pipe fills) or be gone (the write fails with EPIPE): a line waits at
// most kWaitMilliseconds for the descriptor to take more and is given up after that, so that
// no line holds the program, least of all on its way to an end. Once a line has been given
// up, later ones do not wait for that reader again; they are written while it takes them.
//
// Write allocates nothing and uses async-signal-safe calls only, so a signal handler or a
// thread ending the process may call it. A line of up to PIPE_BUF bytes goes in one write,
// so lines of several threads do not mix.
class StandardError {
public:
    static constexpr int kWaitMilliseconds = 500;

    // Whether the whole text was written.
    static bool Write(std::string_view text) noexcept;
    // The text and a line end.
    static bool WriteLine(std::string_view text) noexcept;
    // The same on another descriptor, for tests.
    static bool WriteTo(int fd, std::string_view text) noexcept;
};

}  // namespace Platform
