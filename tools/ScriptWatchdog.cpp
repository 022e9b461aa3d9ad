/*
 * Watches the running script call from a second thread and ends the process when that call cannot
 * be ended. On the main thread, Enter and Leave keep a chain of nested calls and publish the
 * innermost one; RunWatch copies it out at each poll, lets ScriptCallWatch judge it, and on an
 * ending verdict EndProgram builds the two lines and hands them to EndingLine. Start and Stop own
 * the thread and its Watch, whose settings are copied at Start, so later changes reach only the
 * next watch.
 */
#include "tools/ScriptWatchdog.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/system/TerminationSignals.h"
#include "tools/EndingLine.h"

namespace GameTools {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEndExitCode = 1;
constexpr size_t kScriptTextSize = 264;
constexpr size_t kFunctionTextSize = 128;
// Bounds the retries of a read: after this many the look is skipped and the thread tries again at
// the next poll, so it cannot spin forever.
constexpr int kReadAttempts = 64;

ScriptWatchdog::Settings& CurrentSettings() {
    static ScriptWatchdog::Settings settings;
    return settings;
}

// The call running now, as the main thread last published it. A sequence lock: the number
// is odd while the main thread writes, and a reader takes what it copied only when the
// number was even and the same before and after.
struct Published {
    std::atomic<uint64_t> sequence{0};
    std::atomic<bool> running{false};
    // Counts outermost calls: the watch of a call goes on across the calls it makes into
    // other scripts.
    std::atomic<uint64_t> callNumber{0};
    // The limit of the outermost call, even while the names and the line below describe a nested
    // one.
    std::atomic<int64_t> timeLimitMs{0};
    std::atomic<int> line{0};
    std::atomic<bool> named{false};
    // Atomic character by character because the watching thread may copy while the main thread
    // writes. The sequence check throws a mixed copy away, but with plain chars the overlap itself
    // would be a data race.
    std::atomic<char> script[kScriptTextSize];
    std::atomic<char> function[kFunctionTextSize];
};

Published g_published;
std::atomic<bool> g_exitNoted{false};

// Main thread only.
ScriptWatchdog::Call* g_innermost = nullptr;
uint64_t g_callNumber = 0;
std::chrono::milliseconds g_outermostLimit{0};

struct Snapshot {
    bool running = false;
    uint64_t callNumber = 0;
    int64_t timeLimitMs = 0;
    int line = 0;
    bool named = false;
    char script[kScriptTextSize] = {};
    char function[kFunctionTextSize] = {};
};

template <size_t Size>
void StoreText(std::atomic<char> (&to)[Size], const char* text) {
    // Cuts the text to leave room for the zero: of a 300-character path the 264-byte buffer keeps
    // 263. A null text is stored as an empty one.
    size_t i = 0;
    for (; text != nullptr && text[i] != '\0' && i + 1 < Size; ++i) to[i].store(text[i], std::memory_order_relaxed);
    to[i].store('\0', std::memory_order_relaxed);
}

template <size_t Size>
void LoadText(const std::atomic<char> (&from)[Size], char (&to)[Size]) {
    for (size_t i = 0; i < Size; ++i) {
        to[i] = from[i].load(std::memory_order_relaxed);
        if (to[i] == '\0') return;
    }
    // Ends the copy even if no zero was met on the way, so the result is a valid string before the
    // sequence check has judged it.
    to[Size - 1] = '\0';
}

// Runs on the main thread only, so a plain load and store of the number are enough. From 4 it goes
// to 5 while the fields change and to 6 when they are done.
void Publish(const ScriptWatchdog::Call* call) {
    const uint64_t sequence = g_published.sequence.load(std::memory_order_relaxed);
    g_published.sequence.store(sequence + 1, std::memory_order_relaxed);
    // Keeps the odd number ahead of the field writes: a reader that picks up a new field will also
    // find the number changed.
    std::atomic_thread_fence(std::memory_order_release);
    // With no call, only this flag changes; the other fields keep the values of the last call and
    // mean nothing until the flag is set again.
    g_published.running.store(call != nullptr, std::memory_order_relaxed);
    if (call != nullptr) {
        g_published.callNumber.store(g_callNumber, std::memory_order_relaxed);
        g_published.timeLimitMs.store(g_outermostLimit.count(), std::memory_order_relaxed);
        g_published.line.store(call->line, std::memory_order_relaxed);
        g_published.named.store(call->function != nullptr, std::memory_order_relaxed);
        StoreText(g_published.script, call->script);
        StoreText(g_published.function, call->function);
    }
    // Release order makes the fields visible no later than the even number that vouches for them.
    g_published.sequence.store(sequence + 2, std::memory_order_release);
}

// Gives a consistent copy or false; after false the contents of call may be mixed and must not be
// used.
bool Read(Snapshot& call) {
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        const uint64_t before = g_published.sequence.load(std::memory_order_acquire);
        if ((before & 1) != 0) {
            std::this_thread::yield();
            continue;
        }
        call.running = g_published.running.load(std::memory_order_relaxed);
        call.callNumber = g_published.callNumber.load(std::memory_order_relaxed);
        call.timeLimitMs = g_published.timeLimitMs.load(std::memory_order_relaxed);
        call.line = g_published.line.load(std::memory_order_relaxed);
        call.named = g_published.named.load(std::memory_order_relaxed);
        LoadText(g_published.script, call.script);
        LoadText(g_published.function, call.function);
        // Keeps the second look at the number behind the field reads. If it was 6 before and a
        // write began during the copy, it is now 7 or more and the copy is dropped.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (g_published.sequence.load(std::memory_order_relaxed) == before) return true;
    }
    return false;
}

