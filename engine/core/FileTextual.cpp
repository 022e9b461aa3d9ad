/*
 * Turns the bytes of a binary file into narrow lines and back, through one buffer. Reading climbs
 * from ReadByte through ReadChar to ReadLine, which passes non-ANSI text on to AppendConverted;
 * writing goes down from WriteString or WriteNewLine to WriteByte, which hands full buffers to
 * WriteBuffered. The branches taken on both ways depend on encoding_, so Init settles it before
 * the first character moves. When writing, a partly filled buffer reaches the file only through
 * Finish.
 */
#include "engine/core/FileTextual.h"

#include "engine/core/Error.h"
#include "engine/core/File.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Windows1252.h"

namespace CorvaneEngine {

namespace {

constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kReplacementCharacter = 0xFFFD;

bool IsUtf16(int encoding) {
    return encoding == FileTextual::kUtf16BigEndian || encoding == FileTextual::kUtf16LittleEndian;
}

}  // namespace

FileTextual::FileTextual(std::unique_ptr<FileBinary> file, int mode, int encoding)
    : mode_(mode), encoding_(encoding), file_(std::move(file)) {
    Init();
}

FileTextual::~FileTextual() {
    try {
        Finish();
    } catch (const Error&) {
        // Nothing can report it from here; a writer that cares calls Finish itself.
    }
}

void FileTextual::Init() {
    taken_ = 0;
    available_ = 0;
    endOfFile_ = false;
    replacement_ = '?';
    unconvertible_ = false;
    firstLine_ = true;
    hasPending_ = false;
    buffer_.assign(kBufferSize, 0);
    if (mode_ != kWrite) {
        DetectEncoding();
        return;
    }
    // Sending the mark through WriteChar gives it the file's own byte order: FE FF for big-endian,
    // FF FE for little-endian. An ANSI file gets no mark.
    if (IsUtf16(encoding_)) {
        WriteChar(kByteOrderMark);
    } else if (encoding_ == kUtf8) {
        WriteByte(0xEF);
        WriteByte(0xBB);
        WriteByte(0xBF);
    }
}

// On a match the buffer position stays just past the mark, so the first ReadChar returns real
// text. The third byte is read only after EF BB.
void FileTextual::DetectEncoding() {
    const uint8_t first = ReadByte();
    const uint8_t second = ReadByte();
    if (!endOfFile_ && first == 0xFF && second == 0xFE) {
        encoding_ = kUtf16LittleEndian;
    } else if (!endOfFile_ && first == 0xFE && second == 0xFF) {
        encoding_ = kUtf16BigEndian;
    } else if (!endOfFile_ && first == 0xEF && second == 0xBB && ReadByte() == 0xBF && !endOfFile_) {
        encoding_ = kUtf8;
    } else {
        // The bytes tried above are text here, so reading starts again from offset 0. Rewind also
        // clears the end-of-file flag that a file shorter than two bytes has set by now.
        encoding_ = kAnsi;
        Rewind();
    }
}

void FileTextual::Rewind() {
    file_->Seek(File::kBegin, 0);
    taken_ = 0;
    available_ = 0;
    endOfFile_ = false;
}

// A result of 0 may be a real zero byte or the end, so callers check endOfFile_. The flag is set
// by the read after the last byte, not by taking the last byte.
uint8_t FileTextual::ReadByte() {
    if (taken_ >= available_) {
        uint32_t got = 0;
        file_->Read(buffer_.data(), 1, kBufferSize, &got);
        taken_ = 0;
        available_ = got;
        if (got == 0) {
            endOfFile_ = true;
            return 0;
        }
    }
    return buffer_[taken_++];
}

char16_t FileTextual::ReadUnit() {
    // A lone byte at the end is half a unit: it ends the text.
    const uint8_t first = ReadByte();
    const uint8_t second = ReadByte();
    if (endOfFile_) return 0;
    return encoding_ == kUtf16BigEndian ? static_cast<char16_t>(first << 8 | second)
                                        : static_cast<char16_t>(second << 8 | first);
}

char16_t FileTextual::ReadChar() {
    if (encoding_ == kAnsi) return ReadByte();
    if (IsUtf16(encoding_)) return ReadUnit();
    const uint8_t lead = ReadByte();
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) {
        const uint8_t next = ReadByte();
        return static_cast<char16_t>((lead & 0x1F) << 6 | (next & 0x3F));
    }
    if ((lead & 0xF0) == 0xE0) {
        const uint8_t next = ReadByte();
        const uint8_t third = ReadByte();
        // The cast to 16 bits drops the marker bits of the lead byte: E2 82 AC gives 0x2000 | 0x80
        // | 0x2C = U+20AC.
        return static_cast<char16_t>(lead << 12 | (next & 0x3F) << 6 | (third & 0x3F));
    }
    // Only this one byte is consumed. The continuation bytes of a four-byte sequence end up here
    // too, so such a sequence yields four replacement characters.
    return kReplacementCharacter;
}

