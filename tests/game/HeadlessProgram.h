#pragma once

// The installed program, started as the README's run command starts it, on SDL's dummy drivers
// and with every per-user folder inside a home of the test's.
#include <filesystem>
#include <map>
#include <string>

#include <sys/types.h>

namespace HeadlessProgram {

namespace fs = std::filesystem;

// The per-user folder the program uses in `home` (the sample's distributor folder).
fs::path UserFolder(const fs::path& home);

// Starts the program; `added` are environment variables set on top of the run's, and standard
// error goes to `standardError` when it is a descriptor. The program's pid, 0 when it could not
// be started.
pid_t Start(const fs::path& home, const std::map<std::string, std::string>& added = {}, int standardError = -1);

// Whether the process has a handler for the signal: SDL takes SIGTERM as a request to quit once
// the program's window starts, and the crash guard takes SIGABRT once it is armed.
bool CatchesSignal(pid_t pid, int signal);
// Polls until the process catches the signal, at most `seconds`; whether it came to.
bool WaitUntilCatching(pid_t pid, int signal, int seconds = 120);

}  // namespace HeadlessProgram
