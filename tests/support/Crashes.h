#pragma once

namespace TestSupport {

// Real faults for the crash guard's tests, kept out of the sanitizers' checks.

// Writes through a null pointer the compiler cannot see through.
void WriteThroughNull();

// A double free that the system's allocator finds while it holds its arena lock (a block
// too large for its per-thread caches, kept away from the top of the heap), with a second
// thread running so that the allocator locks at all; it aborts. Whatever ran after it and
// allocated would wait for that lock for ever. The allocator is glibc's own, as a program
// built without sanitizers uses it.
void DoubleFreeUnderTheAllocatorLock();

}  // namespace TestSupport
