#include "platform/system/CrashGuard.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <unistd.h>

namespace Platform {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

size_t AlternateStackSize() { return std::max<size_t>(128 * 1024, static_cast<size_t>(SIGSTKSZ) * 4); }

}  // namespace

struct CrashGuard::State {
    explicit State(const CrashReportSettings& settings) : report(settings), alternateStack(AlternateStackSize()) {}

    CrashReport report;
    std::vector<uint8_t> alternateStack;
    sigjmp_buf jump{};
    pid_t thread = 0;
    struct sigaction previous[kSignalCount]{};
    stack_t previousStack{};
    volatile sig_atomic_t handling = 0;
    volatile sig_atomic_t lastSignal = 0;
};

namespace {

std::atomic<CrashGuard::State*> g_active{nullptr};

// Puts the system's handling back and lets the signal take the process down.
[[noreturn]] void EndAtOnce(int signal) {
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void OnSignal(int signal, siginfo_t* info, void* context) {
    CrashGuard::State* state = g_active.load();
    if (state == nullptr || state->handling) EndAtOnce(signal);
    state->handling = 1;
    state->lastSignal = signal;
    state->report.Write(signal, info, context);
    if (gettid() == state->thread) siglongjmp(state->jump, 1);
    _exit(kCrashExitCode);  // no way back into another thread's run
}

void Arm(CrashGuard::State& state) {
    stack_t stack{};
    stack.ss_sp = state.alternateStack.data();
    stack.ss_size = state.alternateStack.size();
    sigaltstack(&stack, &state.previousStack);

    struct sigaction action{};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &state.previous[i]);
}

void Disarm(CrashGuard::State& state) {
    for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &state.previous[i], nullptr);
    stack_t previous = state.previousStack;
    previous.ss_flags &= SS_DISABLE;
    sigaltstack(&previous, nullptr);
    state.handling = 0;
    g_active.store(nullptr);
}

}  // namespace

CrashGuard::CrashGuard(CrashReportSettings settings) : state_(std::make_unique<State>(settings)) {}

CrashGuard::~CrashGuard() = default;

CrashGuard::Outcome CrashGuard::Run(const std::function<void()>& body) {
    State* expected = nullptr;
    if (!g_active.compare_exchange_strong(expected, state_.get())) {
        body();  // another guard already watches this run
        return Outcome::Finished;
    }
    state_->thread = gettid();
    state_->lastSignal = 0;
    Arm(*state_);
    struct DisarmAtEnd {
        State& state;
        ~DisarmAtEnd() { Disarm(state); }
    } disarmAtEnd{*state_};
    if (sigsetjmp(state_->jump, 1) != 0) return Outcome::Crashed;
    body();
    return Outcome::Finished;
}

int CrashGuard::LastSignal() const { return state_->lastSignal; }

std::string CrashGuard::LastReportText() const { return state_->report.LastText(); }

}  // namespace Platform
