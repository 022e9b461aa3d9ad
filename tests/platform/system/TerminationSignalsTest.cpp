#include "platform/system/TerminationSignals.h"

#include "tests/support/ChildProcess.h"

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
        {SIGTERM, Handle, true, false},
        {SIGINT, Handle, true, false},
        {SIGTERM, SIG_DFL, true, true},
        {SIGTERM, SIG_IGN, false, false},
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

}  // namespace
