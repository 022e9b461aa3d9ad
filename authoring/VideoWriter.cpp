/*
 * Turns pictures into Theora packets and gathers them as Ogg pages in memory. The constructor
 * starts the stream with its headers, then each AddFrame encodes one picture and appends the pages
 * that are ready. The frame marked last flushes the rest, and the bytes are complete after it. Key
 * frame offsets and times are noted on the way for SeekFileBytes.
 */
#include "authoring/VideoWriter.h"

#include <stdexcept>

#include "authoring/ByteWriter.h"

namespace Authoring {

// Starts as a black picture: luma 16 and neutral chroma 128.
YCbCrFrame::YCbCrFrame(uint32_t frameWidth, uint32_t frameHeight)
    : width(frameWidth),
      height(frameHeight),
      y(static_cast<size_t>(frameWidth) * frameHeight, 16),
      cb(static_cast<size_t>(frameWidth / 2) * (frameHeight / 2), 128),
      cr(static_cast<size_t>(frameWidth / 2) * (frameHeight / 2), 128) {}

VideoWriter::VideoWriter(uint32_t width, uint32_t height, uint32_t framesPerSecond, uint32_t keyInterval, int quality)
    : framesPerSecond_(framesPerSecond) {
    if (width == 0 || height == 0 || width % 16 != 0 || height % 16 != 0 || framesPerSecond == 0 || keyInterval == 0) {
        throw std::runtime_error("video sizes must be multiples of 16, rates and key intervals above 0");
    }
    th_info info;
    th_info_init(&info);
    info.frame_width = width;
    info.frame_height = height;
    info.pic_width = width;
    info.pic_height = height;
    info.fps_numerator = framesPerSecond;
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = quality;
    // Six bits of the granule position count the frames since the last key frame, which allows
    // intervals up to 64.
    info.keyframe_granule_shift = 6;
    encoder_ = th_encode_alloc(&info);
    th_info_clear(&info);
    if (encoder_ == nullptr) throw std::runtime_error("the Theora encoder refused the video's settings");
    int interval = static_cast<int>(keyInterval);
    th_encode_ctl(encoder_, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof(interval));
    // A fixed serial number keeps the output the same for the same input.
    ogg_stream_init(&stream_, 0x5ca1ab1e);

    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    while (th_encode_flushheader(encoder_, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream_, &packet);
        // The identification header alone on the first page.
        if (first) WritePages(true);
        first = false;
    }
    th_comment_clear(&comment);
    // Flushing the remaining headers lets the first frame begin on a fresh page.
    WritePages(true);
}

VideoWriter::~VideoWriter() {
    th_encode_free(encoder_);
    ogg_stream_clear(&stream_);
}

void VideoWriter::WritePages(bool flush) {
    ogg_page page;
    // A flush forces out part-filled pages; pageout waits until enough data has gathered.
    while (flush ? ogg_stream_flush(&stream_, &page) : ogg_stream_pageout(&stream_, &page)) {
        bytes_.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        bytes_.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
}

void VideoWriter::AddFrame(const YCbCrFrame& frame, bool last) {
    th_ycbcr_buffer planes;
    const std::vector<uint8_t>* data[3] = {&frame.y, &frame.cb, &frame.cr};
    for (int plane = 0; plane < 3; ++plane) {
        planes[plane].width = static_cast<int>(plane == 0 ? frame.width : frame.width / 2);
        planes[plane].height = static_cast<int>(plane == 0 ? frame.height : frame.height / 2);
        planes[plane].stride = planes[plane].width;
        // The planes point into the frame's own vectors without a copy; the cast is needed because
        // the library's field is not const.
        planes[plane].data = const_cast<unsigned char*>(data[plane]->data());
    }
    if (th_encode_ycbcr_in(encoder_, planes) != 0) throw std::runtime_error("the Theora encoder refused a frame");
    ogg_packet packet;
    while (th_encode_packetout(encoder_, last ? 1 : 0, &packet) > 0) {
        if (th_packet_iskeyframe(&packet) == 1) {
            // The waiting packets must go out before the key frame's packet goes in. The size of
            // the bytes is then exactly where its page will start.
            WritePages(true);
            // Frame 30 at 15 frames per second gets the time 2.0.
            keyFrames_.push_back({static_cast<uint32_t>(bytes_.size()),
                                  static_cast<float>(frameCount_) / static_cast<float>(framesPerSecond_)});
        }
        ogg_stream_packetin(&stream_, &packet);
        ++frameCount_;
        WritePages(false);
    }
    if (last) WritePages(true);
}

std::string VideoWriter::SeekFileBytes(const std::vector<VideoKeyFrame>& keyFrames) {
    ByteWriter writer;
    writer.BeginFile("CVVKF", 100);
    writer.U32(static_cast<uint32_t>(keyFrames.size()));
    for (const VideoKeyFrame& key : keyFrames) {
        // Each key is written as its offset, three zero words and its time.
        writer.U32(key.offset);
        writer.U32(0);
        writer.U32(0);
        writer.U32(0);
        writer.F32(key.time);
    }
    return writer.TakeFile();
}

}  // namespace Authoring
