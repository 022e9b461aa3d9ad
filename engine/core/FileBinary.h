#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/FlushWriteBufferCallbackBase.h"

namespace CorvaneEngine {

// The byte-addressed reader and writer behind every binary and text format: over a
// disk file, over a memory view of a pack entry, or over a copy of a whole small file
// in memory. A write buffer (attached by the file-format container) gathers small
// writes and shows every byte to a callback before it is written.
//
// Shared encodings: a short string is a u8 length (text length + 1), the text and a zero
// byte; a string list is a u32 count and that many short strings; a boolean is one byte.
class FileBinary {
public:
    static constexpr uint32_t kWriteBufferSize = 65536;
    static constexpr uint32_t kLargestBufferedWrite = 32768;
    // Longest text a short string can hold: its length byte counts the zero too.
    static constexpr size_t kMaxShortStringLength = 254;

    // Over an open file (a pack entry's view), named for messages by `name` (a pack
    // entry's data path); position and size from the file.
    explicit FileBinary(std::unique_ptr<File> file, std::u16string name = {});
    // A file named relative to the install folder, read from the per-user folder's copy
    // when that exists. Files up to loadThreshold bytes are read whole at open.
    FileBinary(std::string_view relativePath, uint32_t loadThreshold);
    // A file named by a wide path (made full by the file manager; absolute paths stay).
    FileBinary(std::u16string_view path, bool write, uint32_t loadThreshold);
    virtual ~FileBinary();
    FileBinary(const FileBinary&) = delete;
    FileBinary& operator=(const FileBinary&) = delete;

    // Opens the named file anew; throws FileError "Failed to open '" + name + "' file".
    void Open(bool write, uint32_t loadThreshold);

    // Reads elementSize * count bytes, clamped to what is left. Without countRead a short
    // read throws FileError "Failed to read " + count + " bytes from '" + name + "' file".
    void Read(void* destination, uint32_t elementSize, uint32_t count, uint32_t* countRead = nullptr);
    void Write(const void* source, uint32_t elementSize, uint32_t count, uint32_t* countWritten = nullptr);
    // Writes out the buffered bytes, through the callback when it is enabled.
    void Flush();
    // False when the position had to be clamped to the file (Seek(1, n) counts n back from the end).
    bool Seek(int origin, int32_t offset);
    uint32_t GetSize();
    uint32_t GetPosition();
    // The whole file in memory (a pack entry's view or a small file read at open), or null.
    const unsigned char* GetData() const;
    const std::u16string& GetName() const { return name_; }
    bool IsWriting() const { return write_; }

    bool HasWriteBuffer() const { return writeBuffer_ != nullptr; }
    // Gives the file a 64 KB write buffer and the callback (not owned) that sees its bytes.
    void AttachWriteBuffer(FlushWriteBufferCallbackBase* callback);

    // Short strings. Texts over 254 bytes cannot be stored: writing one throws FileError,
    // and reading one (a length byte of 255 with no zero among the bytes) throws it too.
    void ReadShortString(std::string& text);
    void WriteShortString(std::string_view text);
    // Reads count short strings in a row into the list (the caller read the u32 count).
    void ReadShortStrings(std::vector<std::string>& list, uint32_t count);
    void ReadBool(bool& value);
    // Throws FileError for a text too long for a short string's length byte.
    void CheckShortStringLength(size_t length) const;
    // Throws FileError for a short string read whose text has no room for its zero: no save
    // makes one, and none could write it back.
    [[noreturn]] void ThrowUnendedShortString() const;

private:
    // Gives the errno of a write that fell short, taken as it failed; 0 when all was written.
    int WriteDirect(const unsigned char* bytes, uint32_t count, uint32_t* countWritten);
    void SyncFilePosition();
    [[noreturn]] void ThrowReadFailure(uint32_t count) const;
    [[noreturn]] void ThrowWriteFailure(uint32_t count, int systemError) const;

    std::u16string name_;
    std::unique_ptr<File> file_;
    FlushWriteBufferCallbackBase* flushCallback_ = nullptr;
    bool write_ = false;
    uint32_t size_ = 0;
    uint32_t position_ = 0;
    // Neither block is cleared when it is made: every byte is written before it is read
    // (the whole file is read into memory_; the write buffer is read up to bufferFill_).
    std::unique_ptr<unsigned char[]> memory_;
    bool inMemory_ = false;
    std::unique_ptr<unsigned char[]> writeBuffer_;
    uint32_t bufferFill_ = 0;
};

}  // namespace CorvaneEngine
