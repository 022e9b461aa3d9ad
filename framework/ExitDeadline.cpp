#include "framework/ExitDeadline.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <type_traits>

#include "framework/ExitGraceCount.h"
#include "platform/system/TerminationSignals.h"
#include "tools/EndingLine.h"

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

[[noreturn]] void EndProgram(const ExitDeadline::Settings& settings) {
    char path[kPathSize];
    {
        const std::lock_guard<std::mutex> lock(g_pathLock);
        std::memcpy(path, g_logPath, sizeof path);
    }
    char text[256];
    const int size = std::snprintf(text, sizeof text, "%s%lld%s", kReasonBefore,
                                   static_cast<long long>(settings.grace.count()), kReasonAfter);
    const std::string_view line(text, size > 0 ? static_cast<size_t>(size) : 0);
    GameTools::EndingLine::WriteAndEnd(path, line, line, kEndExitCode);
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
