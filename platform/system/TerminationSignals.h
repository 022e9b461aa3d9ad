#pragma once

namespace Platform {

// Notes the termination signals (SIGTERM, SIGINT) the process receives, for a thread that
// cannot wait for the window's events. The handler that was in place before runs after the
// note as it did: SDL's turns the signal into a quit event (and puts itself back in place,
// so later signals go to it alone: the first one is what counts), the system's default
// ends the process. A signal that was ignored stays ignored and is not noted.
class TerminationSignals {
public:
    // Puts the noting handler in front of the present ones.
    static void Install();
    // Puts the earlier handlers back where the noting one is still in place.
    static void Uninstall();
    // Whether one of the signals has come since Install.
    static bool HaveArrived();
};

}  // namespace Platform
