/*
 * Turns typed fields into little-endian bytes on a stream and back. The typed methods all end in
 * Read or Write, which throw on a short transfer, so callers need no result checks. When reading,
 * position_ and length_ shadow the stream so that RequireBytes can judge a length before memory is
 * set aside for it.
 */
#include "particles/files/CArchive.h"

#include <cstring>

#include "particles/CException.h"

namespace Engine {

namespace {

constexpr uint8_t kLongLength = 255;
constexpr uint16_t kLongerLength = 65534;
constexpr uint16_t kWrittenLongerLength = 65535;

}  // namespace

// The stream may already be part-read, so counting starts at its present position. From then on
// only Read advances position_; reading the stream by another route would make BytesLeft wrong.
CArchive::CArchive(CAbstractFile& file, bool storing) : file_(file), storing_(storing) {
    if (!storing_) {
        position_ = file_.Tell();
        length_ = file_.GetLength();
    }
}

void CArchive::ThrowShortRead(int64_t requested, int64_t obtained) {
    throw CException(CString::Format("Archive serialization error: Cannot read %lld bytes, %lld readed",
                                     static_cast<long long>(requested), static_cast<long long>(obtained))
                         .GetString());
}

// A negative remainder counts as 0, so a claim of 0 bytes passes even then.
void CArchive::RequireBytes(int64_t claimed) const {
    const int64_t left = BytesLeft() < 0 ? 0 : BytesLeft();
    if (claimed > left) ThrowShortRead(claimed, left);
}

void CArchive::Read(void* buffer, int count) {
    if (count <= 0) return;
    const int obtained = file_.Read(buffer, count);
    // Bytes of a partial read are counted before the throw, which keeps position_ in step with the
    // stream.
    if (obtained > 0) position_ += obtained;
    if (obtained != count) ThrowShortRead(count, obtained < 0 ? 0 : obtained);
}

void CArchive::Write(const void* buffer, int count) {
    if (count <= 0) return;
    const int written = file_.Write(buffer, count);
    if (written != count) {
        throw CException(
            CString::Format("Archive serialization error: Cannot write %d bytes, %d writed", count, written)
                .GetString());
    }
}

uint32_t CArchive::ReadUInt32() {
    // Assembling the value from single bytes makes the result independent of the host's byte
    // order.
    unsigned char bytes[4];
    Read(bytes, 4);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

int32_t CArchive::ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }

uint16_t CArchive::ReadUInt16() {
    unsigned char bytes[2];
    Read(bytes, 2);
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint8_t CArchive::ReadByte() {
    uint8_t value = 0;
    Read(&value, 1);
    return value;
}

float CArchive::ReadFloat() {
    const uint32_t bits = ReadUInt32();
    float value = 0.0f;
    // Copies the bit pattern; a cast would convert the number instead.
    std::memcpy(&value, &bits, 4);
    return value;
}

void CArchive::WriteInt32(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    Write(bytes, 4);
}

void CArchive::WriteUInt16(uint16_t value) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    Write(bytes, 2);
}

void CArchive::WriteByte(uint8_t value) { Write(&value, 1); }

void CArchive::WriteFloat(float value) {
    int32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    WriteInt32(bits);
}

CString CArchive::ReadString() {
    int64_t length = ReadByte();
    if (length == kLongLength) {
        length = ReadUInt16();
        // The writer emits only 65535 as the marker for a 32-bit length, but 65534 is accepted as
        // well.
        if (length >= kLongerLength) length = ReadUInt32();
    }
    // Has to precede the buffer request. It also bounds length by the int-sized stream length, so
    // the casts below lose nothing.
    RequireBytes(length);
    CString text;
    Read(text.GetBufferSetLength(static_cast<int>(length)), static_cast<int>(length));
    return text;
}

// Picks the shortest prefix: 200 is one byte, 300 is 255 and a uint16, 70000 is 255, 65535 and a
// 32-bit length.
void CArchive::WriteString(const CString& text) {
    const int length = text.GetLength();
    if (length < kLongLength) {
        WriteByte(static_cast<uint8_t>(length));
    } else if (length < kLongerLength) {
        WriteByte(kLongLength);
        WriteUInt16(static_cast<uint16_t>(length));
    } else {
        WriteByte(kLongLength);
        WriteUInt16(kWrittenLongerLength);
        WriteInt32(length);
    }
    Write(text.GetString(), length);
}

}  // namespace Engine
