#pragma once

namespace Platform {

// Notes the termination signals (SIGTERM, SIGINT, SIGHUP) the process receives, for a thread
// that cannot wait for the window's events. The handler that was in place before runs after
// the note as it did: SDL's turns SIGTERM and SIGINT into a quit event (and puts itself back in
// place, so later signals go to it alone: the first one is what counts), the window's turns a
// hang-up into a close (TakeHangUps), the system's default ends the process. A signal that
// was ignored stays ignored and is not noted.
//
// Once the program is on its way out, the signals are held instead (HoldUntilExit): a signal
// that comes then, a desktop's logout or a supervisor repeating its request, must not end by
// the system's default a way out that saves the player's progress and ends by itself.
class TerminationSignals {
public:
    // Puts the noting handler in front of the present ones (again, where a handler put itself
    // in front of it). Calls nest: the outermost one starts the notes afresh. Once held, holds
    // again instead.
    static void Install();
    // Once every Install is undone, puts the earlier handlers back where the noting one is
    // still in place. Once held, holds again instead.
    static void Uninstall();
    // From now until the process ends, SIGTERM, SIGINT and SIGHUP are only noted, whatever
    // handled them before; a signal that was ignored stays ignored. No earlier handler runs
    // for them any more, and none is put back: Install and Uninstall hold them again (a
    // handler that was running as the hold began may have put itself back, as SDL's does),
    // and SDL's quit takes back only a handler of its own. For a process on its way out whose
    // end something else bounds (the program's exit deadline): these signals cannot end it
    // any more.
    static void HoldUntilExit();
    // Whether one of the signals has come since the outermost Install, or since the hold.
    static bool HaveArrived();

    // For the window, while it turns SDL's quit events into closes: from now on a hang-up
    // (SIGHUP: a closed terminal, the end of a desktop session) is a request to end as SIGTERM
    // is, not the system's default end. It waits (IsHangUpWaiting) until the window takes it
    // as a close (TakeHangUp). ReleaseHangUps puts the earlier handling back once every
    // TakeHangUps is released. A hang-up that was ignored stays ignored, as under `nohup`.
    static void TakeHangUps();
    static void ReleaseHangUps();
    static bool IsHangUpWaiting();
    // Whether a hang-up waited; it waits no more.
    static bool TakeHangUp();
};

}  // namespace Platform
