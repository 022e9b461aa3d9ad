#include "framework/ExitDeadline.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <type_traits>

#include "framework/ExitGraceCount.h"
#include "platform/system/DiskSteps.h"
#include "platform/system/TerminationSignals.h"
#include "tools/EndingLine.h"

namespace GameFramework {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEndExitCode = 1;
constexpr size_t kPathSize = 4096;
constexpr size_t kProgramNameSize = 256;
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
char g_programName[kProgramNameSize] = {};

// Copies the text with its end into the buffer; a text too long for it is none.
void CopyInto(char* buffer, size_t bufferSize, const std::string& text) {
    const size_t size = text.size() < bufferSize ? text.size() : 0;
    std::memcpy(buffer, text.data(), size);
    buffer[size] = '\0';
}

// The line goes to the log and to standard error, where a desktop's session log keeps it.
[[noreturn]] void EndProgram(const ExitDeadline::Settings& settings) {
    char path[kPathSize];
    char programName[kProgramNameSize];
    {
        const std::lock_guard<std::mutex> lock(g_pathLock);
        std::memcpy(path, g_logPath, sizeof path);
        std::memcpy(programName, g_programName, sizeof programName);
    }
    char text[256];
    const int size = std::snprintf(text, sizeof text, "%s%lld%s", kReasonBefore,
                                   static_cast<long long>(settings.grace.count()), kReasonAfter);
    const std::string_view line(text, size > 0 ? static_cast<size_t>(size) : 0);
    char plainText[kProgramNameSize + sizeof text + 2];
    const int plainSize = std::snprintf(plainText, sizeof plainText, "%s: %.*s",
                                        programName[0] != '\0' ? programName : program_invocation_short_name,
                                        static_cast<int>(line.size()), line.data());
    const std::string_view plain(plainText, plainSize > 0 ? static_cast<size_t>(plainSize) : 0);
    GameTools::EndingLine::WriteAndEnd(path, line, plain, kEndExitCode);
}

void Watch(ExitDeadline::Settings settings) {
    ExitGraceCount count(settings.grace, settings.pollInterval);
    Clock::time_point lastLook = Clock::now();
    for (;;) {
        std::this_thread::sleep_for(settings.pollInterval);
        const Clock::time_point now = Clock::now();
        const bool requested = g_requested.load() || Platform::TerminationSignals::HaveArrived();
        if (count.IsOver(now - lastLook, requested, Platform::DiskSteps::Count())) EndProgram(settings);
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

void ExitDeadline::SetLog(const std::string& path, const std::string& programName) {
    const std::lock_guard<std::mutex> lock(g_pathLock);
    CopyInto(g_logPath, kPathSize, path);
    CopyInto(g_programName, kProgramNameSize, programName);
}

void ExitDeadline::NoteExitRequest() {
    if (g_enabledIn.load() != getpid()) return;
    g_requested.store(true);
    // The grace bounds the way out from here: a termination signal is only noted, so that a
    // repeated one does not end by the system's default what ends by itself.
    Platform::TerminationSignals::HoldUntilExit();
}

}  // namespace GameFramework
