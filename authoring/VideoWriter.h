#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

namespace Authoring {

// One picture in 4:2:0 Y'CbCr: full-size luma, half-size chroma, rows from the top.
struct YCbCrFrame {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> y;
    std::vector<uint8_t> cb;
    std::vector<uint8_t> cr;

    YCbCrFrame(uint32_t frameWidth, uint32_t frameHeight);
    uint8_t& Y(uint32_t x, uint32_t row) { return y[static_cast<size_t>(row) * width + x]; }
    uint8_t& Cb(uint32_t x, uint32_t row) { return cb[static_cast<size_t>(row / 2) * (width / 2) + x / 2]; }
    uint8_t& Cr(uint32_t x, uint32_t row) { return cr[static_cast<size_t>(row / 2) * (width / 2) + x / 2]; }
};

// A key frame's place in the encoded file: its page's byte offset and its start time.
struct VideoKeyFrame {
    uint32_t offset = 0;
    float time = 0.0f;
};

// Encodes frames with libtheora into an Ogg stream. Every key frame starts a page of its
// own, so reading can restart at its offset; the seek table lists them.
class VideoWriter {
public:
    // Width and height must be multiples of 16; a key frame at least every keyInterval frames.
    VideoWriter(uint32_t width, uint32_t height, uint32_t framesPerSecond, uint32_t keyInterval, int quality);
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // The last frame ends the stream.
    void AddFrame(const YCbCrFrame& frame, bool last);

    const std::string& GetBytes() const { return bytes_; }
    const std::vector<VideoKeyFrame>& GetKeyFrames() const { return keyFrames_; }

    // The seek file ("CVVKF" 100) of a list of key frames.
    static std::string SeekFileBytes(const std::vector<VideoKeyFrame>& keyFrames);

private:
    void WritePages(bool flush);

    th_enc_ctx* encoder_ = nullptr;
    ogg_stream_state stream_{};
    uint32_t framesPerSecond_;
    uint32_t frameCount_ = 0;
    std::string bytes_;
    std::vector<VideoKeyFrame> keyFrames_;
};

}  // namespace Authoring
