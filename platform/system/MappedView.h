#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform {

class File;

// A read-only view of a stretch of an open file, mapped into memory. The stretch may
// start at any offset; the view is aligned to the page size internally. The view does
// not keep the file open: the file may be closed while views of it live.
class MappedView {
public:
    MappedView() = default;
    ~MappedView();
    MappedView(MappedView&& other) noexcept;
    MappedView& operator=(MappedView&& other) noexcept;
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;

    // Maps length bytes from offset (unmapping what was mapped before). Fails when the
    // stretch does not lie inside the file or the system refuses. A stretch of length 0
    // inside the file maps nothing and gives a valid, empty view.
    bool Map(const File& file, uint64_t offset, uint64_t length);
    void Unmap();

    bool IsMapped() const { return data_ != nullptr; }
    // The stretch's first byte (null when nothing is mapped).
    const uint8_t* Data() const { return data_; }
    uint64_t Size() const { return size_; }

    // The alignment of view starts (the system's page size), asked for once.
    static size_t Granularity();

private:
    void* base_ = nullptr;
    size_t mappedLength_ = 0;
    const uint8_t* data_ = nullptr;
    uint64_t size_ = 0;
};

}  // namespace Platform