// A line built in a fixed buffer: nothing is allocated.
class Line {
public:
    void Add(const char* text) {
        while (*text != '\0') AddChar(*text++);
    }
    // Text of a file or function name, which may hold mark-up characters.
    void AddEscaped(const char* text) {
        for (; *text != '\0'; ++text) {
            switch (*text) {
                case '&':
                    Add("&amp;");
                    break;
                case '<':
                    Add("&lt;");
                    break;
                case '>':
                    Add("&gt;");
                    break;
                default:
                    AddChar(*text);
            }
        }
    }
    void AddNumber(long long number) {
        // A long long takes at most 20 characters with its sign, so 32 leave room for the zero.
        char digits[32];
        std::snprintf(digits, sizeof digits, "%lld", number);
        Add(digits);
    }
    // The text has no closing zero, so it must be passed on together with Size.
    const char* Data() const { return text_; }
    size_t Size() const { return size_; }

private:
    void AddChar(char c) {
        // Text past 1024 bytes is dropped, so a long name with many escapes shortens the line
        // instead of overrunning the buffer.
        if (size_ < sizeof text_) text_[size_++] = c;
    }
    char text_[1024];
    size_t size_ = 0;
};

// What ended the program: before the time, the time, after it.
struct Reason {
    const char* before;
    long long milliseconds;
    const char* after;
};

// "Lua script: Error in file \"<file>\" script function \"update\" <reason>", with the
// mark-up of the log's error lines when it goes to the log.
void AddEndingText(Line& line, const Snapshot& call, const Reason& reason, bool markup) {
    // Only the script and function names go through here; the fixed parts hold none of the escaped
    // characters and are added directly.
    auto text = [&](const char* part) { markup ? line.AddEscaped(part) : line.Add(part); };
    line.Add("Lua script: Error in file \"");
    text(call.script);
    line.Add("\" script ");
    if (call.named) {
        line.Add("function \"");
        text(call.function);
        line.Add("\"");
    } else if (call.line == 0) {
        line.Add("main chunk");
    } else {
        line.Add("function defined at line ");
        line.AddNumber(call.line);
    }
    line.Add(" ");
    line.Add(reason.before);
    line.AddNumber(reason.milliseconds);
    line.Add(reason.after);
}

// Standard error's line starts with the program's name, as every line the program leaves there.
[[noreturn]] void EndProgram(const std::string& logPath, const std::string& programName, const Snapshot& call,
                             const Reason& reason) {
    // Both lines are made before anything is written. WriteAndEnd must not return, as this
    // function promises its callers the same and the switch in RunWatch has no break after it.
    Line markedUp;
    AddEndingText(markedUp, call, reason, true);
    Line plain;
    plain.Add(programName.empty() ? program_invocation_short_name : programName.c_str());
    plain.Add(": ");
    AddEndingText(plain, call, reason, false);
    EndingLine::WriteAndEnd(logPath.c_str(), {markedUp.Data(), markedUp.Size()}, {plain.Data(), plain.Size()},
                            kEndExitCode);
}

bool IsExitRequested() { return g_exitNoted.load() || Platform::TerminationSignals::HaveArrived(); }

struct Watch {
    // The process that made the watch; Stop compares it with the current one to recognise a forked
    // copy.
    pid_t owner = getpid();
    ScriptWatchdog::Settings settings;
    std::string logPath;
    std::string programName;
    std::mutex mutex;
    std::condition_variable wake;
    // Guarded by the mutex, and the condition that wake waits for.
    bool stopping = false;
    std::thread thread;
};

Watch* g_watch = nullptr;
// A watch copied into a forked process, whose thread did not come along: kept, not used.
Watch* g_abandoned = nullptr;

