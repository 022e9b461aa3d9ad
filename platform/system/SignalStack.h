#pragma once

#include <cstddef>
#include <memory>

namespace Platform {

// An alternate signal stack for the calling thread, for as long as the object lives: a
// fault caused by running out of the thread's own stack can then still be handled (the
// crash guard's handler runs on it). Made and destroyed on the same thread; the stack
// the thread had before comes back at destruction.
//
// Every thread the program starts makes one first thing; for threads that a library
// starts and calls back on (SDL's audio thread), ForThisThread gives the thread one for
// the rest of its life at its first call.
class SignalStack {
public:
    SignalStack();
    ~SignalStack();
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

    // Gives the calling thread a stack of its own once; later calls do nothing.
    static void ForThisThread();

    static size_t Size();

private:
    std::unique_ptr<unsigned char[]> memory_;
    bool installed_ = false;
    bool hadPrevious_ = false;
    void* previous_ = nullptr;
    size_t previousSize_ = 0;
    int previousFlags_ = 0;
};

}  // namespace Platform
