#pragma once

#include <chrono>
#include <string>

#include "tools/ScriptCallWatch.h"

namespace GameTools {

// Ends the program when a script call cannot be ended. The limits (ScriptLimits) look at
// the clock between instructions and from the allocator, so one library function that runs
// long and allocates nothing (a pattern search, string.rep of an empty text, sorting or
// collecting a large table), called in a loop, outlasts them and every exit request. A
// thread looks at the engine's calls into scripts every poll interval: when one has run
// far beyond its time limit, or is still running a grace after the program was asked to
// end (ScriptCallWatch judges), it writes an error line naming the script and the function
// to the log and to standard error, and ends the process with exit code 1. Saves are
// written whole or not at all, so the last one stays.
//
// The thread touches nothing the main thread may hold: the call it watches is copied out
// lock-free, the line is made in its own buffer and written to the log file through its
// own descriptor, and the process ends without running any exit handler.
class ScriptWatchdog {
public:
    using Settings = ScriptCallWatch::Settings;
    // The watching thread's name, as the system shows it. Once started, the thread takes no
    // lock but its own and allocates nothing, so a process forked beside it holds nothing
    // the thread took.
    static constexpr char kThreadName[] = "script watchdog";
    // Process-wide; a watch started later uses the new values.
    static void SetSettings(const Settings& settings);
    static Settings GetSettings();

    // Starts watching; the line goes to the file at logPath (a native path) when it can be
    // opened, and to standard error after the program's name (the process's own name when
    // empty). Termination signals count as exit requests from now.
    static void Start(std::string logPath, std::string programName = "");
    // Stops watching; harmless without a watch.
    static void Stop();
    // The program has been asked to end (the main thread saw the request).
    static void NoteExitRequest();

    // One engine call into a script (the outermost of its state). The texts must live
    // until Leave. Main thread only, and calls leave in the order opposite to entering.
    struct Call {
        const char* script = nullptr;            // the script's main file, or null
        const char* function = nullptr;          // the called global function, or null
        int line = 0;                            // without a name: where it is defined, 0 for a main chunk
        std::chrono::milliseconds timeLimit{0};  // 0: none
        Call* outer = nullptr;
    };
    static void Enter(Call& call);
    static void Leave(Call& call);
};

}  // namespace GameTools
