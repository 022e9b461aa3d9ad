#include "framework/ExitDeadline.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <type_traits>

#include "framework/ExitGraceCount.h"
#include "platform/system/RegularFile.h"
#include "platform/system/TerminationSignals.h"

namespace GameFramework {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEndExitCode = 1;
constexpr size_t kPathSize = 4096;
constexpr char kReasonBefore[] = "(ExitDeadline): The program did not end within ";
constexpr char kReasonAfter[] = " ms of the request to exit; it is ended, its saves as last written";

// Nothing here is destroyed when the program ends: the thread may still use it then.
static_assert(std::is_trivially_destructible_v<std::mutex>, "the path's lock outlives the exit handlers");
static_assert(std::is_trivially_destructible_v<ExitDeadline::Settings>, "the settings outlive the exit handlers");

ExitDeadline::Settings g_settings;
// The process whose thread watches; 0 before Enable. A forked process has no thread.
std::atomic<pid_t> g_enabledIn{0};
std::atomic<bool> g_requested{false};
std::mutex g_pathLock;
char g_logPath[kPathSize] = {};

void WriteAll(int fd, const char* text, int size) {
    int written = 0;
    while (written < size) {
        const ssize_t count = write(fd, text + written, static_cast<size_t>(size - written));
        if (count <= 0) return;
        written += static_cast<int>(count);
    }
}

// The line in the log's mark-up for errors, or as plain text on standard error.
[[noreturn]] void EndProgram(const ExitDeadline::Settings& settings) {
    char path[kPathSize];
    {
        const std::lock_guard<std::mutex> lock(g_pathLock);
        std::memcpy(path, g_logPath, sizeof path);
    }
    const long long grace = static_cast<long long>(settings.grace.count());
    char line[512];
    const int log =
        path[0] != '\0' ? Platform::RegularFile::OpenForWriting(path, Platform::RegularFile::Mode::Append) : -1;
    if (log >= 0) {
        const int size = std::snprintf(line, sizeof line, "<FONT color=\"#FF0000\"><BR>%s%lld%s!<BR></FONT>",
                                       kReasonBefore, grace, kReasonAfter);
        WriteAll(log, line, size);
        close(log);
    } else {
        const int size = std::snprintf(line, sizeof line, "%s%lld%s\n", kReasonBefore, grace, kReasonAfter);
        WriteAll(STDERR_FILENO, line, size);
    }
    _exit(kEndExitCode);
}

void Watch(ExitDeadline::Settings settings) {
    ExitGraceCount count(settings.grace, settings.pollInterval);
    Clock::time_point lastLook = Clock::now();
    for (;;) {
        std::this_thread::sleep_for(settings.pollInterval);
        const Clock::time_point now = Clock::now();
        const bool requested = g_requested.load() || Platform::TerminationSignals::HaveArrived();
        if (count.IsOver(now - lastLook, requested)) EndProgram(settings);
        lastLook = now;
    }
}

}  // namespace

void ExitDeadline::SetSettings(const Settings& settings) { g_settings = settings; }

void ExitDeadline::Enable() {
    if (g_enabledIn.load() == getpid()) return;
    g_requested.store(false);
    g_enabledIn.store(getpid());
    std::thread watch(Watch, g_settings);
    pthread_setname_np(watch.native_handle(), kThreadName);
    watch.detach();
}

void ExitDeadline::SetLogPath(const std::string& path) {
    const std::lock_guard<std::mutex> lock(g_pathLock);
    const size_t size = path.size() < kPathSize ? path.size() : 0;  // a path too long is none
    std::memcpy(g_logPath, path.data(), size);
    g_logPath[size] = '\0';
}

void ExitDeadline::NoteExitRequest() {
    if (g_enabledIn.load() == getpid()) g_requested.store(true);
}

}  // namespace GameFramework
