#include "platform/system/TerminationSignals.h"

#include "tests/support/ChildProcess.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>

namespace {

using Platform::TerminationSignals;

volatile sig_atomic_t g_handled = 0;

void Handle(int) { g_handled = 1; }

bool HandlesWith(int signal, void (*handler)(int)) {
    struct sigaction present {};
    sigaction(signal, nullptr, &present);
    return (present.sa_flags & SA_SIGINFO) == 0 && present.sa_handler == handler;
}

// The note goes before what was in place, and what the signal does stays as it was: the
// handler in place runs, the default ends the process, an ignored signal is ignored. Each
// child ends with 0 after the signal when what it saw was right.
TEST(TerminationSignalsTest, NoteTheSignalAndLeaveItsEffectAsItWas) {
    struct Case {
        int signal;
        void (*inPlace)(int);
        bool noted;
        bool endsTheProcess;
    };
    const Case cases[] = {
        {SIGTERM, Handle, true, false},   {SIGINT, Handle, true, false}, {SIGTERM, SIG_DFL, true, true},
        {SIGTERM, SIG_IGN, false, false}, {SIGHUP, Handle, true, false}, {SIGHUP, SIG_DFL, true, true},
        {SIGHUP, SIG_IGN, false, false},
    };
    for (const Case& c : cases) {
        const pid_t child = TestSupport::StartChild([&] {
            std::signal(c.signal, c.inPlace);
            TerminationSignals::Install();
            if (TerminationSignals::HaveArrived()) _exit(2);
            raise(c.signal);
            if (TerminationSignals::HaveArrived() != c.noted) _exit(3);
            if (g_handled != (c.inPlace == Handle ? 1 : 0)) _exit(4);
            TerminationSignals::Uninstall();
            if (!HandlesWith(c.signal, c.inPlace)) _exit(5);
        });
        ASSERT_GT(child, 0);
        const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
        if (c.endsTheProcess) {
            EXPECT_TRUE(!end.exited && end.signal == c.signal) << c.signal << ": " << end.Describe();
        } else {
            EXPECT_TRUE(end.exited && end.code == 0) << c.signal << ": " << end.Describe();
        }
    }
}

// The window notes the signals from its start, and the script watchdog again while it runs: a
// signal that came before the watchdog started still counts for it, and the earlier handler
// comes back only when both have let go.
TEST(TerminationSignalsTest, NestedInstallsKeepTheNotesUntilTheLastUninstall) {
    const pid_t child = TestSupport::StartChild([] {
        std::signal(SIGTERM, Handle);
        TerminationSignals::Install();
        raise(SIGTERM);
        TerminationSignals::Install();
        if (!TerminationSignals::HaveArrived() || g_handled != 1) _exit(2);
        TerminationSignals::Uninstall();
        if (HandlesWith(SIGTERM, Handle)) _exit(3);
        TerminationSignals::Uninstall();
        if (!HandlesWith(SIGTERM, Handle)) _exit(4);
        TerminationSignals::Install();
        if (TerminationSignals::HaveArrived()) _exit(5);
    });
    ASSERT_GT(child, 0);
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
    EXPECT_TRUE(end.exited && end.code == 0) << end.Describe();
}

// SDL's events, as the game's window starts them: SDL's handler for SIGTERM and SIGINT, which
// its quit takes back to the system's default.
void StartSdlEvents() {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) _exit(6);
}

