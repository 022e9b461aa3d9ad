#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CorvaneEngine {

class PictureSource;

// The engine's in-memory picture: 8-, 24- or 32-bit pixels, rows bottom row first,
// bytes red, green, blue (and alpha). An 8-bit image holds grey levels, or the alpha of
// the 32-bit image it was made from.
class Image {
public:
    // The largest pixel buffer an image may hold; larger sizes are refused by Create.
    static constexpr uint64_t kMaxByteSize = 0x7fffffffu;

    // Pixel buffers up to this size are always allowed from a compressed file; larger ones
    // only when the file is large enough to plausibly hold them (see IsPlausibleSize).
    static constexpr uint64_t kSmallPictureBytes = 16u << 20;

    // Whether a compressed file of fileBytes can decode to pixelBytes, given the format's
    // largest expansion ratio: guards against huge allocations announced by tiny files.
    static bool IsPlausibleSize(uint64_t pixelBytes, uint64_t fileBytes, uint64_t maxRatio) {
        return pixelBytes <= kSmallPictureBytes || pixelBytes / maxRatio <= fileBytes;
    }

    Image() = default;
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Sets the size; reuses the buffer when the size is unchanged and it is large enough.
    // byteSize 0 means width x height x bits / 8; pixelFormat 0 comes from the bits.
    // Returns false (and leaves the image empty) when the byte size is over kMaxByteSize.
    bool Create(uint32_t width, uint32_t height, uint32_t bits, bool allocate = true, int32_t byteSize = 0,
                int32_t pixelFormat = 0);
    void Clear();
    // The 64 x 64 yellow and black checkerboard that stands in for a missing picture.
    void CreateDefault();

    void ConvertFormat(uint32_t newBits, Image* target = nullptr);
    // ConvertFormat into another image, leaving this one unchanged.
    void ConvertInto(uint32_t newBits, Image& target) const;
    void SwapRedBlue();
    void FlipHorizontal();
    void ResizeFrom(const Image& source, uint32_t newWidth, uint32_t newHeight);
    void Resize(uint32_t newWidth, uint32_t newHeight);
    void Fill(float red, float green, float blue, float alpha);
    void Blit(uint32_t x, uint32_t y, const Image& source);
    void BlendOver(uint32_t x, uint32_t y, const Image& source);
    void CopyRect(const Image& source, uint32_t x, uint32_t y, uint32_t width, uint32_t height);
    void Crop(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
    // Makes this image an exact copy of the source (size, bits, byte size, format, bytes).
    void CopyFrom(const Image& source);

    // Picture files. Load reads through the virtual file system (extensions bmp, tga, jpg,
    // png, compared case-sensitively); LoadFromDisk reads a disk path (also jpeg); Save
    // writes by the path's extension, case-insensitively. Errors are logged; false on failure.
    bool Load(const std::string& fileName, bool loadPixels = true);
    bool LoadFromDisk(const std::u16string& path);
    bool Save(const std::u16string& path) const;

    // The readers, over an open picture. They throw FileError for a file they refuse
    // (BMP, TGA) or return false after logging (JPEG, PNG).
    bool ReadBMP(PictureSource& source, bool loadPixels);
    bool ReadTGA(PictureSource& source, bool loadPixels);
    bool ReadJPEG(PictureSource& source, bool loadPixels);
    bool ReadPNG(PictureSource& source, bool loadPixels);

    // The writers; each encodes into a byte block that Save then writes to the file.
    void EncodeBMP(std::vector<uint8_t>& out) const;
    void EncodeTGA(std::vector<uint8_t>& out) const;
    bool EncodeJPEG(std::vector<uint8_t>& out) const;
    bool EncodePNG(std::vector<uint8_t>& out) const;

    bool IsEmpty() const { return empty_; }
    uint32_t GetWidth() const { return width_; }
    uint32_t GetHeight() const { return height_; }
    uint32_t GetBits() const { return bits_; }
    uint32_t GetBytesPerPixel() const { return bits_ / 8; }
    int32_t GetByteSize() const { return byteSize_; }
    int32_t GetPixelFormat() const { return pixelFormat_; }
    uint8_t* GetPixels() { return pixels_.get(); }
    const uint8_t* GetPixels() const { return pixels_.get(); }
    bool HasPixels() const { return pixels_ != nullptr; }
    // Pointer to the first byte of row y (row 0 is the bottom row).
    uint8_t* Row(uint32_t y) { return pixels_.get() + static_cast<size_t>(y) * RowBytes(); }
    const uint8_t* Row(uint32_t y) const { return pixels_.get() + static_cast<size_t>(y) * RowBytes(); }
    size_t RowBytes() const { return static_cast<size_t>(width_) * (bits_ / 8); }

    // Takes over another image's contents, leaving it empty.
    void TakeFrom(Image& other);

private:
    bool ReadPicture(PictureSource& source, const std::u16string& extension, bool loadPixels);
    bool WriteFile(const std::u16string& path, const std::vector<uint8_t>& bytes) const;

    bool empty_ = true;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t bits_ = 0;
    int32_t byteSize_ = 0;
    std::unique_ptr<uint8_t[]> pixels_;
    int32_t pixelFormat_ = 0;
};

}  // namespace CorvaneEngine
