#include "platform/system/WriteSignals.h"

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Platform::WriteSignals;

void Handle(int) {}

// The signals `cat` ignores, as its /proc status says, when this process starts it with
// posix_spawn or with fork and exec.
unsigned long long IgnoredByAChild(bool spawned) {
    int output[2];
    if (pipe(output) != 0) return ~0ull;
    char cat[] = "cat", status[] = "/proc/self/status";
    char* argv[] = {cat, status, nullptr};
    pid_t pid = 0;
    if (spawned) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        WriteSignals::SetDefaultsIn(attributes);
        if (posix_spawnp(&pid, cat, &actions, &attributes, argv, environ) != 0) pid = 0;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    } else {
        pid = fork();
        if (pid == 0) {
            WriteSignals::RestoreDefaults();
            dup2(output[1], STDOUT_FILENO);
            execvp(cat, argv);
            _exit(127);
        }
    }
    close(output[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(got));
    close(output[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    const size_t at = text.find("SigIgn:");
    return at == std::string::npos ? ~0ull : std::strtoull(text.c_str() + at + 7, nullptr, 16);
}

bool Ignores(unsigned long long mask, int signal) { return ((mask >> (signal - 1)) & 1) != 0; }

// Ignored, a write to a pipe whose reader has gone fails with EPIPE and the process goes on; a
// handler in place stays; a program started by either way gets the defaults back. Each child
// ends with 0 when what it saw was right.
TEST(WriteSignalsTest, AFailedWriteIsAnErrorHereAndProgramsStartedGetTheDefaultsBack) {
    const pid_t child = TestSupport::StartChild([] {
        std::signal(SIGXFSZ, Handle);
        WriteSignals::Ignore();
        int ends[2];
        if (pipe(ends) != 0) _exit(2);
        close(ends[0]);
        if (write(ends[1], "x", 1) != -1 || errno != EPIPE) _exit(3);
        struct sigaction xfsz {};
        sigaction(SIGXFSZ, nullptr, &xfsz);
        if (xfsz.sa_handler != Handle) _exit(4);
        for (bool spawned : {true, false}) {
            const unsigned long long ignored = IgnoredByAChild(spawned);
            if (ignored == ~0ull) _exit(5);
            if (Ignores(ignored, SIGPIPE) || Ignores(ignored, SIGXFSZ)) _exit(6);
        }
    });
    ASSERT_GT(child, 0);
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(child, 60);
    EXPECT_TRUE(end.exited && end.code == 0) << end.Describe();
}

}  // namespace
