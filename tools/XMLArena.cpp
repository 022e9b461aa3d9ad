/*
 * Supplies parsed XML trees with memory and takes it back in one go. An arena hands out its
 * current block piece by piece and fetches another when the rest is too short; oversized requests
 * go straight to malloc. Two process-wide pools, each behind its own mutex, recycle blocks and
 * file text between arenas. Everything returns when the reference count reaches zero, so the
 * holders' counts must add up exactly.
 */
#include "tools/XMLArena.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define XML_ARENA_POISON_BYTES(memory, bytes) ASAN_POISON_MEMORY_REGION(memory, bytes)
#define XML_ARENA_UNPOISON_BYTES(memory, bytes) ASAN_UNPOISON_MEMORY_REGION(memory, bytes)
#else
#define XML_ARENA_POISON_BYTES(memory, bytes) static_cast<void>(memory)
#define XML_ARENA_UNPOISON_BYTES(memory, bytes) static_cast<void>(memory)
#endif
// kBlockSize is declared further down; the name is looked up only where the macro is used.
#define XML_ARENA_POISON(block) XML_ARENA_POISON_BYTES(block, kBlockSize)
#define XML_ARENA_UNPOISON(block) XML_ARENA_UNPOISON_BYTES(block, kBlockSize)

namespace GameTools {

namespace {

// One size for all blocks lets any pooled block serve any request; the 64 kept at most amount to
// 16 MiB.
constexpr std::size_t kBlockSize = 256 * 1024;
// What the pool keeps between files; a larger tree's extra blocks go back to the system.
constexpr std::size_t kPooledBlocks = 64;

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

    // Fills the pool to its limit and frees the rest outside the lock: with 50 blocks pooled and
    // 20 given, 14 are kept and 6 freed.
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

// The buffers files were parsed in: reading the next file into one that is already
// mapped spares the system handing the pages back and faulting them in again. One
// unusually large buffer is let go.
class FileTextPool {
public:
    ~FileTextPool() {
        for (const Buffer& buffer : free_) {
            XML_ARENA_UNPOISON_BYTES(buffer.data, buffer.capacity);
            std::free(buffer.data);
        }
    }

    char* Take(std::size_t bytes, std::size_t& capacity) {
        {
            const std::lock_guard lock(mutex_);
            for (std::size_t i = 0; i < free_.size(); ++i) {
                // First fit: the buffer may be larger than asked, so capacity reports its real
                // size, which Give needs later.
                if (free_[i].capacity < bytes) continue;
                const Buffer buffer = free_[i];
                free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(i));
                XML_ARENA_UNPOISON_BYTES(buffer.data, buffer.capacity);
                capacity = buffer.capacity;
                return buffer.data;
            }
        }
        auto* data = static_cast<char*>(std::malloc(bytes));
        if (data == nullptr) throw std::bad_alloc();
        capacity = bytes;
        return data;
    }

    // A full pool keeps the larger buffers, which serve every file.
    void Give(char* data, std::size_t capacity) {
        if (capacity > kKeptFileText) {
            std::free(data);
            return;
        }
        Buffer dropped{data, capacity};
        {
            const std::lock_guard lock(mutex_);
            XML_ARENA_POISON_BYTES(data, capacity);
            free_.push_back(dropped);
            if (free_.size() <= kKeptFileTexts) return;
            // The newcomer takes part in the comparison: with 1, 2, 3 and 4 MiB pooled, a new 2
            // MiB buffer pushes out the 1 MiB one, while a new 512 KiB buffer is itself dropped.
            auto smallest = std::min_element(free_.begin(), free_.end(),
                                             [](const Buffer& a, const Buffer& b) { return a.capacity < b.capacity; });
            dropped = *smallest;
            free_.erase(smallest);
        }
        XML_ARENA_UNPOISON_BYTES(dropped.data, dropped.capacity);
        std::free(dropped.data);
    }

private:
    static constexpr std::size_t kKeptFileText = 4 * 1024 * 1024;
    static constexpr std::size_t kKeptFileTexts = 4;

    struct Buffer {
        char* data;
        std::size_t capacity;
    };

    std::mutex mutex_;
    std::vector<Buffer> free_;
};

FileTextPool& TextPool() {
    static FileTextPool pool;
    return pool;
}

BlockPool& Pool() {
    static BlockPool pool;
    return pool;
}

}  // namespace

XMLArena* XMLArena::Create() { return new XMLArena(); }

XMLArena::~XMLArena() {
    Pool().Give(blocks_);
    if (fileText_ != nullptr) TextPool().Give(fileText_, fileTextCapacity_);
    for (void* memory : large_) std::free(memory);
}

// fetch_sub returns the count before the subtraction, so equality means these were the last
// references: 5 held, 5 released. acq_rel lets the deleting thread see what other holders wrote
// before their release.
void XMLArena::Release(std::size_t count) {
    if (references_.fetch_sub(count, std::memory_order_acq_rel) == count) delete this;
}

// A second call ends the life of the first text. exchange clears the pointer before Take, which
// may throw; otherwise the destructor would give the same buffer twice.
char* XMLArena::AllocateFileText(std::size_t bytes) {
    if (fileText_ != nullptr) TextPool().Give(std::exchange(fileText_, nullptr), fileTextCapacity_);
    fileText_ = TextPool().Take(bytes, fileTextCapacity_);
    return fileText_;
}

void* XMLArena::AllocateLarge(std::size_t bytes) {
    // Reserving first keeps push_back from throwing once the memory exists, which would leak it.
    large_.reserve(large_.size() + 1);
    void* memory = std::malloc(bytes);
    if (memory == nullptr) throw std::bad_alloc();
    large_.push_back(memory);
    return memory;
}

// Allocate does not check the room again after this call, hence the assertion. What was left of
// the previous block stays unused.
void XMLArena::StartBlock() {
    static_assert(kLargestShared <= kBlockSize);
    blocks_.reserve(blocks_.size() + 1);
    unsigned char* block = Pool().Take();
    blocks_.push_back(block);
    next_ = block;
    end_ = block + kBlockSize;
}

}  // namespace GameTools
