#pragma once

#include "engine/core/File.h"
#include "platform/system/MappedView.h"

namespace CorvaneEngine {

// A read-only window onto a stretch of a host file (a pack entry), inside the mapping of
// the whole host file that the pack keeps. It owns nothing: the pack must outlive it.
class MemoryMappedFile : public File {
public:
    // Throws Error "Mmap failed!" when the stretch lies outside the host's mapping.
    MemoryMappedFile(uint32_t offset, const Platform::MappedView& host, uint32_t length);

    // Copies exactly count bytes, or throws Error "Trying to read over memmaped region!".
    void Read(void* buffer, uint32_t count, uint32_t* countRead) override;
    // Always throws Error "Cant write to memmaped file!".
    void Write(const void* buffer, uint32_t count, uint32_t* countWritten) override;
    // Origin 1 takes only offsets of zero or less; the position is checked at the next read.
    // Gives back the offset.
    uint32_t Seek(int origin, int32_t offset) override;
    uint32_t Tell() override { return position_; }
    uint32_t Size() override { return size_; }
    uint32_t GetMode() override { return 0; }
    uint32_t GetFlushOnClose() override { return flushOnClose_; }
    const unsigned char* GetMemory() override { return data_; }

private:
    const unsigned char* data_;
};

}  // namespace CorvaneEngine
