/*
 * Keeps indices as raw bytes, two or four to an index, and works out which vertices a draw
 * touches. Writers go through Lock, which marks the cached range dirty; GetIndexRange rescans only
 * when the whole buffer is asked for and that mark is set. SetCount marks it too, because the
 * cache covers just the indices in use.
 */
#include "engine/graphics/IndexBuffer.h"

#include "platform/render/IndexExtremes.h"

#include <algorithm>
#include <cstring>

namespace CorvaneEngine {

// The number of indices, not their values, picks the width: 65,535 indices take 2 bytes each,
// 65,536 take 4. The members are initialised in declaration order, so is32Bit_ and indexSize_ are
// ready when data_ is sized.
IndexBuffer::IndexBuffer(bool dynamic, uint32_t indexCount)
    : dynamic_(dynamic),
      is32Bit_(indexCount > kLargest16BitCount),
      indexSize_(is32Bit_ ? 4 : 2),
      capacity_(indexCount),
      count_(indexCount),
      data_(static_cast<size_t>(indexCount) * indexSize_) {}

uint8_t* IndexBuffer::Lock(uint32_t first, uint32_t count) {
    // Subtracting avoids the overflow that first + count could have. With capacity 100, first 90
    // and count 20 fail because 20 > 10.
    if (first > capacity_ || count > capacity_ - first) return nullptr;
    lockFirst_ = first;
    lockCount_ = count;
    locked_ = true;
    rangeDirty_ = true;
    return data_.data() + static_cast<size_t>(first) * indexSize_;
}

void IndexBuffer::Unlock() { locked_ = false; }

void IndexBuffer::SetData(uint32_t count, const uint32_t* source) {
    count = std::min(count, capacity_);
    uint8_t* target = Lock(0, count);
    for (uint32_t i = 0; i < count; ++i) {
        if (is32Bit_) {
            std::memcpy(target + static_cast<size_t>(i) * 4, &source[i], 4);
        } else {
            // An index of 70000 is stored as 4464.
            uint16_t low = static_cast<uint16_t>(source[i]);
            std::memcpy(target + static_cast<size_t>(i) * 2, &low, 2);
        }
    }
    Unlock();
}

uint32_t IndexBuffer::GetIndex(uint32_t position) const {
    const uint8_t* at = data_.data() + static_cast<size_t>(position) * indexSize_;
    if (is32Bit_) {
        uint32_t value;
        std::memcpy(&value, at, 4);
        return value;
    }
    uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
}

void IndexBuffer::UpdateIndexRange() {
    rangeDirty_ = false;
    if (count_ == 0) {
        minimumIndex_ = 0;
        vertexSpan_ = 0;
        return;
    }
    const auto [smallest, largest] = ScanExtremes(0, count_);
    minimumIndex_ = smallest;
    // Both ends count: indices 5, 9 and 7 give minimum 5 and span 5.
    vertexSpan_ = largest - smallest + 1;
}

std::pair<uint32_t, uint32_t> IndexBuffer::GetIndexRange(uint32_t first, uint32_t count) {
    if (first == 0 && count == count_) {
        if (rangeDirty_) UpdateIndexRange();
        return {minimumIndex_, vertexSpan_};
    }
    // ScanExtremes needs at least one index.
    if (count == 0) return {0, 0};
    const auto [smallest, largest] = ScanExtremes(first, count);
    return {smallest, largest - smallest + 1};
}

std::pair<uint32_t, uint32_t> IndexBuffer::ScanExtremes(uint32_t first, uint32_t count) const {
    const uint8_t* bytes = data_.data() + static_cast<size_t>(first) * indexSize_;
    return is32Bit_ ? Platform::IndexExtremes<uint32_t>(bytes, count) : Platform::IndexExtremes<uint16_t>(bytes, count);
}

void IndexBuffer::SetCount(uint32_t count) {
    count_ = std::min(count, capacity_);
    rangeDirty_ = true;
}

void IndexBuffer::CopyFrom(const IndexBuffer& source) {
    is32Bit_ = source.is32Bit_;
    indexSize_ = source.indexSize_;
    capacity_ = source.capacity_;
    count_ = source.count_;
    first_ = source.first_;
    data_.resize(static_cast<size_t>(capacity_) * indexSize_);
    uint8_t* target = Lock(0, capacity_);
    if (!data_.empty()) std::memcpy(target, source.data_.data(), data_.size());
    Unlock();
    // Copied after Lock, which has just set the dirty mark; done earlier, the source's valid range
    // would be lost. dynamic_ stays the copy's own.
    rangeDirty_ = source.rangeDirty_;
    minimumIndex_ = source.minimumIndex_;
    vertexSpan_ = source.vertexSpan_;
}

}  // namespace CorvaneEngine
