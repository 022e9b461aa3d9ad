/*
 * Registers a heap block as the calling thread's alternate signal stack and remembers the one it
 * replaces, which the destructor puts back.
 */
#include "platform/system/SignalStack.h"

#include <algorithm>
#include <csignal>

namespace Platform {

size_t SignalStack::Size() { return std::max<size_t>(128 * 1024, static_cast<size_t>(SIGSTKSZ) * 4); }

SignalStack::SignalStack() : memory_(new unsigned char[Size()]) {
    stack_t stack{};
    stack.ss_sp = memory_.get();
    stack.ss_size = Size();
    stack_t previous{};
    installed_ = sigaltstack(&stack, &previous) == 0;
    hadPrevious_ = installed_ && (previous.ss_flags & SS_DISABLE) == 0;
    previous_ = previous.ss_sp;
    previousSize_ = previous.ss_size;
    previousFlags_ = previous.ss_flags;
}

SignalStack::~SignalStack() {
    if (!installed_) return;
    stack_t restore{};
    if (hadPrevious_) {
        restore.ss_sp = previous_;
        restore.ss_size = previousSize_;
        // SS_ONSTACK reports that a stack is in use and is not a setting to hand back.
        restore.ss_flags = previousFlags_ & ~SS_ONSTACK;
    } else {
        restore.ss_flags = SS_DISABLE;
    }
    // Members are destroyed after this body, so memory_ is still allocated during the switch.
    sigaltstack(&restore, nullptr);
}

void SignalStack::ForThisThread() { thread_local SignalStack stack; }

}  // namespace Platform
