#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace CorvaneEngine {

class Image;
class PictureSource;

// A DXT1 to DXT5 texture file: the standard 128-byte header, then either one
// snappy-compressed stream of level 0's blocks (the device form, handed to the device as
// blocks) or plain blocks level after level (decoded here into RGBA when no render system
// exists).
class FileDDS {
public:
    static constexpr uint32_t kHeaderSize = 128;
    static constexpr uint32_t kLoadThreshold = 8388608;
    // The largest device-form payload (file size - 128) that is read.
    static constexpr uint32_t kReadBufferSize = 4194432;

    // Opens the file through the file system and reads the header; throws FileError for a
    // missing or short file, a file without a four-character code ("DDS format not
    // supported (only DXTn)!") or a variant the device lacks ("Video card not supported DXTn!").
    explicit FileDDS(const std::string& fileName);
    // The same over an open picture (taken over).
    explicit FileDDS(std::unique_ptr<PictureSource> file);
    virtual ~FileDDS();
    FileDDS(const FileDDS&) = delete;
    FileDDS& operator=(const FileDDS&) = delete;

    // Bytes of level k's block data: 0 for a format that is not DXT.
    uint64_t GetLevelSize(uint32_t level) const;
    // Reads level k into the picture; on failure logs the error, clears the picture, false.
    bool ReadLevels(Image& picture, uint32_t level);

    // Texture format code: 7 to 11 for DXT1 to DXT5 on the device, 3 when decoded here.
    uint32_t GetFormat() const { return format_; }
    uint32_t GetWidth() const { return (flags_ & kWidthValid) ? width_ : 1; }
    uint32_t GetHeight() const { return (flags_ & kHeightValid) ? height_ : 1; }
    // The header's mip count (1 when its flag is clear).
    uint32_t GetMipCount() const { return (flags_ & kMipCountValid) ? mipCount_ : 1; }
    // The levels the file can give: the device form holds level 0 only.
    uint32_t GetReadableLevels() const;
    bool IsDeviceForm() const { return format_ >= 7 && format_ <= 11; }

private:
    static constexpr uint32_t kHeightValid = 0x2;
    static constexpr uint32_t kWidthValid = 0x4;
    static constexpr uint32_t kMipCountValid = 0x20000;
    static constexpr uint32_t kFourCCPresent = 0x4;

    void ReadHeader();
    void ReadDeviceLevel(Image& picture, uint32_t width, uint32_t height, uint64_t size);
    void ReadPlainLevel(Image& picture, uint32_t width, uint32_t height, uint64_t size);
    // Which DXT variant the four-character code names: 1 to 5, or 0.
    uint32_t Variant() const;

    std::unique_ptr<PictureSource> file_;
    uint32_t flags_ = 0;
    uint32_t height_ = 0;
    uint32_t width_ = 0;
    uint32_t mipCount_ = 0;
    uint32_t pixelFormatFlags_ = 0;
    uint32_t fourCC_ = 0;
    uint32_t format_ = 3;
};

}  // namespace CorvaneEngine
