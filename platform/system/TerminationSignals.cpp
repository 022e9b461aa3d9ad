#include "platform/system/TerminationSignals.h"

#include <atomic>
#include <csignal>

namespace Platform {
namespace {

// A hang-up asks a process to end as a termination request does: a closed terminal, the end
// of a desktop session (which sends SIGTERM and SIGHUP at once).
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

static_assert(std::atomic<bool>::is_always_lock_free, "the handler may only use lock-free atomics");

std::atomic<bool> g_arrived{false};
std::atomic<bool> g_held{false};
std::atomic<bool> g_hangUpWaiting{false};
// Main thread only: how many TakeHangUps are not released yet, and the handling before the first.
int g_hangUpTakers = 0;
struct sigaction g_beforeHangUps {};
// Main thread only: how many Install are not uninstalled yet.
int g_installs = 0;
// Written before the noting handler is installed and read only by it.
struct sigaction g_previous[kSignalCount] {};
bool g_installed[kSignalCount] = {};

int SlotOf(int signal) {
    for (int i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] == signal) return i;
    }
    return -1;
}

bool IsIgnored(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

bool IsHandler(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) != 0 || (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

// Put back, the system's default ends the process once this handler returns (the signal
// is blocked while it runs).
void RunDefault(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

void OnSignal(int signal, siginfo_t* info, void* context) {
    g_arrived.store(true);
    const int slot = SlotOf(signal);
    if (slot < 0) return;
    const struct sigaction& previous = g_previous[slot];
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
        previous.sa_sigaction(signal, info, context);
    } else if (IsHandler(previous)) {
        previous.sa_handler(signal);
    } else {
        RunDefault(signal);
    }
}

void OnHeldSignal(int) { g_arrived.store(true); }

void OnHangUp(int) { g_hangUpWaiting.store(true); }

bool HandlesWith(int signal, void (*handler)(int)) {
    struct sigaction present {};
    sigaction(signal, nullptr, &present);
    return (present.sa_flags & SA_SIGINFO) == 0 && present.sa_handler == handler;
}

bool IsHeld(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == OnHeldSignal;
}

// Puts the held handler in place of whatever else handles the signals; an ignored one stays
// ignored.
void Hold() {
    for (int signal : kSignals) {
        struct sigaction present {};
        sigaction(signal, nullptr, &present);
        if (IsIgnored(present) || IsHeld(present)) continue;
        struct sigaction noting {};
        noting.sa_handler = OnHeldSignal;
        noting.sa_flags = SA_RESTART;
        sigemptyset(&noting.sa_mask);
        sigaction(signal, &noting, nullptr);
    }
}

bool IsNoting(int signal) {
    struct sigaction present {};
    sigaction(signal, nullptr, &present);
    return (present.sa_flags & SA_SIGINFO) != 0 && present.sa_sigaction == OnSignal;
}

}  // namespace

// Once held, a handler that ran as the hold began may have put itself back (SDL's does):
// the hold is made again, before anything can put the default in its place.
void TerminationSignals::Install() {
    if (g_held.load()) {
        Hold();
        return;
    }
    if (g_installs++ == 0) g_arrived.store(false);
    for (int i = 0; i < kSignalCount; ++i) {
        if (g_installed[i] && IsNoting(kSignals[i])) continue;
        struct sigaction present {};
        sigaction(kSignals[i], nullptr, &present);
        g_installed[i] = false;
        if (IsIgnored(present)) continue;
        g_previous[i] = present;
        struct sigaction noting {};
        noting.sa_sigaction = OnSignal;
        noting.sa_flags = SA_SIGINFO | (present.sa_flags & SA_RESTART);
        noting.sa_mask = present.sa_mask;
        sigaction(kSignals[i], &noting, nullptr);
        g_installed[i] = true;
    }
}

void TerminationSignals::Uninstall() {
    if (g_held.load()) {
        Hold();
        return;
    }
    if (g_installs == 0 || --g_installs > 0) return;
    for (int i = 0; i < kSignalCount; ++i) {
        if (g_installed[i] && IsNoting(kSignals[i])) sigaction(kSignals[i], &g_previous[i], nullptr);
        g_installed[i] = false;
    }
}

void TerminationSignals::HoldUntilExit() {
    g_held.store(true);
    Hold();
}

bool TerminationSignals::HaveArrived() { return g_arrived.load(); }

void TerminationSignals::TakeHangUps() {
    if (g_hangUpTakers++ > 0) return;
    if (g_held.load()) {
        Hold();
        return;
    }
    sigaction(SIGHUP, nullptr, &g_beforeHangUps);
    if (IsIgnored(g_beforeHangUps)) return;
    struct sigaction taking {};
    taking.sa_handler = OnHangUp;
    taking.sa_flags = SA_RESTART;
    sigemptyset(&taking.sa_mask);
    sigaction(SIGHUP, &taking, nullptr);
}

void TerminationSignals::ReleaseHangUps() {
    if (g_hangUpTakers == 0 || --g_hangUpTakers > 0) return;
    if (g_held.load()) {
        Hold();
        return;
    }
    if (HandlesWith(SIGHUP, OnHangUp)) sigaction(SIGHUP, &g_beforeHangUps, nullptr);
    g_hangUpWaiting.store(false);
}

bool TerminationSignals::IsHangUpWaiting() { return g_hangUpWaiting.load(); }

bool TerminationSignals::TakeHangUp() { return g_hangUpWaiting.exchange(false); }

}  // namespace Platform
