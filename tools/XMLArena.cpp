#include "tools/XMLArena.h"

#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define XML_ARENA_POISON(block) ASAN_POISON_MEMORY_REGION(block, kBlockSize)
#define XML_ARENA_UNPOISON(block) ASAN_UNPOISON_MEMORY_REGION(block, kBlockSize)
#else
#define XML_ARENA_POISON(block) static_cast<void>(block)
#define XML_ARENA_UNPOISON(block) static_cast<void>(block)
#endif

namespace GameTools {

namespace {

constexpr std::size_t kBlockSize = 256 * 1024;
constexpr std::size_t kAlignment = alignof(std::max_align_t);
// What the pool keeps between files; a larger tree's extra blocks go back to the system.
constexpr std::size_t kPooledBlocks = 64;

std::size_t AlignUp(std::size_t bytes) { return (bytes + kAlignment - 1) & ~(kAlignment - 1); }

class BlockPool {
public:
    ~BlockPool() {
        for (unsigned char* block : free_) Free(block);
    }

    // Pooled blocks are poisoned under the address sanitizer, so a node used after its
    // tree was deleted is caught even though its memory was not handed back.

    unsigned char* Take() {
        {
            const std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                unsigned char* block = free_.back();
                free_.pop_back();
                XML_ARENA_UNPOISON(block);
                return block;
            }
        }
        auto* block = static_cast<unsigned char*>(std::malloc(kBlockSize));
        if (block == nullptr) throw std::bad_alloc();
        return block;
    }

    void Give(const std::vector<unsigned char*>& blocks) {
        std::size_t kept = 0;
        {
            const std::lock_guard lock(mutex_);
            for (; kept < blocks.size() && free_.size() < kPooledBlocks; ++kept) {
                XML_ARENA_POISON(blocks[kept]);
                free_.push_back(blocks[kept]);
            }
        }
        for (; kept < blocks.size(); ++kept) std::free(blocks[kept]);
    }

private:
    static void Free(unsigned char* block) {
        XML_ARENA_UNPOISON(block);
        std::free(block);
    }


    std::mutex mutex_;
    std::vector<unsigned char*> free_;
};

BlockPool& Pool() {
    static BlockPool pool;
    return pool;
}

}  // namespace

XMLArena* XMLArena::Create() { return new XMLArena(); }

XMLArena::~XMLArena() {
    Pool().Give(blocks_);
    for (void* memory : large_) std::free(memory);
}

void XMLArena::Release(std::size_t count) {
    if (references_.fetch_sub(count, std::memory_order_acq_rel) == count) delete this;
}

void* XMLArena::Allocate(std::size_t bytes) {
    bytes = AlignUp(bytes);
    if (bytes > kBlockSize / 4) return AllocateLarge(bytes);
    if (static_cast<std::size_t>(end_ - next_) < bytes) StartBlock();
    void* memory = next_;
    next_ += bytes;
    return memory;
}

void* XMLArena::AllocateLarge(std::size_t bytes) {
    large_.reserve(large_.size() + 1);
    void* memory = std::malloc(bytes);
    if (memory == nullptr) throw std::bad_alloc();
    large_.push_back(memory);
    return memory;
}

void XMLArena::StartBlock() {
    blocks_.reserve(blocks_.size() + 1);
    unsigned char* block = Pool().Take();
    blocks_.push_back(block);
    next_ = block;
    end_ = block + kBlockSize;
}

}  // namespace GameTools