bool FileTextual::ReadLine(std::string& line) {
    if (endOfFile_) return false;
    char16_t c = hasPending_ ? pending_ : ReadChar();
    hasPending_ = false;
    if (firstLine_) {
        firstLine_ = false;
    } else {
        // The terminator that stopped the previous line is skipped now, not then, so that CR LF
        // counts as one. In "a\r\n\r\nb" the second call skips CR LF, stops at the next CR and
        // returns an empty line.
        if (c == kCarriageReturn) c = ReadChar();
        if (c == kLineFeed) c = ReadChar();
    }
    std::u16string units;
    while (!endOfFile_ && c != kCarriageReturn && c != kLineFeed) {
        if (encoding_ == kAnsi) {
            line += static_cast<char>(c);
        } else {
            units += c;
        }
        c = ReadChar();
    }
    if (!endOfFile_) {
        pending_ = c;
        hasPending_ = true;
    }
    if (encoding_ != kAnsi) AppendConverted(line, units);
    return true;
}

void FileTextual::AppendConverted(std::string& line, std::u16string_view units) {
    for (char16_t unit : units) {
        // A zero unit drops the rest of the line, whereas ANSI lines keep their zero bytes.
        if (unit == 0) break;
        unsigned char byte = 0;
        if (EncodeWindows1252(unit, byte)) {
            line += static_cast<char>(byte);
        } else {
            line += replacement_;
            unconvertible_ = true;
        }
    }
}

// Starts at the current position, so lines already read are left out. ReadLine appends, which is
// why `line` is cleared on each pass.
void FileTextual::ReadText(std::string& text) {
    text.clear();
    text.reserve(GetLength() + 2);
    std::string line;
    bool first = true;
    while (true) {
        line.clear();
        if (!ReadLine(line)) break;
        if (!first) text += "\r\n";
        text += line;
        first = false;
    }
}

uint32_t FileTextual::GetLength() {
    const uint32_t bytes = file_->GetSize();
    return IsUtf16(encoding_) ? bytes / 2 : bytes;
}

void FileTextual::WriteString(std::string_view text) {
    // WriteChar would encode an ANSI file's characters as UTF-8, so narrow text goes out byte for
    // byte here and in WriteNewLine.
    if (encoding_ == kAnsi) {
        for (char c : text) WriteByte(static_cast<uint8_t>(c));
        return;
    }
    for (char16_t unit : ToWideString(text)) WriteChar(unit);
}

void FileTextual::WriteNewLine() {
    if (encoding_ == kAnsi) {
        WriteByte('\r');
        WriteByte('\n');
        return;
    }
    WriteChar(kCarriageReturn);
    WriteChar(kLineFeed);
}

void FileTextual::WriteChar(char16_t unit) {
    if (encoding_ == kUtf16BigEndian) {
        WriteByte(static_cast<uint8_t>(unit >> 8));
        WriteByte(static_cast<uint8_t>(unit & 0xFF));
    } else if (encoding_ == kUtf16LittleEndian) {
        WriteByte(static_cast<uint8_t>(unit & 0xFF));
        WriteByte(static_cast<uint8_t>(unit >> 8));
    } else if (unit < 0x80) {
        WriteByte(static_cast<uint8_t>(unit));
    } else if (unit < 0x800) {
        // U+00E9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
        WriteByte(static_cast<uint8_t>(0xC0 | unit >> 6));
        WriteByte(static_cast<uint8_t>(0x80 | (unit & 0x3F)));
    } else {
        WriteByte(static_cast<uint8_t>(0xE0 | unit >> 12));
        WriteByte(static_cast<uint8_t>(0x80 | (unit >> 6 & 0x3F)));
        WriteByte(static_cast<uint8_t>(0x80 | (unit & 0x3F)));
    }
}

void FileTextual::WriteByte(uint8_t byte) {
    buffer_[taken_++] = byte;
    // Emptying the buffer as soon as it is full keeps room for the next byte.
    if (taken_ == kBufferSize) WriteBuffered();
}

void FileTextual::WriteBuffered() {
    const uint32_t waiting = taken_;
    // Cleared before the write, so that if Write throws, the Finish call in the destructor does
    // not send the same bytes again.
    taken_ = 0;
    if (waiting > 0) file_->Write(buffer_.data(), 1, waiting);
}

void FileTextual::Finish() {
    if (mode_ != kWrite) return;
    WriteBuffered();
    file_->Flush();
}

}  // namespace CorvaneEngine
