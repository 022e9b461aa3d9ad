#pragma once

#include <string_view>

namespace GameTools {

// The last words of a process that a watching thread ends (ScriptWatchdog, the program's exit
// deadline): one error line appended to the log and one on standard error, and the process
// ends at once, running no exit handler. Nothing is allocated and no lock is taken, so the
// thread may do this whatever the other threads hold; a standard error that takes nothing (a
// full pipe nobody reads) does not hold the end (platform/system/StandardError).
class EndingLine {
public:
    // `logPath`: the log (a native path, empty for none), opened only as a regular file; it
    // gets `markedUp` in the mark-up of the log's error lines, in one write. Standard error
    // gets `plain` and a line end.
    [[noreturn]] static void WriteAndEnd(const char* logPath, std::string_view markedUp, std::string_view plain,
                                         int exitCode);
};

}  // namespace GameTools
