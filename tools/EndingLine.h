#pragma once

#include <string_view>

namespace GameTools {

// The last words of a process that a watching thread ends (ScriptWatchdog, the program's exit
// deadline): one error line appended to the log, and to standard error as well or only when
// there is no log to take it, and the process ends at once, running no exit handler. Nothing
// is allocated and no lock is taken, so the thread may do this whatever the other threads hold.
class EndingLine {
public:
    enum class StandardError { WithoutLog, Always };

    // `logPath`: the log (a native path, empty for none), opened only as a regular file; it
    // gets `markedUp` in the mark-up of the log's error lines, in one write. Standard error
    // gets `plain` and a line end, as `standardError` says.
    [[noreturn]] static void WriteAndEnd(const char* logPath, std::string_view markedUp, std::string_view plain,
                                         int exitCode, StandardError standardError = StandardError::WithoutLog);
};

}  // namespace GameTools
