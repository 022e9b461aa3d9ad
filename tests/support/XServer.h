#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace TestSupport {

// Whether a program of that name is on the PATH.
bool OnPath(const std::string& program);

// Runs a program (found on the PATH) with DISPLAY set to the display and waits for its end:
// its standard output, or nullopt when it could not run or did not end with exit code 0.
std::optional<std::string> RunOnDisplay(const std::string& display, std::vector<std::string> args);

// An X server of the test's own (Xvfb), on the first free display; stopped with the object.
// Like a desktop's server it stays as it is while no client is connected, so a program
// started right after another ended can connect.
class XServer {
public:
    // `screen` is the first screen's size and depth, as Xvfb takes it.
    explicit XServer(const std::string& screen = "1280x1024x24");
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":<number>", empty when the server did not start.
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

}  // namespace TestSupport
