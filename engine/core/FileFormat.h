#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FileBinary.h"
#include "engine/core/FlushFileFormatWriteBufferCallback.h"

namespace CorvaneEngine {

// The container most save files and several data files share. Header, little-endian:
//   u32 length of the whole file, 5 magic bytes, u32 version, and for formats with sums
//   three u32 byte sums over the body: all bytes, bytes at odd file offsets, bytes at
//   even file offsets.
// The body follows at offset 13, or 25 with sums; what it holds is each format's business.
// The sums are gathered by a hook on the binary file's write buffer while writing, and
// checked on reading when the whole file is in memory.
//
// A format object serves one file at a time: opening a file resets its sums.
class FileFormat {
public:
    static constexpr uint32_t kHeaderSize = 13;
    static constexpr uint32_t kHeaderSizeWithSums = FlushFileFormatWriteBufferCallback::kHeaderSize;
    // Files up to this size are read whole at open, and only those are summed.
    static constexpr uint32_t kLoadThreshold = 4 * 1024 * 1024;

    struct Header {
        uint32_t length = 0;
        std::array<char, 5> magic{};
        uint32_t version = 0;
    };

    // Takes the first five characters of the magic.
    FileFormat(std::string_view magic, uint32_t version, bool withSums);
    FileFormat(const FileFormat&) = delete;
    FileFormat& operator=(const FileFormat&) = delete;

    // A save file on disk (absolute or under the install folder), opened for reading or
    // writing. Reading demands this format's version.
    std::unique_ptr<FileBinary> Open(std::u16string_view path, bool write);
    // A data file (loose or in a pack) of any version; the stored version goes to `version`.
    std::unique_ptr<FileBinary> OpenRead(std::string_view path, uint32_t& version);

    // Writes a provisional header, or reads and checks the header. `name` is the path as
    // the caller gave it, for messages. Throws FileError:
    //   "Incorrect + '<name>' file format" (magic or length),
    //   "Incorrect '<name>' format version (<stored>), current is <version>",
    //   "Incorrect file '<name>' format (wrong checksum)!".
    void ReadWriteHeader(uint32_t& version, FileBinary& file, std::u16string_view name, bool write,
                         bool acceptAnyVersion);
    // Finishes a file opened for writing: rewrites the header with the final length and
    // sums and writes it out. Does nothing for a file opened for reading.
    void Close(FileBinary& file);
    // Flushes the write buffer (through the sums) and gives the header for the file as it stands.
    Header MakeHeader(FileBinary& file) const;

    const std::array<char, 5>& GetMagic() const { return magic_; }
    uint32_t GetVersion() const { return version_; }
    bool HasSums() const { return sums_ != nullptr; }

private:
    void WriteHeader(FileBinary& file, const Header& header);
    void ReadHeader(FileBinary& file, std::u16string_view name, bool acceptAnyVersion, uint32_t& version);
    void CheckSums(FileBinary& file, std::u16string_view name, const uint32_t (&stored)[3]);

    std::array<char, 5> magic_{};
    uint32_t version_;
    std::unique_ptr<FlushFileFormatWriteBufferCallback> sums_;
};

}  // namespace CorvaneEngine
