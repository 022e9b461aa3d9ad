#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FileBinary.h"

namespace CorvaneEngine {

// Reads or writes a text file line by line over a binary file, which it owns. Reading
// finds the encoding from the byte-order mark and hands out narrow (Windows-1252) lines;
// writing puts the chosen encoding's mark first. Bytes pass through a 1024-byte buffer
// in both directions.
class FileTextual {
public:
    enum Encoding : int {
        kAnsi = 0,
        kUtf16BigEndian = 1,
        kUtf16LittleEndian = 2,
        kUtf8 = 3,
    };
    enum Mode : int { kRead = 0, kWrite = 1 };  // any mode other than 1 reads

    static constexpr uint32_t kBufferSize = 1024;

    // Takes the binary file over. Reading detects the encoding (the one given is
    // replaced); writing starts with the encoding's byte-order mark.
    FileTextual(std::unique_ptr<FileBinary> file, int mode, int encoding);
    // Writes what is still buffered (errors are lost here: call Finish to see them).
    virtual ~FileTextual();
    FileTextual(const FileTextual&) = delete;
    FileTextual& operator=(const FileTextual&) = delete;

    // Appends the next line, without its terminator, to `line`. False once the end of
    // the file was reached by an earlier call. CR, LF and CR LF each end a line, so a
    // text that ends with a terminator yields a last, empty line.
    bool ReadLine(std::string& line);
    // The whole text: every line, joined with CR LF.
    void ReadText(std::string& text);
    // The file's size in characters (bytes, or UTF-16 units for the UTF-16 encodings).
    uint32_t GetLength();

    void WriteString(std::string_view text);
    void WriteNewLine();
    // One UTF-16 unit in the file's encoding (UTF-8 for ANSI and UTF-8 files).
    void WriteChar(char16_t unit);
    // Writes the buffered bytes and flushes the binary file; FileError on failure.
    void Finish();

    int GetEncoding() const { return encoding_; }
    // Whether some character read had no narrow form and became the replacement.
    bool HadUnconvertibleCharacter() const { return unconvertible_; }
    FileBinary& GetBinary() { return *file_; }

private:
    void Init();
    void DetectEncoding();
    void Rewind();
    uint8_t ReadByte();
    char16_t ReadChar();
    char16_t ReadUnit();
    void AppendConverted(std::string& line, std::u16string_view units);
    void WriteByte(uint8_t byte);
    void WriteBuffered();

    int mode_;
    int encoding_;
    std::unique_ptr<FileBinary> file_;
    bool endOfFile_ = false;
    std::vector<uint8_t> buffer_;
    uint32_t taken_ = 0;      // reading: bytes taken from the buffer; writing: bytes waiting
    uint32_t available_ = 0;  // reading: bytes in the buffer
    char replacement_ = '?';
    bool unconvertible_ = false;
    bool firstLine_ = true;
    char16_t pending_ = 0;  // the previous line's terminator (a byte in ANSI files)
    bool hasPending_ = false;
};

}  // namespace CorvaneEngine
