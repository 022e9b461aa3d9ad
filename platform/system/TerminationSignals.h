#pragma once

namespace Platform {

// Notes the termination signals (SIGTERM, SIGINT) the process receives, for a thread that
// cannot wait for the window's events. The handler that was in place before runs after the
// note as it did: SDL's turns the signal into a quit event (and puts itself back in place,
// so later signals go to it alone: the first one is what counts), the system's default
// ends the process. A signal that was ignored stays ignored and is not noted.
//
// Once the program is on its way out, the signals are held instead (HoldUntilExit): a signal
// that comes then, a desktop's logout or a supervisor repeating its request, must not end by
// the system's default a way out that saves the player's progress and ends by itself.
class TerminationSignals {
public:
    // Puts the noting handler in front of the present ones. Once held, holds again instead.
    static void Install();
    // Puts the earlier handlers back where the noting one is still in place. Once held,
    // holds again instead.
    static void Uninstall();
    // From now until the process ends, SIGTERM, SIGINT and SIGHUP are only noted, whatever
    // handled them before; a signal that was ignored stays ignored. No earlier handler runs
    // for them any more, and none is put back: Install and Uninstall hold them again (a
    // handler that was running as the hold began may have put itself back, as SDL's does),
    // and SDL's quit takes back only a handler of its own. For a process on its way out whose
    // end something else bounds (the program's exit deadline): these signals cannot end it
    // any more.
    static void HoldUntilExit();
    // Whether one of the signals has come since Install, or since the hold.
    static bool HaveArrived();
};

}  // namespace Platform
