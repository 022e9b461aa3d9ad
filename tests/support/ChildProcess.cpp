/*
 * Forks a child to run a callable and turns its wait status into a ChildEnd, polling so that the
 * wait can be given up at a limit.
 */
#include "tests/support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

std::string ChildEnd::Describe() const {
    if (hung) return "hung";
    if (exited) return "exit " + std::to_string(code);
    return "signal " + std::to_string(signal);
}

pid_t StartChild(const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        body();
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        _exit(0);
    }
    return child;
}

ChildEnd WaitForChild(pid_t child, int hangSeconds) {
    ChildEnd end;
    int status = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(hangSeconds);
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        // SIGKILL cannot be caught, so this blocking wait returns soon and leaves no zombie.
        waitpid(child, &status, 0);
        end.hung = true;
        return end;
    }
    if (ended < 0) return end;
    end.exited = WIFEXITED(status);
    end.code = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

}  // namespace TestSupport
