/*
 * Recognises a picture by its opening bytes, hands the rest of the stream to the matching decoder
 * and keeps the resulting RGBA buffer. The decoders call back into Allocate to size the picture,
 * then write through GetPixels. Load ends with either a complete picture or an empty loader, since
 * its failing paths go through Free.
 */
#include "particles/decoders/CBitmapLoader.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "particles/decoders/CDdsDecoder.h"
#include "particles/decoders/CJpeg2000Decoder.h"
#include "particles/decoders/CJpegDecoder.h"
#include "particles/decoders/CPngDecoder.h"
#include "particles/decoders/CPsdDecoder.h"
#include "particles/decoders/CTgaDecoder.h"
#include "particles/files/CByteCursor.h"

namespace CBitmapIO {

namespace {

constexpr int kSignatureSize = 8;

bool Starts(const uint8_t* bytes, const char* text, int count) { return std::memcmp(bytes, text, count) == 0; }

}  // namespace

// TGA has no signature at its start, so its test comes last, on the rewound stream. Fewer than
// eight readable bytes give None, even where four would settle the format.
EFormat CBitmapLoader::DetectFormat(CFile& file) {
    const int start = file.Tell();
    uint8_t bytes[kSignatureSize] = {};
    const int read = file.Read(bytes, kSignatureSize);
    file.Seek(start, 0);
    if (read != kSignatureSize) return EFormat::None;
    if (Starts(bytes, "\x89PNG", 4)) return EFormat::Png;
    if (Starts(bytes, "\xFF\xD8\xFF\xE0", 4)) return EFormat::Jpeg;
    if (Starts(bytes, "8BPS", 4)) return EFormat::Psd;
    if (Starts(bytes, "DDS ", 4)) return EFormat::Dds;
    if (Starts(bytes + 4, "\x6A\x50\x20\x20", 4)) return EFormat::Jpeg2000;
    if (CTgaDecoder::IsHeader(file)) return EFormat::Tga;
    return EFormat::None;
}

bool CBitmapLoader::Load(CFile& file, int defaultAlpha, bool alphaOnly, int channel) {
    const EFormat format = DetectFormat(file);
    if (!alphaOnly) {
        Free();
        if (Decode(format, file, defaultAlpha)) return true;
        // A decoder may fail after Allocate, leaving a half-written picture to drop.
        Free();
        return false;
    }
    // The alpha source goes into a second loader, because decoding into this one would free the
    // pixels whose colours must stay.
    CBitmapLoader decoded;
    if (decoded.Decode(format, file, defaultAlpha) && StoreAlpha(decoded, channel)) return true;
    Free();
    return false;
}

bool CBitmapLoader::Decode(EFormat format, CFile& file, int defaultAlpha) {
    const auto alpha = static_cast<uint8_t>(defaultAlpha);
    switch (format) {
        case EFormat::Tga:
            return CTgaDecoder::Decode(CByteCursor::ReadRest(file), alpha, *this);
        case EFormat::Png:
            return CPngDecoder::Decode(CByteCursor::ReadRest(file), alpha, *this);
        case EFormat::Jpeg:
            return CJpegDecoder::Decode(CByteCursor::ReadRest(file), alpha, *this);
        case EFormat::Psd:
            return CPsdDecoder::Decode(CByteCursor::ReadRest(file), alpha, *this);
        case EFormat::Dds:
            // DDS takes no default alpha: uncompressed pixels without an alpha mask get 255.
            return CDdsDecoder::Decode(CByteCursor::ReadRest(file), *this);
        case EFormat::Jpeg2000:
            return CJpeg2000Decoder::Decode(CByteCursor::ReadRest(file), alpha, *this);
        default:
            return false;
    }
}

bool CBitmapLoader::StoreAlpha(const CBitmapLoader& decoded, int channel) {
    if (pixels_ == nullptr || decoded.width_ != width_ || decoded.height_ != height_) return false;
    if (channel < 0 || channel > 2) return false;
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    for (size_t i = 0; i < count; ++i) pixels_[i * 4 + 3] = decoded.pixels_[i * 4 + static_cast<size_t>(channel)];
    return true;
}

bool CBitmapLoader::Allocate(int64_t width, int64_t height) {
    Free();
    // Dividing instead of multiplying keeps huge claims from overflowing: for width 65536 the
    // limit is 67108864 / 65536 = 1024 rows, so 1025 is refused.
    if (width <= 0 || height <= 0 || width > kMaximumPixels || height > kMaximumPixels / width) return false;
    pixels_ = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(width * height), 4));
    if (pixels_ == nullptr) return false;
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    return true;
}

// The size is cleared too, so a caller must read width and height before detaching.
uint8_t* CBitmapLoader::Detach() {
    uint8_t* pixels = pixels_;
    pixels_ = nullptr;
    width_ = height_ = 0;
    return pixels;
}

void CBitmapLoader::Free() {
    std::free(pixels_);
    pixels_ = nullptr;
    width_ = height_ = 0;
}

}  // namespace CBitmapIO
