#include "tools/XMLStore.h"

#include <algorithm>

#include <pugixml.hpp>

#include "platform/system/Utf8.h"

namespace GameTools {

namespace {

constexpr std::size_t kSmallestBlock = 256;
// Full-size blocks of finished stores wait for the next store of the same thread, up to
// this much in all: a change of place parses dozens of files in a row, and memory handed
// back to the system after each would be faulted in again, page by page, for the next.
// Blocks this small also stay in the heap, where a parsed document freed below them is
// reused by the next one instead of being handed back.
constexpr std::size_t kSpareBytes = 8 * 1024 * 1024;

}  // namespace

// Spare full-size blocks of this thread.
struct XMLStore::Spares {
    std::vector<Block> blocks;
};

XMLStore::Spares& XMLStore::ThreadSpares() {
    thread_local Spares spares;
    return spares;
}

XMLStore* XMLStore::Create(std::size_t firstBlockSize) { return new XMLStore(firstBlockSize); }

XMLStore::XMLStore(std::size_t firstBlockSize)
    : nextBlockSize_(std::clamp(firstBlockSize, kSmallestBlock, kBlockSize)) {}

XMLStore::~XMLStore() { KeepSpareBlocks(blocks_); }

XMLStore::Block XMLStore::TakeSpareBlock() {
    std::vector<Block>& spares = ThreadSpares().blocks;
    if (spares.empty()) return {};
    Block block = std::move(spares.back());
    spares.pop_back();
    return block;
}

void XMLStore::KeepSpareBlocks(std::vector<Block>& blocks) {
    std::vector<Block>& spares = ThreadSpares().blocks;
    for (Block& block : blocks) {
        if (block.size != kBlockSize || (spares.size() + 1) * kBlockSize > kSpareBytes) continue;
        spares.push_back(std::move(block));
    }
}

void* XMLStore::AllocateSlowly(std::size_t size, std::size_t alignment) {
    if (size + alignment > kBlockSize / 4) {
        // A block of its own; what is left of the current block stays in use.
        Block block{std::unique_ptr<std::byte[]>(new std::byte[size + alignment]), size + alignment};
        std::byte* start = block.bytes.get();
        start += -reinterpret_cast<std::uintptr_t>(start) & (alignment - 1);
        blocks_.push_back(std::move(block));
        return start;
    }
    while (size + alignment > nextBlockSize_) nextBlockSize_ *= 2;
    AddBlock();
    return Allocate(size, alignment);
}

void XMLStore::AddBlock() {
    Block block = nextBlockSize_ == kBlockSize ? TakeSpareBlock() : Block{};
    if (!block.bytes) {
        // Left uninitialised: every user writes what it takes before reading it.
        block = {std::unique_ptr<std::byte[]>(new std::byte[nextBlockSize_]), nextBlockSize_};
    }
    free_ = block.bytes.get();
    end_ = free_ + block.size;
    nextBlockSize_ = std::min(nextBlockSize_ * 2, kBlockSize);
    blocks_.push_back(std::move(block));
}

const char16_t* XMLStore::CopyUtf8AsUtf16(const char* text) {
    const std::size_t length = std::strlen(text);
    const bool ascii = std::all_of(text, text + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) return CopyText<char16_t>(Platform::FromUtf8(std::string_view(text, length)));
    char16_t* copy = AllocateArray<char16_t>(length + 1);
    std::copy(text, text + length + 1, copy);
    return copy;
}

const pugi::xml_document& XMLStore::KeepDocument(std::unique_ptr<pugi::xml_document> document) {
    document_ = std::move(document);
    return *document_;
}

}  // namespace GameTools
