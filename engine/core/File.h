#pragma once

#include <cstdint>

namespace CorvaneEngine {

// The engine's file: a disk file (EngineFile) or a read-only window onto a stretch of
// another file (MemoryMappedFile). Modes 0 and 1 read, 2 and 3 write. Seek origins
// are the engine's: 0 from the beginning, 1 from the end, 2 from the current position.
class File {
public:
    enum SeekOrigin : int { kBegin = 0, kEnd = 1, kCurrent = 2 };

    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    virtual ~File() = default;

    // Copies up to count bytes into the buffer; the count read goes to *countRead when given.
    virtual void Read(void* buffer, uint32_t count, uint32_t* countRead) = 0;
    virtual void Write(const void* buffer, uint32_t count, uint32_t* countWritten) = 0;
    virtual uint32_t Seek(int origin, int32_t offset) = 0;
    virtual uint32_t Tell() = 0;
    // The size as known when the file was opened.
    virtual uint32_t Size() = 0;
    virtual uint32_t GetMode() = 0;
    virtual uint32_t GetFlushOnClose() = 0;
    // All of the file's bytes in memory, or null.
    virtual const unsigned char* GetMemory() = 0;

protected:
    uint32_t mode_ = 0;
    uint32_t flushOnClose_ = 0;
    uint32_t position_ = 0;
    uint32_t size_ = 0;
};

}  // namespace CorvaneEngine
