#pragma once

namespace Platform {

// The signals that ask the program to end, as the window turns them into closes: SDL's events
// are started (before the video system), whose handler turns SIGTERM and SIGINT into a quit
// event, and a hang-up (SIGHUP) becomes a close too (TerminationSignals::TakeHangUps). Each of
// them is noted from then on (TerminationSignals::Install), for the threads that bound the
// program's end, so that one that comes while the program starts is not lost to them. All of
// it is let go when the object goes, after the video system.
class CloseRequestSignals {
public:
    // Throws WindowError when SDL's events cannot be started.
    CloseRequestSignals();
    ~CloseRequestSignals();
    CloseRequestSignals(const CloseRequestSignals&) = delete;
    CloseRequestSignals& operator=(const CloseRequestSignals&) = delete;
};

}  // namespace Platform
