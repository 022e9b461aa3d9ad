#pragma once

#include "platform/system/CrashReport.h"

#include <string>

namespace Platform {

// The line a crashed program leaves on standard error, where a desktop's session log or a
// terminal keeps a program's last words:
//   <program>: the program crashed on signal 11 (SIGSEGV); its crash report is in '<path>'
// and, in place of the part after the signal, "; its crash report could not be written to
// '<path>'" when the report did not reach its file, "; no crash report was written" when
// there is no report file.
//
// Everything but the signal is prepared when the line is made; Write allocates nothing and
// uses async-signal-safe calls only, so a signal handler may call it. A standard error that
// takes nothing (a full pipe nobody reads) does not hold the crashed program: the line is
// given up after StandardError's short wait.
class CrashLine {
public:
    explicit CrashLine(const CrashReportSettings& settings);

    void Write(int signal, bool reportWritten) noexcept;

private:
    std::string start_;       // "<program>: the program crashed on signal "
    std::string written_;     // the ending when the report was written
    std::string notWritten_;  // the ending when it was not
    std::string line_;        // room for the whole line, filled at the crash
};

}  // namespace Platform
