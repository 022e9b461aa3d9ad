#pragma once

#include <cstdint>

#include "particles/CBitmapFile.h"

namespace CBitmapIO {

enum class EFormat { None, Png, Jpeg, Psd, Dds, Jpeg2000, Tga };

// Decodes an embedded picture file into 32-bit pixels: bytes R, G, B, A per pixel, rows
// from the top down without gaps. The pixel buffer comes from std::malloc; whoever takes
// it with Detach releases it with std::free.
class CBitmapLoader {
public:
    // More pixels than this are refused whatever the file claims.
    static constexpr int64_t kMaximumPixels = int64_t{1} << 26;

    CBitmapLoader() = default;
    ~CBitmapLoader() { Free(); }
    CBitmapLoader(const CBitmapLoader&) = delete;
    CBitmapLoader& operator=(const CBitmapLoader&) = delete;

    // Recognises the format from the stream's position and decodes it. With `alphaOnly`
    // the picture must already have the file's size and only its alpha bytes change, to
    // the decoded value of `channel` (0 red, 1 green, 2 blue; the grey value of a grey
    // picture). Any failure frees the picture and returns false; nothing is thrown.
    bool Load(CFile& file, int defaultAlpha, bool alphaOnly, int channel);
    // The format of the first eight bytes from the stream's position, which is kept.
    static EFormat DetectFormat(CFile& file);

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    uint8_t* GetPixels() const { return pixels_; }
    // Hands over the pixels (null after a failed load) and empties the loader.
    uint8_t* Detach();
    void Free();

    // For the decoders: a zeroed picture of the size, or false for a size that is not
    // positive or is larger than kMaximumPixels.
    bool Allocate(int64_t width, int64_t height);

private:
    bool Decode(EFormat format, CFile& file, int defaultAlpha);
    bool StoreAlpha(const CBitmapLoader& decoded, int channel);

    int width_ = 0;
    int height_ = 0;
    uint8_t* pixels_ = nullptr;
};

}  // namespace CBitmapIO
