#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Platform {

// An allocator for the device's large buffers (back buffer, depth buffer, texels). Blocks of
// 2 MiB or more start on a 2 MiB boundary and ask the kernel for large pages where it gives
// them on request: the span loops walk rows far apart (a particle crosses 32 of them), and
// with 4 KiB pages each new row can cost an address-translation miss that large pages do
// without. Smaller blocks come from operator new.
template <class T>
class LargePageAllocator {
public:
    using value_type = T;
    static constexpr size_t kLargePage = size_t{2} << 20;

    LargePageAllocator() noexcept = default;
    template <class U>
    // NOLINTNEXTLINE(google-explicit-constructor): containers rebind it implicitly, as std::allocator.
    LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        const size_t bytes = count * sizeof(T);
        if (bytes < kLargePage) return static_cast<T*>(::operator new(bytes));
        void* block = std::aligned_alloc(kLargePage, (bytes + kLargePage - 1) / kLargePage * kLargePage);
        if (!block) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Only the large pages the block fills: a partly used one would take 2 MiB of memory for
        // its few bytes. A hint only: without large pages the block works the same.
        madvise(block, bytes / kLargePage * kLargePage, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(block);
    }

    void deallocate(T* block, size_t count) noexcept {
        if (count * sizeof(T) < kLargePage) {
            ::operator delete(block);
        } else {
            std::free(block);
        }
    }

    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept {
        return true;
    }
    template <class U>
    bool operator!=(const LargePageAllocator<U>&) const noexcept {
        return false;
    }
};

}  // namespace Platform
