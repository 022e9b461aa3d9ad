/*
 * Maps a stretch of an open file read-only into memory and hands out a pointer to its first byte.
 * Map rounds the start down to a page and remembers both the real mapping, which Unmap must give
 * back, and the requested stretch, which callers see. Moving hands the mapping over, so one view
 * at a time unmaps it.
 */
#include "platform/system/MappedView.h"

#include "platform/system/File.h"

#include <sys/mman.h>
#include <unistd.h>
#include <cstdint>
#include <utility>

namespace Platform {
namespace {

// Gives empty views a non-null address, so IsMapped holds for them while base_ stays null and
// Unmap has nothing to release.
const uint8_t kEmpty[1] = {0};

}  // namespace

size_t MappedView::Granularity() {
    static const size_t pageSize = [] {
        long size = sysconf(_SC_PAGESIZE);
        return size > 0 ? static_cast<size_t>(size) : size_t{4096};
    }();
    return pageSize;
}

MappedView::~MappedView() { Unmap(); }

MappedView::MappedView(MappedView&& other) noexcept
    : base_(other.base_), mappedLength_(other.mappedLength_), data_(other.data_), size_(other.size_) {
    other.base_ = nullptr;
    other.mappedLength_ = 0;
    other.data_ = nullptr;
    other.size_ = 0;
}

MappedView& MappedView::operator=(MappedView&& other) noexcept {
    if (this != &other) {
        // Leaves this view empty, so the swaps also leave the other one empty.
        Unmap();
        std::swap(base_, other.base_);
        std::swap(mappedLength_, other.mappedLength_);
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
    }
    return *this;
}

bool MappedView::Map(const File& file, uint64_t offset, uint64_t length) {
    Unmap();
    int64_t fileSize = file.Size();
    // Pages past the end of the file cannot be read (the access would fault), so the
    // stretch must lie inside the file.
    if (fileSize < 0 || offset > static_cast<uint64_t>(fileSize) || length > static_cast<uint64_t>(fileSize) - offset) {
        return false;
    }
    if (length == 0) {
        data_ = kEmpty;
        return true;
    }
    // With 4096-byte pages, offset 10000 and length 100 give start 8192 and view length 1908; the
    // data begins 1808 bytes in.
    uint64_t viewStart = offset - offset % Granularity();
    uint64_t viewLength = length + (offset - viewStart);
    if (viewLength > SIZE_MAX) return false;
    void* base = mmap(nullptr, static_cast<size_t>(viewLength), PROT_READ, MAP_SHARED, file.Descriptor(),
                      static_cast<off_t>(viewStart));
    if (base == MAP_FAILED) return false;
    base_ = base;
    mappedLength_ = static_cast<size_t>(viewLength);
    data_ = static_cast<const uint8_t*>(base) + (offset - viewStart);
    size_ = length;
    return true;
}

void MappedView::Unmap() {
    if (base_ != nullptr) munmap(base_, mappedLength_);
    base_ = nullptr;
    mappedLength_ = 0;
    data_ = nullptr;
    size_ = 0;
}

}  // namespace Platform
