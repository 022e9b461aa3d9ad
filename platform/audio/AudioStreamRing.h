#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

// Decoded frames of a stream on their way from the decoding thread to the mixer.
// Frames are counted from the last Clear(); the mixer reads frame i while frame i is
// below Written(). A loop point marks the count at which the source starts again
// from its first frame. Not locked itself: its owner's mixer lock guards it.
class AudioStreamRing {
public:
    static constexpr size_t kMaxLoopPoints = 16;
    static constexpr uint64_t kNoLoopPoint = UINT64_MAX;

    AudioStreamRing(uint16_t channels, uint32_t capacityFrames);

    void Clear();
    size_t Room() const { return capacity_ - static_cast<size_t>(written_ - read_); }
    void Write(const int16_t* frames, size_t count);
    bool LoopPointsFull() const { return loopPointCount_ == kMaxLoopPoints; }
    // The next frame written is the source's first again.
    void AddLoopPoint();
    bool EndOfData() const { return endOfData_; }
    void SetEndOfData(bool end) { endOfData_ = end; }

    uint64_t Written() const { return written_; }
    uint64_t ReadIndex() const { return read_; }
    void SetReadIndex(uint64_t index) { read_ = index; }
    const int16_t* Frame(uint64_t index) const { return &samples_[(index % capacity_) * channels_]; }
    uint64_t NextLoopPoint() const { return loopPointCount_ > 0 ? loopPoints_[loopPointFirst_] : kNoLoopPoint; }
    void DropLoopPoint();

private:
    uint16_t channels_;
    size_t capacity_;
    std::vector<int16_t> samples_;
    uint64_t written_ = 0;
    uint64_t read_ = 0;
    bool endOfData_ = false;
    std::array<uint64_t, kMaxLoopPoints> loopPoints_{};
    size_t loopPointFirst_ = 0;
    size_t loopPointCount_ = 0;
};

}  // namespace Platform
