#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theora.h>

#include "tools/VideoSeekPoint.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace GameTools {

// One Ogg file with a Theora stream: reads its headers, decodes its frames up to a
// requested time and, with the seek table kept beside it in a ".vkf" file, restarts at a
// key frame before any time. Other streams in the file are ignored.
class VideoFile {
public:
    enum State : int32_t { kNotOpened = 0, kClosed = 1, kOpen = 2, kPlaying = 3, kPaused = 4, kFinished = 5 };
    // 3 idle; 0 a seek table was loaded and no seek has run; 1 restarted, waiting for a key
    // frame; 2 key frame seen, decoding up to the target.
    enum SeekPhase : int32_t { kNoSeekYet = 0, kAwaitingKeyFrame = 1, kDecodingToTarget = 2, kSeekIdle = 3 };

    static constexpr uint32_t kChunkSize = 16384;
    static constexpr uint32_t kReadBufferSize = 0x200000;
    // The largest coded frame side: a frame image of a larger side could not be made.
    static constexpr uint32_t kLargestFrameSide = 32768;
    static constexpr uint32_t kSeekFileVersion = 100;
    // u32 size, five magic bytes, u32 version, u32 count.
    static constexpr uint32_t kSeekHeaderSize = 17;

    // Opens the file through the file manager (a file that cannot be opened ends the
    // program), reads its headers (a file that is not Ogg Theora throws Error) and loads
    // the seek table.
    explicit VideoFile(std::string fileName);
    virtual ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // Reads the headers from the start of the file and sets up the decoder: state 2.
    void Open();
    // Releases the decoder and the Ogg state: state 1.
    void Close();
    // Closed: Open, then playing; open, paused or finished: playing.
    void Start();
    // Decodes up to the target time (times the speed), or exactly one frame; true when a
    // new frame is in the picture.
    bool DecodeUntil(bool oneFrame, double target);
    // Restarts at the seek point before the target and decodes up to it; nothing without a
    // seek table. A seek that runs out of data finishes the video.
    bool Seek(double target);
    void LoadSeekFile();

    const std::string& GetFileName() const { return fileName_; }
    const std::string& GetSeekFileName() const { return seekFileName_; }
    uint32_t GetCodedWidth() const { return codedWidth_; }
    uint32_t GetCodedHeight() const { return codedHeight_; }
    uint32_t GetPictureWidth() const { return pictureWidth_; }
    uint32_t GetPictureHeight() const { return pictureHeight_; }
    uint32_t GetPictureOffsetX() const { return header_.offset_x; }
    double GetCurrentTime() const { return currentTime_; }
    int32_t GetState() const { return state_; }
    void SetState(int32_t state) { state_ = state; }
    int32_t GetSeekPhase() const { return seekPhase_; }
    bool HasSeekTable() const { return seekTableLoaded_; }
    const std::vector<VideoSeekPoint>& GetSeekTable() const { return seekTable_; }
    const VideoSeekPoint& GetLastSeekPoint() const { return lastSeekPoint_; }
    float GetTimeBase() const { return timeBase_; }
    // The decoded picture: rows from the top of the frame, strides may be negative.
    const yuv_buffer& GetPicture() const { return picture_; }

    float speed = 1.0f;

private:
    [[noreturn]] void ThrowFormatError();
    void LogFormatError() const;
    // Reads one chunk into the sync state; false when the data is exhausted.
    bool ReadChunk();
    // The next packet of the Theora stream, reading chunks as needed; false when exhausted.
    bool TakePacket();
    void FindTheoraStream();
    void ReadRemainingHeaders();
    void ReleaseHeaderState();
    double FrameTime();
    void RestartAt(uint32_t offset);
    // The end of the data: the video is finished and its time is 0.
    void Finish();
    bool ReadSeekTable(CorvaneEngine::FileBinary& file);

    std::string fileName_;
    uint32_t codedWidth_ = 0;
    uint32_t codedHeight_ = 0;
    uint32_t pictureWidth_ = 0;
    uint32_t pictureHeight_ = 0;
    ogg_stream_state stream_{};
    ogg_sync_state sync_{};
    ogg_page page_{};
    ogg_packet packet_{};
    bool streamFound_ = false;
    theora_comment comment_{};
    theora_info header_{};
    theora_state decoder_{};
    yuv_buffer picture_{};
    std::unique_ptr<CorvaneEngine::FileBinary> file_;
    double currentTime_ = 0.0;
    int32_t state_ = kNotOpened;
    bool frameReady_ = false;
    std::vector<VideoSeekPoint> seekTable_;
    bool seekTableLoaded_ = false;
    VideoSeekPoint lastSeekPoint_;
    float timeBase_ = 0.0f;
    int32_t seekPhase_ = kSeekIdle;
    std::unique_ptr<CorvaneEngine::FileBinary> seekFile_;
    std::string seekFileName_;
};

}  // namespace GameTools
