/*
 * Switches two write-failure signals between ignored and default, for this process, a forked child
 * or a program about to be spawned. All three operations work from one list, so whatever is
 * ignored here is also reset for children.
 */
#include "platform/system/WriteSignals.h"

#include <csignal>

namespace Platform {
namespace {

constexpr int kSignals[] = {SIGPIPE, SIGXFSZ};

bool IsDefault(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

}  // namespace

void WriteSignals::Ignore() {
    for (int signal : kSignals) {
        struct sigaction present {};
        sigaction(signal, nullptr, &present);
        if (!IsDefault(present)) continue;
        struct sigaction ignored {};
        ignored.sa_handler = SIG_IGN;
        sigemptyset(&ignored.sa_mask);
        sigaction(signal, &ignored, nullptr);
    }
}

// An ignored signal stays ignored across exec, so without this reset the new program would inherit
// it.
void WriteSignals::RestoreDefaults() {
    for (int signal : kSignals) {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
    }
}

void WriteSignals::SetDefaultsIn(posix_spawnattr_t& attributes) {
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : kSignals) sigaddset(&defaults, signal);
    short flags = 0;
    posix_spawnattr_getflags(&attributes, &flags);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The default set counts only with this flag; the flags read above are kept, so earlier
    // settings of the caller survive.
    posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF));
}

}  // namespace Platform