ScriptCallWatch::Sight SightOf(const Snapshot& call) {
    ScriptCallWatch::Sight sight;
    sight.running = call.running;
    sight.callNumber = call.callNumber;
    sight.timeLimit = std::chrono::milliseconds(call.timeLimitMs);
    return sight;
}

void RunWatch(Watch& watch) {
    ScriptCallWatch judge(watch.settings);
    const ScriptWatchdog::Settings& settings = judge.GetSettings();
    Clock::time_point lastLook = Clock::now();
    std::unique_lock<std::mutex> lock(watch.mutex);
    // wait_for gives false when the interval runs out, which leads to a look, and true once
    // stopping is set, which ends the loop. The mutex is released only during the wait, so Stop
    // cannot set the flag in the middle of a look.
    while (!watch.wake.wait_for(lock, settings.pollInterval, [&] { return watch.stopping; })) {
        const Clock::time_point now = Clock::now();
        // The measured time goes to the judge, not the nominal interval, since a wake-up can come
        // late.
        const Clock::duration sinceLastLook = now - lastLook;
        lastLook = now;
        Snapshot call;
        if (!Read(call)) continue;
        switch (judge.Look(sinceLastLook, IsExitRequested(), SightOf(call))) {
            case ScriptCallWatch::Verdict::GoOn:
                break;
            case ScriptCallWatch::Verdict::EndAfterExitRequest:
                EndProgram(watch.logPath, watch.programName, call,
                           {"did not end within ", settings.afterExitRequest.count(),
                            " ms of the request to exit: the program is ended"});
            case ScriptCallWatch::Verdict::EndPastLimit:
                // With a limit of 5000 ms and 2000 ms for pastLimit, the line says "ran for more
                // than 7000 ms".
                EndProgram(watch.logPath, watch.programName, call,
                           {"ran for more than ", (SightOf(call).timeLimit + settings.pastLimit).count(),
                            " ms and could not be ended: the program is ended"});
        }
    }
}

}  // namespace

void ScriptWatchdog::SetSettings(const Settings& settings) { CurrentSettings() = settings; }

ScriptWatchdog::Settings ScriptWatchdog::GetSettings() { return CurrentSettings(); }

void ScriptWatchdog::Start(std::string logPath, std::string programName) {
    // At most one watch exists at a time. The exit note is cleared after the old one has gone, so
    // an earlier request does not count against the new watch.
    Stop();
    g_exitNoted.store(false);
    Platform::TerminationSignals::Install();
    auto* watch = new Watch();
    watch->settings = CurrentSettings();
    watch->logPath = std::move(logPath);
    watch->programName = std::move(programName);
    // The thread reads the settings and texts without a lock, so they must be filled in before it
    // starts.
    watch->thread = std::thread(RunWatch, std::ref(*watch));
    // Linux takes names of up to 15 characters and refuses longer ones; "script watchdog" has
    // exactly 15.
    pthread_setname_np(watch->thread.native_handle(), kThreadName);
    g_watch = watch;
}

void ScriptWatchdog::Stop() {
    Watch* watch = g_watch;
    if (watch == nullptr) return;
    g_watch = nullptr;
    // In a forked process the thread does not exist: it cannot be joined, and destroying its still
    // joinable std::thread would terminate the process. The pointer is kept instead.
    if (watch->owner != getpid()) {
        g_abandoned = watch;
        return;
    }
    {
        // Setting the flag under the mutex keeps the notice from falling between the thread's
        // check of the flag and its wait.
        const std::lock_guard<std::mutex> lock(watch->mutex);
        watch->stopping = true;
    }
    watch->wake.notify_all();
    // The thread uses the Watch and asks TerminationSignals until it ends, so both the delete and
    // Uninstall have to wait for the join.
    watch->thread.join();
    delete watch;
    Platform::TerminationSignals::Uninstall();
}

void ScriptWatchdog::NoteExitRequest() { g_exitNoted.store(true); }

void ScriptWatchdog::Enter(Call& call) {
    call.outer = g_innermost;
    // Only an outermost call gets a new number and sets the limit. If A with 5000 ms calls B, B's
    // names are published under A's number and limit, so nesting does not restart the time.
    if (call.outer == nullptr) {
        ++g_callNumber;
        g_outermostLimit = call.timeLimit;
    }
    g_innermost = &call;
    Publish(&call);
}

void ScriptWatchdog::Leave(Call& call) {
    g_innermost = call.outer;
    call.outer = nullptr;
    // Publishes the outer call again, or none, which reads its texts once more; they must still be
    // alive here.
    Publish(g_innermost);
}

}  // namespace GameTools
