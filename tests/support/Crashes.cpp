/*
 * Produces two real crashes on demand, a null write and a heap abort, for tests that need a
 * process to die.
 */
#include "tests/support/Crashes.h"

#include <cstddef>
#include <thread>

#include <unistd.h>

extern "C" void* __libc_malloc(size_t size);
extern "C" void __libc_free(void* block);

namespace TestSupport {

__attribute__((noinline, no_sanitize("address", "undefined"))) void WriteThroughNull() {
    // The pointer itself is volatile, so its value is loaded at run time and not folded into a
    // known null.
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

void DoubleFreeUnderTheAllocatorLock() {
    int wake[2];
    if (pipe(wake) != 0) return;
    std::thread second([&] {
        char byte;
        (void)!read(wake[0], &byte, 1);
    });
    void* block = __libc_malloc(4000);
    void* after = __libc_malloc(4000);
    __libc_free(block);
    __libc_free(block);
    // Not reached: the allocator aborts.
    (void)!write(wake[1], "x", 1);
    second.join();
    __libc_free(after);
}

}  // namespace TestSupport
