// The tests' own X server, as the real-window tests use it: programs come and go on it one
// after another, and each is taken in however soon after the last one left.
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <csignal>

// Last: the X library's headers define short names of their own.
#include <X11/Xlib.h>

namespace {

// A client turned away mid-handshake would otherwise end the test program by SIGPIPE.
class IgnoredBrokenPipes {
public:
    IgnoredBrokenPipes() : previous_(std::signal(SIGPIPE, SIG_IGN)) {}
    ~IgnoredBrokenPipes() { std::signal(SIGPIPE, previous_); }
    IgnoredBrokenPipes(const IgnoredBrokenPipes&) = delete;
    IgnoredBrokenPipes& operator=(const IgnoredBrokenPipes&) = delete;

private:
    void (*previous_)(int);
};

TEST(XServer, TakesInAClientThatConnectsJustAfterTheLastOneLeft) {
    if (!TestSupport::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    TestSupport::XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const IgnoredBrokenPipes ignored;
    constexpr int kClients = 300;
    for (int client = 0; client < kClients; ++client) {
        Display* display = XOpenDisplay(server.Display().c_str());
        ASSERT_NE(display, nullptr) << "client " << client + 1 << " of " << kClients << " was turned away";
        XCloseDisplay(display);
    }
}

}  // namespace
