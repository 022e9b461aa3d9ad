#pragma once

#include <cstdint>

#include "particles/CString.h"
#include "particles/files/CAbstractFile.h"

namespace Engine {

// Reads or writes little-endian fields through one kit stream. A short read throws
// CException "Archive serialization error: Cannot read %d bytes, %d readed", a short
// write "Archive serialization error: Cannot write %d bytes, %d writed". A reading
// archive knows how many bytes the stream has left, so a length read from the data can
// be checked (RequireBytes) before anything is allocated for it.
class CArchive {
public:
    CArchive(CAbstractFile& file, bool storing);

    bool IsStoring() const { return storing_; }

    void Read(void* buffer, int count);
    void Write(const void* buffer, int count);

    int32_t ReadInt32();
    uint32_t ReadUInt32();
    uint16_t ReadUInt16();
    uint8_t ReadByte();
    float ReadFloat();
    void WriteInt32(int32_t value);
    void WriteUInt16(uint16_t value);
    void WriteByte(uint8_t value);
    void WriteFloat(float value);

    // A length byte (0-254); 255 is followed by a uint16 (0-65533), whose values 65534
    // and 65535 are followed by a uint32; then the characters.
    CString ReadString();
    void WriteString(const CString& text);

    // Bytes between the read position and the end of the stream.
    int64_t BytesLeft() const { return length_ - position_; }
    // Throws the short-read text (claimed, left) when fewer than `claimed` bytes are left.
    void RequireBytes(int64_t claimed) const;

private:
    [[noreturn]] static void ThrowShortRead(int64_t requested, int64_t obtained);

    CAbstractFile& file_;
    bool storing_;
    int64_t position_ = 0;
    int64_t length_ = 0;
};

}  // namespace Engine
