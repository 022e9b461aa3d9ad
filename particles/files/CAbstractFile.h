#pragma once

namespace Engine {

// The kit's byte stream. Seek origins: 0 from the start, 1 from the current position,
// 2 from the end.
class CAbstractFile {
public:
    virtual ~CAbstractFile() = default;
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* buffer, int count) = 0;
    virtual int Seek(int offset, int origin) = 0;
    virtual int Tell() = 0;
    // Tell, seek to the end, Tell, seek back to the first position; the end position.
    virtual int GetLength();
    virtual int Skip(int count) { return Seek(count, 1); }
};

}  // namespace Engine
