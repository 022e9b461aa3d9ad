#pragma once

#include <atomic>

#include <sys/types.h>

namespace TestSupport {

// The calling thread's id, for a watcher on another thread.
pid_t CurrentThreadId();

// Waits until the thread is seen asleep (blocked in the system, using no processor), or
// until `stop` is set, or for a long while at most. True when it was seen asleep. Lets a
// test check that a call blocks and then wake it, without guessing at times.
bool WaitUntilThreadSleeps(pid_t thread, const std::atomic<bool>& stop);

}  // namespace TestSupport
