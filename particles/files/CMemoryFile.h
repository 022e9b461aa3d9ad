#pragma once

#include "particles/files/CAbstractFile.h"

namespace Engine {

// A stream over memory: a caller's buffer (not owned) to read, or a buffer of its own
// that writes grow from 128 bytes, doubling.
class CMemoryFile : public CAbstractFile {
public:
    CMemoryFile() = default;
    CMemoryFile(const void* data, int length);
    ~CMemoryFile() override;
    CMemoryFile(const CMemoryFile&) = delete;
    CMemoryFile& operator=(const CMemoryFile&) = delete;

    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    int Seek(int offset, int origin) override;
    int Tell() override { return position_; }

    const unsigned char* GetData() const { return data_; }
    int GetSize() const { return length_; }

private:
    bool Grow(int needed);

    unsigned char* data_ = nullptr;
    int length_ = 0;
    int capacity_ = 0;
    int position_ = 0;
    bool owned_ = true;
};

}  // namespace Engine
