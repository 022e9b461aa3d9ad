#pragma once

#include "platform/system/CrashReport.h"

#include <functional>
#include <memory>

namespace Platform {

// Runs a function under a guard against processor faults and aborts (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT). On such a signal the guard writes the crash report (UTF-16
// little-endian text, starting with a line feed: the system, the process, the header
// lines, the faulting module or address, the signal, the instruction bytes, the
// registers and a frame-pointer walk of the stack) and Run returns Crashed.
//
// Everything the report needs is prepared when the guard is made; at the crash the
// report is built in a preallocated buffer on an alternate signal stack with
// async-signal-safe calls only, and memory is read only through a probe that cannot
// fault. A second fault while the report is being written ends the process at once.
// A crash on another thread than the one in Run writes the report and ends the process
// with kCrashExitCode.
//
// Returning from a crash leaves the function's frames without running their
// destructors; the caller should only clean up and end.
class CrashGuard {
public:
    enum class Outcome { Finished, Crashed };

    explicit CrashGuard(CrashReportSettings settings);
    ~CrashGuard();
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;

    // Runs body under the guard. Exceptions from body pass through. Only one guard
    // watches at a time: a Run inside another guard's Run is covered by the outer one.
    Outcome Run(const std::function<void()>& body);

    // The signal that ended the last guarded run, 0 when none did.
    int LastSignal() const;
    // The text of the last report (UTF-8), empty when none was made.
    std::string LastReportText() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace Platform
