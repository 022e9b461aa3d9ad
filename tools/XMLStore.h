#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
}

namespace GameTools {

// The memory of one XML tree: the parsed document whose texts the nodes point at, and
// an arena for the nodes, their attribute and child arrays and any text copied in
// later. Nothing is freed one by one; the whole store goes when the last node using it
// does, so a node detached from its tree stays valid on its own.
//
// Users are counted without atomics: a tree, and the nodes taken out of it, are used by
// one thread at a time (their lookups sort lazily, so they are never shared anyway).
class XMLStore {
public:
    // A user of a store for the length of a scope.
    class Use {
    public:
        explicit Use(XMLStore* store) : store_(store) { store_->AddUser(); }
        ~Use() { store_->RemoveUser(); }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        XMLStore& operator*() const { return *store_; }
        XMLStore* operator->() const { return store_; }

    private:
        XMLStore* store_;
    };

    // The arena's blocks grow to this size; larger requests get a block of their own.
    static constexpr std::size_t kBlockSize = 64 * 1024;

    // A store without users; `firstBlockSize` (at most kBlockSize) sizes the arena's first block.
    static XMLStore* Create(std::size_t firstBlockSize);

    XMLStore(const XMLStore&) = delete;
    XMLStore& operator=(const XMLStore&) = delete;

    void AddUser() { ++users_; }
    // Deletes the store when this was its last user.
    void RemoveUser() {
        if (--users_ == 0) delete this;
    }

    // Uninitialised room for `count` objects of type T, which must be trivially destructible.
    template <typename T>
    T* AllocateArray(std::size_t count) {
        return static_cast<T*>(Allocate(sizeof(T) * count, alignof(T)));
    }

    void* Allocate(std::size_t size, std::size_t alignment) {
        const std::size_t padding = -reinterpret_cast<std::uintptr_t>(free_) & (alignment - 1);
        if (size + padding > static_cast<std::size_t>(end_ - free_)) return AllocateSlowly(size, alignment);
        std::byte* start = free_ + padding;
        free_ = start + size;
        return start;
    }

    // A zero-terminated copy of `text`.
    template <typename Char>
    const Char* CopyText(std::basic_string_view<Char> text) {
        Char* copy = AllocateArray<Char>(text.size() + 1);
        if (!text.empty()) std::memcpy(copy, text.data(), text.size() * sizeof(Char));
        copy[text.size()] = Char{};
        return copy;
    }
    // A zero-terminated UTF-16 copy of zero-terminated UTF-8 text; malformed sequences
    // become U+FFFD.
    const char16_t* CopyUtf8AsUtf16(const char* text);

    // The store keeps the document alive for the nodes that point into its texts.
    const pugi::xml_document& KeepDocument(std::unique_ptr<pugi::xml_document> document);

private:
    explicit XMLStore(std::size_t firstBlockSize);
    ~XMLStore();

    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size = 0;
    };

    struct Spares;
    static Spares& ThreadSpares();

    void* AllocateSlowly(std::size_t size, std::size_t alignment);
    void AddBlock();
    static Block TakeSpareBlock();
    static void KeepSpareBlocks(std::vector<Block>& blocks);

    std::size_t users_ = 0;
    std::byte* free_ = nullptr;
    std::byte* end_ = nullptr;
    std::size_t nextBlockSize_;
    std::vector<Block> blocks_;
    std::unique_ptr<pugi::xml_document> document_;
};

}  // namespace GameTools
