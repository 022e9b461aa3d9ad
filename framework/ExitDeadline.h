#pragma once

#include <chrono>
#include <string>

namespace GameFramework {

// Ends the program when it has not ended a grace after it was asked to: the main loop ended
// on "exit" (the window closed or destroyed by another program, "Quit", a termination signal
// turned into a close), the game torn down after a fatal error, or a termination signal
// (SIGTERM, SIGINT, SIGHUP) arrived while the watchdog notes them
// (platform/system/TerminationSignals).
// Once the way out has begun, the deadline alone bounds it: a termination signal then is only
// noted, and the program ends with its own exit code. The way out can stop where nothing of
// the program reaches it: in the shutdown, in a static destructor or in a process-exit handler
// (a system library waiting for an answer from the display that never comes, say). The saves
// are written whole or not at all, so the last one stays. A thread looks every poll interval
// (ExitGraceCount judges); at the end of the grace it writes an error line to the log and to
// standard error, and ends the process with exit code 1, running nothing more. The way out
// saves the player's progress, which takes long on a slow disk: while its files go on
// reaching the disk (platform/system/DiskSteps), the grace starts again at each step, so it
// bounds a save only when the save makes no step for a whole grace.
//
// The thread lives until the process ends and touches nothing that the program's end tears
// down: its data are plain values of its own, its line is made in a fixed buffer and written
// to the log through a descriptor of its own, and to standard error.
class ExitDeadline {
public:
    struct Settings {
        // Far beyond the longest orderly way out (the place and the profile saved, every
        // manager deleted) of a sanitizer build on a slow machine.
        std::chrono::milliseconds grace{10000};
        std::chrono::milliseconds pollInterval{100};
    };
    // The thread's name, as the system shows it.
    static constexpr char kThreadName[] = "exit deadline";

    // Taken by the next Enable.
    static void SetSettings(const Settings& settings);
    // For the program's entry point: from now on this process ends within the grace once it
    // has been asked to end. Starts the thread, once per process.
    static void Enable();
    // Where the line goes (a native path; without one, or when the file cannot be opened
    // then, standard error alone has it), and the program's name that starts the line on
    // standard error (the process's own name without one).
    static void SetLog(const std::string& path, const std::string& programName);
    // The program has been asked to end, or its way out has begun: the grace starts, and
    // from now on the termination signals (SIGTERM, SIGINT, SIGHUP) are only noted until the
    // process ends (TerminationSignals::HoldUntilExit). Nothing while not enabled.
    static void NoteExitRequest();
};

}  // namespace GameFramework
