#include "platform/system/CrashGuard.h"

#include "platform/system/CrashLine.h"
#include "platform/system/SignalStack.h"

#include <sys/syscall.h>
#include <unistd.h>
#include <atomic>
#include <csignal>

namespace Platform {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

}  // namespace

struct CrashGuard::State {
    explicit State(const CrashReportSettings& settings) : report(settings), line(settings) {}

    CrashReport report;
    CrashLine line;
    struct sigaction previous[kSignalCount] {};
    // The thread writing the report, 0 while there is none.
    std::atomic<pid_t> handlingThread{0};
};

namespace {

static_assert(std::atomic<pid_t>::is_always_lock_free, "the handler may only use lock-free atomics");

std::atomic<CrashGuard::State*> g_active{nullptr};

// Puts the system's handling back and lets the signal take the process down.
[[noreturn]] void EndBySignal(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    syscall(SYS_exit_group, 128 + signal);
    for (;;) pause();
}

// The end of a crashed process: straight to the kernel, past every exit handler,
// interceptor and library lock.
[[noreturn]] void EndProcess() {
    syscall(SYS_exit_group, kCrashExitCode);
    for (;;) pause();
}

void OnSignal(int signal, siginfo_t* info, void* context) {
    CrashGuard::State* state = g_active.load();
    if (state == nullptr) EndBySignal(signal);
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    pid_t none = 0;
    if (!state->handlingThread.compare_exchange_strong(none, self)) {
        if (none == self) EndBySignal(signal);  // the report itself faulted
        for (;;) pause();                       // another thread writes the report and ends the process
    }
    const bool reportWritten = state->report.Write(signal, info, context);
    state->line.Write(signal, reportWritten);
    EndProcess();
}

void Arm(CrashGuard::State& state) {
    struct sigaction action {};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &state.previous[i]);
}

void Disarm(CrashGuard::State& state) {
    for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &state.previous[i], nullptr);
    g_active.store(nullptr);
}

}  // namespace

CrashGuard::CrashGuard(const CrashReportSettings& settings) : state_(std::make_unique<State>(settings)) {}

CrashGuard::~CrashGuard() = default;

void CrashGuard::Run(const std::function<void()>& body) {
    State* expected = nullptr;
    if (!g_active.compare_exchange_strong(expected, state_.get())) {
        body();  // another guard already watches this run
        return;
    }
    SignalStack stack;
    Arm(*state_);
    struct DisarmAtEnd {
        State& state;
        ~DisarmAtEnd() { Disarm(state); }
    } disarmAtEnd{*state_};
    body();
}

}  // namespace Platform
