/*
 * Drives libogg and libtheora over one file: chunks go into the sync state, pages into the Theora
 * stream, packets into the decoder, and the last decoded frame into picture_. Open must succeed
 * before DecodeUntil or Seek can act; Close undoes it but keeps the file, so Open can run again.
 * Decoding and seeking both draw on TakePacket and so share one read position. A seek leaves its
 * finished picture waiting, marked by frameReady_, for the next DecodeUntil.
 */
#include "tools/VideoFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"

namespace GameTools {

namespace {

constexpr char kSeekMagic[5] = {'C', 'V', 'V', 'K', 'F'};

std::unique_ptr<CorvaneEngine::FileBinary> OpenThroughFileManager(const std::string& name) {
    CorvaneEngine::FileManager* files = CorvaneEngine::FileManager::Instance();
    if (files == nullptr)
        throw CorvaneEngine::FileError(u"Failed to open '" + CorvaneEngine::ToWideString(name) + u"' file");
    return files->OpenRead(name, VideoFile::kReadBufferSize);
}

}  // namespace

VideoFile::VideoFile(std::string fileName) : fileName_(std::move(fileName)) {
    try {
        file_ = OpenThroughFileManager(fileName_);
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
    state_ = kClosed;
    Open();
    timeBase_ = 0.0f;
    // Copied because Close clears header_, while these sizes stay readable. Theora codes in blocks
    // of 16, so a 1920 by 1080 picture has a coded height of 1088.
    codedWidth_ = header_.width;
    codedHeight_ = header_.height;
    pictureWidth_ = header_.frame_width;
    pictureHeight_ = header_.frame_height;
    LoadSeekFile();
}

VideoFile::~VideoFile() { Close(); }

void VideoFile::ThrowFormatError() {
    throw CorvaneEngine::Error(u"Incorrect file '" + CorvaneEngine::ToWideString(fileName_) + u"' format");
}

void VideoFile::LogFormatError() const {
    CorvaneEngine::LogError(u"Incorrect file '" + CorvaneEngine::ToWideString(fileName_) + u"' format");
}

bool VideoFile::ReadChunk() {
    // The file is read straight into libogg's own buffer, so ogg_sync_wrote must then be told how
    // many bytes really arrived.
    char* buffer = ogg_sync_buffer(&sync_, kChunkSize);
    if (buffer == nullptr) return false;
    uint32_t bytesRead = 0;
    file_->Read(buffer, 1, kChunkSize, &bytesRead);
    ogg_sync_wrote(&sync_, static_cast<long>(bytesRead));
    return bytesRead > 0;
}

bool VideoFile::TakePacket() {
    for (;;) {
        const int result = ogg_stream_packetout(&stream_, &packet_);
        if (result > 0) return true;
        if (result < 0) continue;  // a hole in the data: the next packet follows it
        // Pages already read come first; a chunk only when none is complete.
        if (ogg_sync_pageout(&sync_, &page_) > 0) {
            ogg_stream_pagein(&stream_, &page_);
        } else if (!ReadChunk()) {
            return false;
        }
    }
}

void VideoFile::Open() {
    if (state_ > kClosed) Close();
    file_->Seek(0, 0);
    stream_ = {};
    sync_ = {};
    page_ = {};
    packet_ = {};
    decoder_ = {};
    picture_ = {};
    streamFound_ = false;
    ogg_sync_init(&sync_);
    theora_comment_init(&comment_);
    theora_info_init(&header_);
    try {
        FindTheoraStream();
        ReadRemainingHeaders();
        // A frame image of a larger side could not be made: refused before the decoder
        // allocates its frames.
        if (header_.width > kLargestFrameSide || header_.height > kLargestFrameSide) ThrowFormatError();
    } catch (...) {
        // If the constructor called, no destructor will follow, so the library memory is released
        // here before the error goes on.
        ReleaseHeaderState();
        throw;
    }
    if (theora_decode_init(&decoder_, &header_) != 0) {
        ReleaseHeaderState();
        ThrowFormatError();
    }
    state_ = kOpen;
}

// Ogg puts the first pages of all streams ahead of any data page. Each is tried as a Theora
// header, and the first that parses is kept; the search ends at the first data page.
void VideoFile::FindTheoraStream() {
    for (;;) {
        while (ogg_sync_pageout(&sync_, &page_) > 0) {
            if (!ogg_page_bos(&page_)) {
                // Data pages before any Theora stream (a file of other streams only).
                if (!streamFound_) ThrowFormatError();
                // This page has already left the sync state, so it is handed on here or lost;
                // libogg rejects it if its serial number belongs to another stream.
                ogg_stream_pagein(&stream_, &page_);
                return;
            }
            if (streamFound_) continue;
            ogg_stream_init(&stream_, ogg_page_serialno(&page_));
            ogg_stream_pagein(&stream_, &page_);
            if (ogg_stream_packetout(&stream_, &packet_) > 0 &&
                theora_decode_header(&header_, &comment_, &packet_) >= 0) {
                streamFound_ = true;
            } else {
                ogg_stream_clear(&stream_);
            }
        }
        if (!ReadChunk()) ThrowFormatError();
    }
}

void VideoFile::ReadRemainingHeaders() {
    // Theora has three headers, and FindTheoraStream has read the first.
    int headers = 1;
    while (headers < 3) {
        const int result = ogg_stream_packetout(&stream_, &packet_);
        // A gap is fatal here, unlike in TakePacket, because the decoder cannot be set up without
        // all the headers.
        if (result < 0) ThrowFormatError();
        if (result > 0) {
            if (theora_decode_header(&header_, &comment_, &packet_) < 0) ThrowFormatError();
            ++headers;
            continue;
        }
        if (ogg_sync_pageout(&sync_, &page_) > 0) {
            ogg_stream_pagein(&stream_, &page_);
        } else if (!ReadChunk()) {
            ThrowFormatError();
        }
    }
}

void VideoFile::ReleaseHeaderState() {
    theora_comment_clear(&comment_);
    theora_info_clear(&header_);
    if (streamFound_) ogg_stream_clear(&stream_);
    streamFound_ = false;
    ogg_sync_clear(&sync_);
}

void VideoFile::Close() {
    if (state_ < kOpen) return;
    // The decoder goes first because it keeps a pointer to header_, which is cleared next.
    theora_clear(&decoder_);
    ReleaseHeaderState();
    state_ = kClosed;
}

void VideoFile::Start() {
    if (state_ == kClosed) Open();
    if (state_ == kOpen || state_ == kPaused || state_ == kFinished) state_ = kPlaying;
}

// timeBase_ is 0 until a seek sets it to the time of its seek point.
double VideoFile::FrameTime() { return theora_granule_time(&decoder_, decoder_.granulepos) + timeBase_; }

void VideoFile::Finish() {
    state_ = kFinished;
    currentTime_ = 0.0;
}

bool VideoFile::DecodeUntil(bool oneFrame, double target) {
    // Without a decoder there is nothing to decode (closed, or never opened).
    if (state_ < kOpen) return false;
    // With a seek table loaded the phase starts at kNoSeekYet, so decoding is refused until a seek
    // has brought it back to idle.
    if (seekTableLoaded_ && seekPhase_ != kSeekIdle) return false;
    // A seek has already decoded this picture, so it is handed out once without taking a packet,
    // whatever the target.
    if (frameReady_) {
        frameReady_ = false;
        return true;
    }
    currentTime_ = FrameTime();
    bool framePending = false;
    bool exhausted = false;
    bool firstPass = true;
    // At speed 2 and target 0.5, packets are decoded until the frame time passes 1.0001. The
    // margin absorbs rounding when the target equals a frame's time.
    while (oneFrame ? firstPass : speed * target + 0.0001 >= currentTime_) {
        firstPass = false;
        if (!TakePacket()) {
            exhausted = true;
            break;
        }
        if (theora_decode_packetin(&decoder_, &packet_) == OC_BADPACKET) {
            LogFormatError();
            exhausted = true;
            break;
        }
        currentTime_ = FrameTime();
        framePending = true;
    }
    if (framePending) {
        // Each packet has to go through the decoder, as later frames build on earlier ones, but
        // only the last picture is fetched.
        if (theora_decode_YUVout(&decoder_, &picture_) != 0) LogFormatError();
        return true;
    }
    // When the data runs out after a frame was decoded, that frame is returned first; a later call
    // that decodes nothing finishes the video.
    if (exhausted) Finish();
    return false;
}

// Drops the data buffered from the old position and rebuilds the decoder from header_, so the
// headers need not be read again. The offset need not be a page start, since libogg searches for
// the next one.
void VideoFile::RestartAt(uint32_t offset) {
    ogg_sync_reset(&sync_);
    ogg_stream_reset(&stream_);
    theora_clear(&decoder_);
    decoder_ = {};
    theora_decode_init(&decoder_, &header_);
    file_->Seek(0, static_cast<int32_t>(std::min(offset, file_->GetSize())));
    ReadChunk();
}

bool VideoFile::Seek(double target) {
    if (!seekTableLoaded_ || seekTable_.empty() || state_ < kOpen) return false;
    // A target before all points uses the first. The last match in table order wins: with points
    // at 0, 4 and 8, a target of 6.5 picks 4.
    const VideoSeekPoint* chosen = &seekTable_.front();
    for (const VideoSeekPoint& point : seekTable_) {
        // Compared at the table's precision: a target of a point's own time uses that point.
        if (point.time <= static_cast<float>(target)) chosen = &point;
    }
    const VideoSeekPoint point = *chosen;
    lastSeekPoint_ = point;
    timeBase_ = point.time;
    frameReady_ = false;
    RestartAt(point.offset);
    seekPhase_ = kAwaitingKeyFrame;
    for (;;) {
        // Running out of data (a time past the last frame, a truncated file) or a broken
        // packet ends the seek at the end of the video, so that the owner's end-of-video
        // path runs instead of every later decode being refused.
        if (!TakePacket()) {
            seekPhase_ = kSeekIdle;
            Finish();
            return false;
        }
        if (seekPhase_ == kAwaitingKeyFrame && theora_packet_iskeyframe(&packet_) == 1) seekPhase_ = kDecodingToTarget;
        if (theora_decode_packetin(&decoder_, &packet_) == OC_BADPACKET) {
            LogFormatError();
            seekPhase_ = kSeekIdle;
            Finish();
            return false;
        }
        currentTime_ = FrameTime();
        // Packets ahead of the key frame are decoded too, but cannot end the loop, since the
        // frames they build on were skipped.
        if (seekPhase_ == kDecodingToTarget && currentTime_ >= target) break;
    }
    seekPhase_ = kSeekIdle;
    // A seek ends in kOpen even if the video was playing, so the owner has to set it playing
    // again.
    state_ = kOpen;
    if (theora_decode_YUVout(&decoder_, &picture_) != 0) {
        LogFormatError();
    } else {
        frameReady_ = true;
    }
    return true;
}

void VideoFile::LoadSeekFile() {
    seekFileName_ = fileName_;
    // Four characters fit a dot and a three-letter extension: 'intro.ogg' becomes 'intro.vkf'.
    if (seekFileName_.find('.') != std::string::npos)
        seekFileName_.resize(seekFileName_.size() - std::min<size_t>(4, seekFileName_.size()));
    seekFileName_ += ".vkf";
    try {
        seekFile_ = OpenThroughFileManager(seekFileName_);
    } catch (const CorvaneEngine::Error&) {
        CorvaneEngine::LogError(u"(VideoFile::LoadSeekFile): File '" + CorvaneEngine::ToWideString(seekFileName_) +
                                u"' not found!");
        return;
    }
    try {
        if (!ReadSeekTable(*seekFile_)) return;
    } catch (const CorvaneEngine::Error&) {
        seekTable_.clear();
        return;
    }
    seekTableLoaded_ = true;
    seekPhase_ = kNoSeekYet;
}

bool VideoFile::ReadSeekTable(CorvaneEngine::FileBinary& file) {
    uint32_t storedSize = 0;
    char magic[5] = {};
    uint32_t version = 0;
    uint32_t count = 0;
    file.Read(&storedSize, 4, 1);
    file.Read(magic, 1, 5);
    file.Read(&version, 4, 1);
    const uint32_t size = file.GetSize();
    if (std::memcmp(magic, kSeekMagic, 5) != 0 || storedSize != size || version != kSeekFileVersion) return false;
    file.Read(&count, 4, 1);
    // The points must fit in the file before any is read.
    if (count > (size - kSeekHeaderSize) / VideoSeekPoint::kFileSize) return false;
    // Read into a separate list, so a read that throws adds nothing to seekTable_. Each point
    // takes 4 + 4 + 8 + 4 = 20 bytes.
    std::vector<VideoSeekPoint> points(count);
    for (VideoSeekPoint& point : points) {
        file.Read(&point.offset, 4, 1);
        file.Read(&point.reserved, 4, 1);
        file.Read(&point.extra, 8, 1);
        file.Read(&point.time, 4, 1);
    }
    seekTable_.insert(seekTable_.end(), points.begin(), points.end());
    return true;
}

}  // namespace GameTools