// Once held, a signal is only noted, again and again, and the process goes on, whatever
// handled it before and whatever would put a handler back after: Uninstall, Install, SDL's
// quit, a handler that put itself back as the hold began. A signal that was ignored stays
// ignored. Each child ends with 0 after the signals when what it saw was right.
TEST(TerminationSignalsTest, HeldSignalsAreOnlyNotedUntilTheProcessEnds) {
    struct Case {
        const char* name;
        int signal;
        void (*before)();  // what handles the signals before the hold
        bool noted;
        void (*afterTheHold)() = [] {};
    };
    const Case cases[] = {
        {"SIGTERM to SDL's handler", SIGTERM, StartSdlEvents, true},
        {"SIGINT to SDL's handler", SIGINT, StartSdlEvents, true},
        {"SIGTERM noted in front of SDL's handler", SIGTERM,
         [] {
             StartSdlEvents();
             TerminationSignals::Install();
         },
         true},
        {"SIGTERM by default", SIGTERM, [] {}, true},
        {"SIGHUP by default", SIGHUP, [] {}, true},
        {"SIGTERM ignored", SIGTERM, [] { std::signal(SIGTERM, SIG_IGN); }, false},
        {"SIGHUP ignored", SIGHUP, [] { std::signal(SIGHUP, SIG_IGN); }, false},
        {"SIGTERM to a handler that puts itself back as the hold begins", SIGTERM, StartSdlEvents, true,
         [] { std::signal(SIGTERM, Handle); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = TestSupport::StartChild([&] {
            c.before();
            TerminationSignals::HoldUntilExit();
            c.afterTheHold();
            TerminationSignals::Uninstall();
            SDL_Quit();
            TerminationSignals::Install();
            for (int i = 0; i < 3; ++i) raise(c.signal);
            if (TerminationSignals::HaveArrived() != c.noted) _exit(3);
            if (!c.noted && !HandlesWith(c.signal, SIG_IGN)) _exit(4);
            if (g_handled != 0) _exit(5);
        });
        ASSERT_GT(child, 0);
        const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
        EXPECT_TRUE(end.exited && end.code == 0) << end.Describe();
    }
}

// While the window takes hang-ups, a SIGHUP is a request to end that waits for the window,
// noted by the watchdog's handler in front of it too; the process goes on, and the handling
// from before comes back when every taker has let go. One ignored at the start stays ignored, and
// once held a hang-up is only noted. Each child ends with 0 when what it saw was right.
TEST(TerminationSignalsTest, AHangUpWaitsForTheWindowAsARequestToEnd) {
    struct Case {
        const char* name;
        void (*before)();
        void (*whileTaken)();
        bool waiting;
        bool noted;
        void (*handlerAfter)(int);
    };
    const Case cases[] = {
        {"by default", [] {}, [] {}, true, false, SIG_DFL},
        {"with the watchdog's note in front", [] {}, [] { TerminationSignals::Install(); }, true, true, SIG_DFL},
        {"to a handler of the program's own", [] { std::signal(SIGHUP, Handle); }, [] {}, true, false, Handle},
        {"ignored at the start", [] { std::signal(SIGHUP, SIG_IGN); }, [] {}, false, false, SIG_IGN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = TestSupport::StartChild([&] {
            c.before();
            TerminationSignals::TakeHangUps();
            TerminationSignals::TakeHangUps();
            c.whileTaken();
            if (TerminationSignals::IsHangUpWaiting()) _exit(2);
            raise(SIGHUP);
            raise(SIGHUP);
            if (TerminationSignals::IsHangUpWaiting() != c.waiting) _exit(3);
            if (TerminationSignals::HaveArrived() != c.noted) _exit(4);
            if (TerminationSignals::TakeHangUp() != c.waiting || TerminationSignals::TakeHangUp()) _exit(5);
            if (g_handled != 0) _exit(6);
            TerminationSignals::Uninstall();
            TerminationSignals::ReleaseHangUps();
            raise(SIGHUP);
            if (TerminationSignals::TakeHangUp() != c.waiting) _exit(7);
            TerminationSignals::ReleaseHangUps();
            if (!HandlesWith(SIGHUP, c.handlerAfter)) _exit(8);
        });
        ASSERT_GT(child, 0);
        const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
        EXPECT_TRUE(end.exited && end.code == 0) << end.Describe();
    }
}

// Once the way out has begun, a hang-up is only noted: it neither waits for a window that
// takes no more events nor ends the process when the window lets go.
TEST(TerminationSignalsTest, AHeldHangUpIsOnlyNotedWhateverTheWindowDoes) {
    const pid_t child = TestSupport::StartChild([] {
        TerminationSignals::TakeHangUps();
        TerminationSignals::HoldUntilExit();
        raise(SIGHUP);
        if (TerminationSignals::IsHangUpWaiting() || !TerminationSignals::HaveArrived()) _exit(2);
        TerminationSignals::ReleaseHangUps();
        raise(SIGHUP);
        TerminationSignals::TakeHangUps();
        raise(SIGHUP);
        if (TerminationSignals::IsHangUpWaiting()) _exit(3);
    });
    ASSERT_GT(child, 0);
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
    EXPECT_TRUE(end.exited && end.code == 0) << end.Describe();
}

}  // namespace
