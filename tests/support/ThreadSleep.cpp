#include "tests/support/ThreadSleep.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace TestSupport {
namespace {

// The state letter of a thread of this process: 'R' running, 'S' sleeping, and so on.
char ThreadState(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() ? line[end + 2] : '?';
}

}  // namespace

pid_t CurrentThreadId() { return gettid(); }

bool WaitUntilThreadSleeps(pid_t thread, const std::atomic<bool>& stop) {
    for (int i = 0; i < 20000 && !stop; ++i) {
        if (ThreadState(thread) == 'S') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace TestSupport
