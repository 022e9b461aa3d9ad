/*
 * Launches the installed game as a process of its own, with its data, config and runtime folders
 * under the caller's home, and reads from /proc whether that process has a handler for a signal. A
 * test that wants to signal the game calls Start first and then WaitUntilCatching with the pid,
 * because SIGTERM without a handler ends a process at once.
 */
#include "tests/game/HeadlessProgram.h"

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include <spawn.h>
#include <unistd.h>

#include "tests/support/ChildEnvironment.h"

namespace HeadlessProgram {

fs::path UserFolder(const fs::path& home) { return home / "data" / "Brantwell Games" / "Quillmoor 5 CE" / "sample"; }

pid_t Start(const fs::path& home, const std::map<std::string, std::string>& added, int standardError) {
    fs::create_directories(home / "run");
    std::map<std::string, std::string> variables = {
        {"XDG_DATA_HOME", (home / "data").string()},
        {"XDG_CONFIG_HOME", (home / "config").string()},
        {"XDG_CONFIG_DIRS", (home / "etc").string()},
        {"XDG_RUNTIME_DIR", (home / "run").string()},
        {"SDL_VIDEODRIVER", "dummy"},
        {"SDL_AUDIODRIVER", "dummy"},
    };
    // Applied last, so a caller's value replaces a default of the same name.
    for (const auto& [name, value] : added) variables[name] = value;
    std::vector<std::string> environment = TestSupport::EnvironmentWith(variables);
    const std::vector<char*> envp = TestSupport::SpawnPointers(environment);
    const std::string program = CORVANE_BINARY_DIR "/install/quillmoor";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (standardError >= 0) posix_spawn_file_actions_adddup2(&actions, standardError, STDERR_FILENO);
    pid_t pid = 0;
    // posix_spawn returns an error number rather than -1, so only 0 means that pid was filled in.
    const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? pid : 0;
}

bool CatchesSignal(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The mask is hexadecimal with signal n at bit n - 1: SIGTERM is 15, so a mask of 4000
        // shifted right by 14 gives 1.
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    // Also reached when the status file cannot be opened, so WaitUntilCatching polls a vanished
    // process until its limit.
    return false;
}

bool WaitUntilCatching(pid_t pid, int signal, int seconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!CatchesSignal(pid, signal)) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace HeadlessProgram
