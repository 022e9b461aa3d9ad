#pragma once

#include "platform/system/CrashReport.h"

#include <functional>
#include <memory>

namespace Platform {

// Runs a function under a guard against processor faults and aborts (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT). On such a signal, on whatever thread, the guard writes the
// crash report (UTF-16 little-endian text, starting with a line feed: the system, the
// process, the header lines, the faulting module or address, the signal, the instruction
// bytes, the registers and a frame-pointer walk of the stack), then one line on standard
// error naming the signal and the report (CrashLine), and ends the process at once with
// kCrashExitCode.
//
// Nothing else runs after a crash: the crashed code may hold a lock (the allocator's,
// the display driver's, the dynamic loader's) that any clean-up would wait on for ever,
// and static destructors would run over whatever state it left. What a run holds that
// outlives the process (the single-instance lock, files, the display) is let go by the
// system when the process ends.
//
// Everything the report and the line need is prepared when the guard is made; at the crash
// the report is built in a preallocated buffer with async-signal-safe calls only, and memory
// is read only through a probe that cannot fault. A second fault on the thread writing
// the report ends the process at once by that signal; a fault on another thread while
// the report is being written waits for the end.
class CrashGuard {
public:
    explicit CrashGuard(const CrashReportSettings& settings);
    ~CrashGuard();
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;

    // Runs body under the guard, on an alternate signal stack for this thread, so that
    // running out of stack is reported too. Exceptions from body pass through. Only one
    // guard watches at a time: a Run inside another guard's Run is covered by the outer
    // one. Returns only when body returned or threw.
    void Run(const std::function<void()>& body);

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace Platform
