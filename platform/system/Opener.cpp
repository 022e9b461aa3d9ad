/*
 * Hands web addresses and folders to an external opener program, and reads the address out of the
 * text of a web shortcut. OpenWebAddress and OpenFolder check their argument first and refuse what
 * does not fit; what passes goes to StartOpener, which finds the program and runs it in a detached
 * process. The program's name is shared state that SetOpenerProgram changes for later calls.
 */
#include "platform/system/Opener.h"

#include "platform/system/WriteSignals.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Platform {
namespace {

std::string g_opener = "xdg-open";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Only text is lower-cased, so prefix must be given in lower case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (LowerAscii(text[i]) != prefix[i]) return false;
    }
    return true;
}

bool IsWebAddress(std::string_view address) {
    size_t schemeLength = StartsWithIgnoringCase(address, "http://")    ? 7
                          : StartsWithIgnoringCase(address, "https://") ? 8
                                                                        : 0;
    if (schemeLength == 0 || address.size() == schemeLength) return false;
    for (char c : address) {
        // As a signed char, a UTF-8 byte from 0x80 up would be negative and be taken for a control
        // character.
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) return false;
    }
    return true;
}

// Searches PATH before the fork, so the child can call execv with a finished path. A name with a
// '/' is taken as it is. An empty PATH entry means the current folder: "/bin::/opt" tries /bin,
// "." and /opt in turn.
std::string FindProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr && path[0] != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        size_t colon = folders.find(':');
        std::string folder(folders.substr(0, colon));
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) return std::string();
        folders.remove_prefix(colon + 1);
    }
}

OpenResult NotStarted(const std::string& why) {
    return {OpenStatus::NotStarted, "Could not start " + g_opener + ": " + why};
}

// Starts the opener with one argument, detached: a child forks the opener's process
// and ends at once, so nothing is left to reap and the opener runs on when the game
// ends. A pipe that closes on exec tells whether the program could be started.
OpenResult StartOpener(const std::string& argument) {
    std::string program = FindProgram(g_opener);
    if (program.empty()) return NotStarted("not found");
    std::vector<char*> argv = {const_cast<char*>(g_opener.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) return NotStarted(std::strerror(errno));

    pid_t child = fork();
    if (child == 0) {
        // The middle process ends here; the one that goes on is no longer the game's child, so the
        // game need not wait for it.
        if (fork() != 0) _exit(0);
        // A session of its own detaches the opener from the game's terminal.
        setsid();
        // Blocked signals stay blocked across exec, so the mask is cleared for the opener.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        WriteSignals::RestoreDefaults();
        // Marking instead of closing keeps status[1] usable for reporting a failed exec below.
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);  // no descriptor of the game reaches the opener
        execv(program.c_str(), argv.data());
        // Saved at once, since write may change errno.
        int error = errno;
        (void)!write(status[1], &error, sizeof error);
        _exit(127);
    }
    // The parent's copy of the write end must go, or the read below would never see the end of the
    // pipe when exec succeeds.
    close(status[1]);
    if (child < 0) {
        int error = errno;
        close(status[0]);
        return NotStarted(std::strerror(error));
    }
    int childStatus = 0;
    while (waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {}
    // A successful exec closes the write end and read returns 0; a failed one delivers the whole
    // errno value.
    int execError = 0;
    ssize_t got;
    do {
        got = read(status[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    close(status[0]);
    if (got == static_cast<ssize_t>(sizeof execError)) return NotStarted(std::strerror(execError));
    if (!WIFEXITED(childStatus) || WEXITSTATUS(childStatus) != 0) return NotStarted("fork failed");
    return {OpenStatus::Started, std::string()};
}

}  // namespace

OpenResult OpenWebAddress(const std::string& address) {
    if (!IsWebAddress(address)) {
        return {OpenStatus::Refused,
                "Refused to open '" + address + "': only http:// and https:// addresses are opened"};
    }
    return StartOpener(address);
}

OpenResult OpenFolder(const std::string& path) {
    struct stat info {};
    // The path must name a folder before realpath is asked; realpath allocates its result, which
    // is freed below.
    char* absolute = path.empty() || stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)
                         ? nullptr
                         : realpath(path.c_str(), nullptr);
    if (absolute == nullptr) return {OpenStatus::Refused, "Refused to open '" + path + "': not an existing folder"};
    std::string folder = absolute;  // absolute, so it can never be taken for an option
    std::free(absolute);
    return StartOpener(folder);
}

OpenResult InstallScreensaver(const std::string& path) {
    return {OpenStatus::NotStarted, "Screensavers cannot be installed on this system: '" + path + "' was not started"};
}

std::string WebShortcutAddress(std::string_view shortcutText) {
    bool inShortcutSection = false;
    while (!shortcutText.empty()) {
        size_t end = shortcutText.find('\n');
        std::string_view line = shortcutText.substr(0, end);
        shortcutText = end == std::string_view::npos ? std::string_view() : shortcutText.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // A byte order mark before the first line would otherwise hide its '['.
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.remove_prefix(3);
        if (!line.empty() && line.front() == '[') {
            // 18 is the length of the header, so a longer line that merely begins with it does not
            // count; any other header ends the section.
            inShortcutSection = StartsWithIgnoringCase(line, "[internetshortcut]") && line.size() == 18;
        } else if (inShortcutSection && StartsWithIgnoringCase(line, "url=")) {
            return std::string(line.substr(4));
        }
    }
    return std::string();
}

// An empty name brings back the default opener.
void SetOpenerProgram(std::string program) {
    g_opener = program.empty() ? std::string("xdg-open") : std::move(program);
}

}  // namespace Platform
