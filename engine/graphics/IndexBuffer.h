#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace CorvaneEngine {

// Indices in system memory: 16-bit, or 32-bit for more than 65,535 indices. Made by the
// render system's factories and owned by whoever asked for them. The draw call needs the
// smallest index and the span of the indices; they are recomputed only after a lock.
class IndexBuffer {
public:
    static constexpr uint32_t kLargest16BitCount = 65535;

    IndexBuffer(bool dynamic, uint32_t indexCount);
    virtual ~IndexBuffer() = default;
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    // The bytes of index `first`; null when the range lies outside the buffer.
    virtual uint8_t* Lock(uint32_t first, uint32_t count);
    virtual void Unlock();
    virtual void Use() = 0;

    // Writes `count` indices (at most the capacity); a 16-bit buffer keeps the low 16 bits.
    void SetData(uint32_t count, const uint32_t* source);
    void UpdateIndexRange();
    // The smallest index and the span of the `count` indices from position `first` on (which
    // must lie inside the capacity): a draw of part of the buffer needs only their vertices.
    // Drawing all the buffer's indices takes the range kept since the last lock.
    std::pair<uint32_t, uint32_t> GetIndexRange(uint32_t first, uint32_t count);

    // The index at a position, by the buffer's index size.
    uint32_t GetIndex(uint32_t position) const;

    bool IsDynamic() const { return dynamic_; }
    bool Is32Bit() const { return is32Bit_; }
    uint32_t GetIndexSize() const { return indexSize_; }
    uint32_t GetCapacity() const { return capacity_; }
    uint32_t GetCount() const { return count_; }
    // The number of indices drawn, at most the capacity; the index range is recomputed.
    void SetCount(uint32_t count);
    uint32_t GetFirst() const { return first_; }
    void SetFirst(uint32_t first) { first_ = first; }
    bool IsLocked() const { return locked_; }
    bool IsRangeDirty() const { return rangeDirty_; }
    uint32_t GetMinimumIndex() const { return minimumIndex_; }
    uint32_t GetVertexSpan() const { return vertexSpan_; }
    const uint8_t* GetData() const { return data_.data(); }

protected:
    // For copies: the source's format, sizes, first index and index range, with its indices.
    void CopyFrom(const IndexBuffer& source);

private:
    // The smallest and the largest of the `count` (> 0) indices from position `first` on.
    std::pair<uint32_t, uint32_t> ScanExtremes(uint32_t first, uint32_t count) const;

    bool dynamic_;
    bool is32Bit_;
    uint32_t indexSize_;
    uint32_t capacity_;
    uint32_t count_;
    std::vector<uint8_t> data_;
    uint32_t first_ = 0;
    bool locked_ = false;
    uint32_t lockFirst_ = 0;
    uint32_t lockCount_ = 0;
    bool rangeDirty_ = true;
    uint32_t minimumIndex_ = 0;
    uint32_t vertexSpan_ = 0;
};

}  // namespace CorvaneEngine
