#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <theora/theora.h>

namespace CorvaneEngine {
class Image;
}

namespace GameTools {

// Turns decoded 4:2:0 Y'CbCr pictures into a video player's frame image: 32-bit words
// A << 24 | R << 16 | G << 8 | B, bottom row first, the video in the first W columns of the
// first H rows. Colours come from integer tables; the picture is walked from its last luma
// row (the bottom of the frame) to its first. Pixels whose alpha is 2 or less become
// transparent black. Each conversion may be given a function that hears of every frame row
// it has finished for good, in order from the first.
class VideoFrameConverter {
public:
    using RowFinished = std::function<void(uint32_t row)>;

    // The video's size in pixels; the frame image must be at least that large.
    VideoFrameConverter(uint32_t width, uint32_t height) : width_(width), height_(height) {}

    // Every pixel opaque.
    void Plain(const yuv_buffer& picture, CorvaneEngine::Image& frame, const RowFinished& finished = {}) const;
    // Colour from the left half, alpha from the blue of the right half, which turns transparent.
    void PackedAlpha(const yuv_buffer& picture, CorvaneEngine::Image& frame, const RowFinished& finished = {}) const;
    // Alpha from the red of the alpha video's picture, read from its column offsetX on. Pixels
    // beyond the alpha picture are transparent.
    void AlphaVideo(const yuv_buffer& picture, const yuv_buffer& alpha, uint32_t offsetX, CorvaneEngine::Image& frame,
                    const RowFinished& finished = {}) const;
    // Alpha from a mask plane of one byte per pixel, width x height bytes, bottom row first.
    void Mask(const yuv_buffer& picture, const std::vector<uint8_t>& mask, CorvaneEngine::Image& frame,
              const RowFinished& finished = {}) const;
    // Colour from a still picture of the video's size (8, 24 or 32 bits, bottom row first),
    // alpha from the alpha video as in AlphaVideo.
    void StillPicture(const CorvaneEngine::Image& still, const yuv_buffer& alpha, uint32_t offsetX,
                      CorvaneEngine::Image& frame, const RowFinished& finished = {}) const;

    // R, G, B of one Y'CbCr sample, each clamped to 0..255.
    static void ToRgb(uint8_t y, uint8_t cb, uint8_t cr, int32_t& red, int32_t& green, int32_t& blue);
    static uint32_t Pack(uint32_t alpha, int32_t red, int32_t green, int32_t blue);
    // The scaled luma plus the blue share of Cb, clamped.
    static int32_t Blue(uint8_t y, uint8_t cb);
    // The scaled luma plus the red share of Cr, clamped.
    static int32_t Red(uint8_t y, uint8_t cr);

private:
    // The rows and columns of the picture that the conversion covers.
    uint32_t Rows(const yuv_buffer& picture) const;
    uint32_t Columns(const yuv_buffer& picture) const;
    // Converts the covered rows into opaque pixels, handing each frame row to
    // eachRow(row, columns, words) after it is written, and then to finished.
    template <typename EachRow>
    void ConvertRows(const yuv_buffer& picture, CorvaneEngine::Image& frame, EachRow eachRow,
                     const RowFinished& finished) const;
    template <typename AlphaOf>
    void Convert(const yuv_buffer& picture, CorvaneEngine::Image& frame, AlphaOf alphaOf,
                 const RowFinished& finished) const;
    // Alpha of the pixel at image row `row` and column x from an alpha picture; 0 outside it.
    static int32_t AlphaAt(const yuv_buffer& alpha, uint32_t offsetX, uint32_t row, uint32_t x);

    uint32_t width_;
    uint32_t height_;
};

}  // namespace GameTools
