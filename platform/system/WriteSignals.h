#pragma once

#include <spawn.h>

namespace Platform {

// The signals the system sends a process whose write cannot be done: SIGPIPE (a pipe or a
// socket whose reader has gone: a launcher or a `| tee` that ended) and SIGXFSZ (a file past
// the size limit). By default they end the process at once, with nothing saved; ignored, the
// write fails with its error (EPIPE, EFBIG) as any failed write does, and the program goes
// on. The programs it starts get them back at their default, as every program expects.
class WriteSignals {
public:
    // From now on both are ignored; a handler already in place stays.
    static void Ignore();
    // In a forked child about to run another program: both at their default again.
    // Async-signal-safe.
    static void RestoreDefaults();
    // The same for a program that posix_spawn starts with these attributes.
    static void SetDefaultsIn(posix_spawnattr_t& attributes);
};

}  // namespace Platform
