#pragma once

#include <functional>
#include <string>

#include <sys/types.h>

namespace TestSupport {

// How a child process ended.
struct ChildEnd {
    bool hung = false;    // it did not end by itself within the limit, and was killed
    bool exited = false;  // it ended through exit: code holds its exit code
    int code = -1;
    int signal = 0;  // the signal that ended it, when it did not exit

    // "exit 70", "signal 11" or "hung", for failure messages.
    std::string Describe() const;
};

// Runs body in a forked child, which ends with exit code 0 when body returns.
pid_t StartChild(const std::function<void()>& body);

// Waits for the child's end. A child still running after hangSeconds is taken to hang: it
// is killed and reported as hung. The limit only turns a hang into a failure; it is far
// above the time any child takes.
ChildEnd WaitForChild(pid_t child, int hangSeconds = 60);

}  // namespace TestSupport
