#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace GameTools {

// Memory for the nodes of one parsed XML file and their arrays, taken in large blocks
// from a pool the process keeps: loading the next file reuses blocks that are already
// mapped instead of handing memory back to the system and faulting it in again.
//
// Nothing is freed one by one; the blocks go back to the pool when the last reference
// goes. The parser holds one reference while it builds, and each node made in the arena
// holds one, so a subtree detached from its tree keeps the arena alive.
//
// The nodes of one arena are meant for one thread at a time, like the tree they form.
class XMLArena {
public:
    // A new arena with one reference, held by the caller.
    static XMLArena* Create();

    XMLArena(const XMLArena&) = delete;
    XMLArena& operator=(const XMLArena&) = delete;

    // `bytes` aligned for any type of a node. Inline: every node, array and copied
    // text of a file comes through here.
    void* Allocate(std::size_t bytes) {
        bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
        if (bytes > kLargestShared) return AllocateLarge(bytes);
        if (static_cast<std::size_t>(end_ - next_) < bytes) StartBlock();
        void* memory = next_;
        next_ += bytes;
        return memory;
    }
    // Room for the file's text, which pugixml parses in place and the nodes point into;
    // one per arena. Its memory is reused by later files, like the blocks.
    char* AllocateFileText(std::size_t bytes);

    // The root of the file's tree and the number of nodes in it, once built.
    void SetTree(const void* root, std::size_t nodes) {
        root_ = root;
        nodes_ = nodes;
    }
    const void* Root() const { return root_; }
    std::size_t Nodes() const { return nodes_; }
    // Set once a node of the arena is moved, taken out or given texts of its own; until
    // then the tree is exactly as parsed, holds nothing outside the arena, and deleting
    // its root can give back every node's reference without visiting them.
    void MarkChanged() { changed_ = true; }
    bool Changed() const { return changed_; }

    void Retain(std::size_t count = 1) { references_.fetch_add(count, std::memory_order_relaxed); }
    // Gives the blocks back to the pool with the last reference; the arena is gone then.
    void Release(std::size_t count = 1);

private:
    static constexpr std::size_t kAlignment = alignof(std::max_align_t);
    // Larger requests get memory of their own rather than a block's quarter or more.
    static constexpr std::size_t kLargestShared = 64 * 1024;

    XMLArena() = default;
    ~XMLArena();

    void* AllocateLarge(std::size_t bytes);
    void StartBlock();

    std::atomic<std::size_t> references_{1};
    std::vector<unsigned char*> blocks_;
    std::vector<void*> large_;  // requests too big to share a block, freed on release
    const void* root_ = nullptr;
    std::size_t nodes_ = 0;
    bool changed_ = false;
    char* fileText_ = nullptr;
    std::size_t fileTextCapacity_ = 0;
    unsigned char* next_ = nullptr;
    unsigned char* end_ = nullptr;
};

// Hands arena memory to standard containers; without an arena it is the usual heap.
// Arena memory is never given back one array at a time.
template <typename T>
struct XMLArenaAllocator {
    using value_type = T;

    XMLArenaAllocator() = default;
    explicit XMLArenaAllocator(XMLArena* arena) : arena(arena) {}
    template <typename U>
    // NOLINTNEXTLINE(google-explicit-constructor): containers rebind it implicitly, as std::allocator.
    XMLArenaAllocator(const XMLArenaAllocator<U>& other) : arena(other.arena) {}

    T* allocate(std::size_t count) {
        // NOLINTNEXTLINE(bugprone-sizeof-expression): the elements may be pointers; they are what is allocated.
        if (arena != nullptr) return static_cast<T*>(arena->Allocate(count * sizeof(T)));
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* items, std::size_t count) {
        if (arena == nullptr) std::allocator<T>().deallocate(items, count);
    }

    template <typename U>
    bool operator==(const XMLArenaAllocator<U>& other) const {
        return arena == other.arena;
    }

    XMLArena* arena = nullptr;
};

}  // namespace GameTools
