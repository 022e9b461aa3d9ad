#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

// An open disk file. Paths are native (UTF-8, '/'-separated).
//
// Failures leave an error number in LastError(), and the system's in errno. The numbers are
// the ones the engine's messages have always shown (2: no such file, 3: no such folder,
// 5: access denied, ...), so texts such as "GetLastError = 2" keep their meaning.
class File {
public:
    enum class Access {
        Read,   // the file must exist; others may read it too
        Write,  // always created anew: an existing file is emptied
    };
    enum class Origin { Begin, End, Current };

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens (closing what was open before). Only a regular file opens: a folder, a pipe,
    // a device or a socket is refused at once, never waited on.
    bool Open(const std::string& path, Access access);
    void Close();
    bool IsOpen() const { return descriptor_ >= 0; }

    // Reads up to count bytes; fewer only at the end of the file or on an error.
    size_t Read(void* buffer, size_t count);
    // Writes count bytes; fewer only on an error (a full disk, ...).
    size_t Write(const void* buffer, size_t count);
    // Moves the position; returns the new position, or -1 (position unchanged).
    int64_t Seek(int64_t offset, Origin origin);
    int64_t Tell() const;
    // The current size on disk, or -1.
    int64_t Size() const;
    // Pushes written bytes through to the disk (fsync).
    bool Flush();

    int Descriptor() const { return descriptor_; }
    int LastError() const { return lastError_; }

    // The engine's error number for a C library errno value.
    static int ErrorNumberFor(int errnoValue);

private:
    bool Fail(int errnoValue);

    int descriptor_ = -1;
    int lastError_ = 0;
};

}  // namespace Platform
