/*
 * Starts programs with posix_spawnp and learns their results through pipes: one function collects
 * a program's whole output, and the class reads from Xvfb the number of the display it chose. In
 * both, the parent closes its copy of the write end after the spawn, so the read loop ends even
 * when nothing was started.
 */
#include "tests/support/XServer.h"

#include "tests/support/ChildEnvironment.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

extern char** environ;

namespace TestSupport {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::optional<std::string> RunOnDisplay(const std::string& display, std::vector<std::string> args) {
    int output[2];
    if (pipe(output) != 0) return std::nullopt;
    std::vector<char*> argv = SpawnPointers(args);
    std::vector<std::string> environment = EnvironmentWith({{"DISPLAY", display}});
    std::vector<char*> envp = SpawnPointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    std::string text;
    char buffer[256];
    // Reading to the end comes before waitpid: a program that writes more than the pipe holds
    // would block, and waiting for it first would never return.
    for (ssize_t got; (got = read(output[0], buffer, sizeof(buffer))) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(output[0]);
    if (!started) return std::nullopt;
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal fails WIFEXITED and gives nullopt, just like a nonzero exit
    // code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

XServer::XServer(const std::string& screen) {
    int ready[2];
    if (pipe(ready) != 0) return;
    // Without -noreset the server resets each time its last client leaves, and a client that
    // connects meanwhile (the next program a test starts at once) is turned away. A desktop's
    // server keeps running as long as the session does.
    std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten",
                                  "tcp",  "-noreset"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    std::string number;
    // Xvfb sends the number and a newline once it is ready, so this loop also waits for the
    // startup. "99\n" gives ":99"; end of file without a digit leaves the display empty.
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() {
    // A pid of 0 means nothing was started, and kill with 0 would signal the test's own process
    // group.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

}  // namespace TestSupport
