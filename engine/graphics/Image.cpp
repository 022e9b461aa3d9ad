/*
 * Holds one picture as a single block of rows and works on its pixels: changing depth, mirroring,
 * resampling, filling, copying and blending. Create sets the size, depth and buffer, and the
 * drawing methods write into what it has set up. Where size or depth changes in place, the result
 * is built in a temporary image and moved in through TakeFrom, because the old pixels are still
 * being read. Blit and BlendOver bring a source of another depth to the one they need through
 * ConvertInto before touching the target.
 */
#include "engine/graphics/Image.h"

#include <algorithm>
#include <cstring>

namespace CorvaneEngine {

namespace {

// Grey level of a colour; the weights are single-precision values, as the pictures of the
// data were made with them.
uint8_t GreyOf(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint8_t>(0.222f * red + 0.707f * green + 0.071f * blue);
}

// A colour component 0 to 1 as a byte, the fraction dropped (out-of-range values clamp).
uint8_t ComponentByte(float value) {
    float scaled = value * 255.0f;
    // Written as a negated test so that NaN, which fails the comparison, also gives 0 and does not
    // reach the cast.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<uint8_t>(scaled);
}

void ConvertPixels(const Image& source, Image& target) {
    const uint32_t from = source.GetBits();
    const uint32_t to = target.GetBits();
    const size_t count = static_cast<size_t>(source.GetWidth()) * source.GetHeight();
    const uint8_t* in = source.GetPixels();
    uint8_t* out = target.GetPixels();
    if (in == nullptr || out == nullptr) return;
    if (from == 8 && (to == 24 || to == 32)) {
        const size_t step = to / 8;
        // A grey level is repeated in all bytes of the pixel, alpha included: 200 becomes 200,
        // 200, 200, 200 at 32 bits.
        for (size_t i = 0; i < count; ++i, out += step) std::memset(out, in[i], step);
    } else if (from == 24 && to == 8) {
        for (size_t i = 0; i < count; ++i, in += 3) out[i] = GreyOf(in[0], in[1], in[2]);
    } else if (from == 24 && to == 32) {
        for (size_t i = 0; i < count; ++i, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
        }
    } else if (from == 32 && to == 8) {
        // Going from 32 to 8 bits keeps the alpha and drops the colour, unlike the 24-bit case,
        // which computes a grey level.
        for (size_t i = 0; i < count; ++i, in += 4) out[i] = in[3];
    } else if (from == 32 && to == 24) {
        for (size_t i = 0; i < count; ++i, in += 4, out += 3) std::memcpy(out, in, 3);
    }
}

// The source pixel index that a result pixel takes when resampling n pixels to m.
uint32_t NearestIndex(uint32_t index, uint32_t sourceCount, uint32_t resultCount) {
    if (resultCount <= 1 || sourceCount == 0) return 0;
    // Maps the first index to the first and the last to the last: from 8 pixels to 4, the indices
    // 0 to 3 give 0, 2, 4 and 7.
    return static_cast<uint32_t>(static_cast<uint64_t>(index) * (sourceCount - 1) / (resultCount - 1));
}

}  // namespace

bool Image::Create(uint32_t width, uint32_t height, uint32_t bits, bool allocate, int32_t byteSize,
                   int32_t pixelFormat) {
    // Multiplied in 64 bits so that a huge size is refused instead of wrapping: 65536 x 65536 at
    // 32 bits is 17179869184 bytes, but would be 0 in 32-bit arithmetic.
    const uint64_t size =
        byteSize > 0 ? static_cast<uint64_t>(byteSize) : static_cast<uint64_t>(width) * height * bits / 8;
    if (size > kMaxByteSize) {
        Clear();
        return false;
    }
    // A change of shape drops the buffer even when it would be large enough, so bytes that survive
    // belong to an image of the same width, height and depth.
    if (!empty_ && (width != width_ || height != height_ || bits != bits_)) {
        pixels_.reset();
    }
    // The old buffer is kept only while it holds the new size.
    if (pixels_ && size > static_cast<uint64_t>(std::max(byteSize_, 0))) {
        pixels_.reset();
    }
    empty_ = false;
    width_ = width;
    height_ = height;
    bits_ = bits;
    byteSize_ = static_cast<int32_t>(size);
    if (pixelFormat == 0) {
        pixelFormat = bits == 8 ? 1 : bits == 24 ? 2 : bits == 32 ? 4 : 0;
    }
    pixelFormat_ = pixelFormat;
    if (!pixels_ && allocate) {
        // The new bytes are not initialised, so the caller has to write them. A zero-byte image
        // still gets one byte, which keeps HasPixels true for it.
        pixels_.reset(new uint8_t[size == 0 ? 1 : size]);
    }
    return true;
}

void Image::Clear() {
    pixels_.reset();
    width_ = 0;
    height_ = 0;
    bits_ = 0;
    byteSize_ = 0;
    pixelFormat_ = 0;
    empty_ = true;
}

void Image::TakeFrom(Image& other) {
    // Without this test the Clear at the end would wipe the image's own contents.
    if (&other == this) return;
    empty_ = other.empty_;
    width_ = other.width_;
    height_ = other.height_;
    bits_ = other.bits_;
    byteSize_ = other.byteSize_;
    pixelFormat_ = other.pixelFormat_;
    pixels_ = std::move(other.pixels_);
    other.Clear();
}

void Image::CopyFrom(const Image& source) {
    if (&source == this) return;
    if (source.empty_) {
        Clear();
        return;
    }
    Create(source.width_, source.height_, source.bits_, source.HasPixels(), source.byteSize_, source.pixelFormat_);
    if (source.HasPixels() && HasPixels()) {
        std::memcpy(pixels_.get(), source.pixels_.get(), static_cast<size_t>(byteSize_));
    }
}

void Image::CreateDefault() {
    constexpr uint32_t kSize = 64;
    constexpr uint32_t kCell = 8;
    Create(kSize, kSize, 24);
    Fill(0.0f, 0.0f, 0.0f, 1.0f);
    Image yellow;
    yellow.Create(kCell, kCell, 32);
    yellow.Fill(1.0f, 1.0f, 0.0f, 1.0f);
    for (uint32_t cy = 0; cy < kSize / kCell; ++cy) {
        for (uint32_t cx = 0; cx < kSize / kCell; ++cx) {
            if ((cx + cy) % 2 == 0) Blit(cx * kCell, cy * kCell, yellow);
        }
    }
}

void Image::ConvertFormat(uint32_t newBits, Image* target) {
    if (target != nullptr) {
        ConvertInto(newBits, *target);
    } else if (newBits != bits_) {
        // The old pixels are read while the result is written, so the new depth needs a buffer of
        // its own before it replaces this one.
        Image temporary;
        ConvertInto(newBits, temporary);
        TakeFrom(temporary);
    }
}

void Image::ConvertInto(uint32_t newBits, Image& target) const {
    // Create would drop the very pixels that are still to be read, so converting an image into
    // itself is ignored.
    if (&target == this) return;
    if (newBits == bits_) {
        target.CopyFrom(*this);
        return;
    }
    if (target.Create(width_, height_, newBits)) ConvertPixels(*this, target);
}

void Image::SwapRedBlue() {
    if (!HasPixels() || (bits_ != 24 && bits_ != 32)) return;
    const size_t step = bits_ / 8;
    const size_t count = static_cast<size_t>(width_) * height_;
    uint8_t* p = pixels_.get();
    for (size_t i = 0; i < count; ++i, p += step) std::swap(p[0], p[2]);
}

void Image::FlipHorizontal() {
    if (!HasPixels() || width_ < 2) return;
    const size_t step = bits_ / 8;
    if (step == 0 || step > 4) return;
    for (uint32_t y = 0; y < height_; ++y) {
        uint8_t* left = Row(y);
        uint8_t* right = left + (width_ - 1) * step;
        // Swaps pairs from both ends until they meet: with 5 pixels 0 and 4, then 1 and 3, while 2
        // stays.
        for (; left < right; left += step, right -= step) {
            uint8_t held[4];
            std::memcpy(held, left, step);
            std::memcpy(left, right, step);
            std::memcpy(right, held, step);
        }
    }
}

void Image::ResizeFrom(const Image& source, uint32_t newWidth, uint32_t newHeight) {
    if (&source == this) {
        Resize(newWidth, newHeight);
        return;
    }
    if (newWidth == source.width_ && newHeight == source.height_) {
        CopyFrom(source);
        return;
    }
    if (!Create(newWidth, newHeight, source.bits_) || !source.HasPixels() || source.width_ == 0 ||
        source.height_ == 0) {
        return;
    }
    const size_t step = source.bits_ / 8;
    for (uint32_t j = 0; j < newHeight; ++j) {
        const uint8_t* sourceRow = source.Row(NearestIndex(j, source.height_, newHeight));
        uint8_t* out = Row(j);
        for (uint32_t i = 0; i < newWidth; ++i, out += step) {
            // Each result pixel is a plain copy of one source pixel, without blending; halving a
            // row of 4 takes pixels 0 and 3.
            std::memcpy(out, sourceRow + NearestIndex(i, source.width_, newWidth) * step, step);
        }
    }
}

void Image::Resize(uint32_t newWidth, uint32_t newHeight) {
    Image temporary;
    temporary.ResizeFrom(*this, newWidth, newHeight);
    // If the new size was refused, the temporary is empty and this image becomes empty too.
    TakeFrom(temporary);
}

void Image::Fill(float red, float green, float blue, float alpha) {
    if (!HasPixels()) return;
    const size_t count = static_cast<size_t>(width_) * height_;
    uint8_t* p = pixels_.get();
    if (bits_ == 8) {
        const float grey = 0.222f * red + 0.707f * green + 0.071f * blue;
        std::memset(p, ComponentByte(grey), count);
        return;
    }
    if (bits_ != 24 && bits_ != 32) return;
    const uint8_t colour[4] = {ComponentByte(red), ComponentByte(green), ComponentByte(blue), ComponentByte(alpha)};
    const size_t step = bits_ / 8;
    for (size_t i = 0; i < count; ++i, p += step) std::memcpy(p, colour, step);
}

void Image::Blit(uint32_t x, uint32_t y, const Image& source) {
    const Image* from = &source;
    Image converted;
    if (source.bits_ != bits_) {
        source.ConvertInto(bits_, converted);
        from = &converted;
    }
    if (!HasPixels() || !from->HasPixels()) return;
    // x is compared first because width_ - x is unsigned and would wrap; an 8-pixel source placed
    // at 60 in a 64-pixel row is cut to 4.
    const uint32_t copyWidth = x >= width_ ? 0 : std::min(width_ - x, from->width_);
    const uint32_t copyHeight = y >= height_ ? 0 : std::min(height_ - y, from->height_);
    const size_t step = bits_ / 8;
    for (uint32_t i = 0; i < copyHeight; ++i) {
        std::memcpy(Row(y + i) + x * step, from->Row(i), copyWidth * step);
    }
}

void Image::BlendOver(uint32_t x, uint32_t y, const Image& source) {
    const Image* from = &source;
    Image converted;
    if (source.bits_ != 32) {
        // A 24-bit source becomes fully opaque here, while an 8-bit one uses its level both as
        // colour and as alpha.
        source.ConvertInto(32, converted);
        from = &converted;
    }
    if (!HasPixels() || !from->HasPixels() || x >= width_ || y >= height_) return;
    if (bits_ != 8 && bits_ != 24 && bits_ != 32) return;
    const uint32_t right = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{x} + from->width_, width_));
    const uint32_t top = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{y} + from->height_, height_));
    const size_t step = bits_ / 8;
    for (uint32_t row = y; row < top; ++row) {
        const uint8_t* in = from->Row(row - y);
        uint8_t* out = Row(row) + static_cast<size_t>(x) * step;
        for (uint32_t column = x; column < right; ++column, in += 4, out += step) {
            const float a = in[3] / 255.0f;
            const float keep = 1.0f - a;
            if (bits_ == 8) {
                // Plain average of the three components, not the weights used by GreyOf.
                const int grey = (in[0] + in[1] + in[2]) / 3;
                out[0] = static_cast<uint8_t>(grey * a + out[0] * keep);
                continue;
            }
            // Source 200 with alpha 128 over 100 gives 100.4 + 49.8, stored as 150.
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(in[c] * a + out[c] * keep);
            if (bits_ == 32) {
                // Alpha 128 over 100 gives 128 + 49.8, stored as 177. The limit below catches a
                // sum that rounds up to 255 or more.
                const float alpha = out[3] * keep + in[3];
                out[3] = alpha >= 255.0f ? 255 : static_cast<uint8_t>(alpha);
            }
        }
    }
}

void Image::CopyRect(const Image& source, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    if (&source == this) {
        Crop(x, y, width, height);
        return;
    }
    // A rectangle starting outside the source is cut to nothing.
    width = x >= source.width_ ? 0 : std::min(width, source.width_ - x);
    height = y >= source.height_ ? 0 : std::min(height, source.height_ - y);
    if (!Create(width, height, source.bits_) || !source.HasPixels()) return;
    const size_t step = source.bits_ / 8;
    for (uint32_t i = 0; i < height; ++i) {
        std::memcpy(Row(i), source.Row(y + i) + static_cast<size_t>(x) * step, width * step);
    }
}

// x and y count from the bottom left corner, since row 0 is the bottom row. The temporary is
// needed because Create would otherwise change the image that is being read.
void Image::Crop(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    Image temporary;
    temporary.CopyRect(*this, x, y, width, height);
    TakeFrom(temporary);
}

}  // namespace CorvaneEngine
