#include "tools/XMLStore.h"

#include <algorithm>

#include <pugixml.hpp>

#include "platform/system/Utf8.h"

namespace GameTools {

namespace {

constexpr std::size_t kSmallestBlock = 256;
constexpr std::size_t kLargestGrowth = 4 * 1024 * 1024;
// Large blocks of finished stores wait for the next store of the same thread, up to this
// much in all: a change of place parses dozens of files in a row, and memory handed back
// to the system after each would be faulted in again, page by page, for the next.
constexpr std::size_t kSmallestSpareBlock = 64 * 1024;
constexpr std::size_t kSpareBytes = 8 * 1024 * 1024;

}  // namespace

XMLStore* XMLStore::Create(std::size_t firstBlockSize) { return new XMLStore(firstBlockSize); }

XMLStore::XMLStore(std::size_t firstBlockSize) : nextBlockSize_(std::max(firstBlockSize, kSmallestBlock)) {}

XMLStore::~XMLStore() { KeepSpareBlocks(blocks_); }

// Spare blocks of this thread, and their total size.
struct XMLStore::Spares {
    std::vector<Block> blocks;
    std::size_t bytes = 0;
};

XMLStore::Spares& XMLStore::ThreadSpares() {
    thread_local Spares spares;
    return spares;
}

XMLStore::Block XMLStore::TakeSpareBlock(std::size_t minimumSize, std::size_t wantedSize) {
    Spares& spares = ThreadSpares();
    // The smallest that holds the wanted size, but not one far larger: a small tree kept
    // for long would hold it all the while.
    auto best = spares.blocks.end();
    for (auto it = spares.blocks.begin(); it != spares.blocks.end(); ++it) {
        if (it->size < std::max(minimumSize, wantedSize) || it->size > 4 * wantedSize) continue;
        if (best == spares.blocks.end() || it->size < best->size) best = it;
    }
    if (best == spares.blocks.end()) return {};
    Block block = std::move(*best);
    spares.blocks.erase(best);
    spares.bytes -= block.size;
    return block;
}

void XMLStore::KeepSpareBlocks(std::vector<Block>& blocks) {
    Spares& spares = ThreadSpares();
    for (Block& block : blocks) {
        if (block.size < kSmallestSpareBlock || spares.bytes + block.size > kSpareBytes) continue;
        spares.bytes += block.size;
        spares.blocks.push_back(std::move(block));
    }
}

void XMLStore::AddBlock(std::size_t minimumSize) {
    Block block = TakeSpareBlock(minimumSize, nextBlockSize_);
    if (!block.bytes) {
        block.size = std::max(minimumSize, nextBlockSize_);
        // Left uninitialised: every user writes what it takes before reading it.
        block.bytes.reset(new std::byte[block.size]);
    }
    free_ = block.bytes.get();
    end_ = free_ + block.size;
    nextBlockSize_ = std::min(block.size * 2, std::max(block.size, kLargestGrowth));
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
