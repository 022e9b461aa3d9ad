/*
 * Lets libvorbisfile read an AudioByteSource through C callbacks and hands out its output as
 * 16-bit frames. Open takes the format from the first link, and Read compares each new link with
 * it. Damage or a link that differs sets stopped_, after which Read gives 0 until SeekFrame
 * succeeds.
 */
#include "platform/audio/VorbisDecoder.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>

namespace Platform {
namespace {

// Follows fread: the result counts whole items, not bytes. The size test also keeps the division
// from dividing by zero.
size_t ReadBytes(void* buffer, size_t size, size_t count, void* source) {
    if (size == 0 || count > std::numeric_limits<size_t>::max() / size) return 0;
    return static_cast<AudioByteSource*>(source)->Read(buffer, size * count) / size;
}

int SeekBytes(void* source, ogg_int64_t offset, int whence) {
    auto* bytes = static_cast<AudioByteSource*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(bytes->Tell());
    if (whence == SEEK_END) base = static_cast<ogg_int64_t>(bytes->Length());
    // The target must lie between 0 and the largest ogg_int64_t. With SEEK_END and a length of
    // 1000, -1000 reaches offset 0 and -1001 is refused.
    if (offset < -base || offset > std::numeric_limits<ogg_int64_t>::max() - base) return -1;
    return bytes->Seek(static_cast<uint64_t>(base + offset)) ? 0 : -1;
}

long TellBytes(void* source) { return static_cast<long>(static_cast<AudioByteSource*>(source)->Tell()); }

constexpr int kMaxHolesInARow = 64;
// With no close callback, ov_clear leaves the source to its owner.
constexpr ov_callbacks kCallbacks = {ReadBytes, SeekBytes, nullptr, TellBytes};

}  // namespace

AudioResult<std::unique_ptr<PcmDecoder>> VorbisDecoder::Open(AudioByteSource& source) {
    if (!source.Seek(0)) return AudioError::FileRead;
    std::unique_ptr<VorbisDecoder> decoder(new VorbisDecoder());
    if (ov_open_callbacks(&source, &decoder->file_, nullptr, 0, kCallbacks) != 0) return AudioError::BadFormat;
    // Set only once the open has succeeded, so that the destructor, also on the error returns
    // below, clears only a file that was opened.
    decoder->open_ = true;
    const vorbis_info* info = ov_info(&decoder->file_, 0);
    ogg_int64_t total = ov_pcm_total(&decoder->file_, -1);
    if (info == nullptr || total < 0) return AudioError::BadFormat;
    if (info->channels < 1 || info->channels > 2) return AudioError::UnsupportedFormat;
    if (info->rate < kMinRate || info->rate > kMaxRate) return AudioError::UnsupportedFormat;
    decoder->channels_ = static_cast<uint16_t>(info->channels);
    decoder->rate_ = static_cast<uint32_t>(info->rate);
    decoder->totalFrames_ = static_cast<uint64_t>(total);
    return std::unique_ptr<PcmDecoder>(std::move(decoder));
}

VorbisDecoder::~VorbisDecoder() {
    if (open_) ov_clear(&file_);
}

size_t VorbisDecoder::Read(int16_t* frames, size_t frameCount) {
    const int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
    const size_t frameBytes = channels_ * sizeof(int16_t);
    size_t done = 0;
    int holes = 0;
    while (!stopped_ && done < frameCount) {
        int link = link_;
        // ov_read takes its length as an int; the cap of 1048576 bytes keeps the cast in range,
        // and the loop fetches the rest.
        size_t room = std::min<size_t>((frameCount - done) * frameBytes, 1u << 20);
        long got = ov_read(&file_, reinterpret_cast<char*>(frames + done * channels_), static_cast<int>(room),
                           bigEndian, 2, 1, &link);
        // 63 holes in a row are skipped; the 64th falls through to the error branch, so a badly
        // damaged file cannot hold the caller here for long.
        if (got == OV_HOLE && ++holes < kMaxHolesInARow) continue;  // a gap in the data: go on after it
        if (got <= 0) {
            // 0 is the plain end of the data; only a negative result marks the stream as stopped.
            stopped_ = got < 0;
            break;
        }
        if (link != link_) {
            const vorbis_info* info = ov_info(&file_, link);
            if (info == nullptr || info->channels != channels_ || info->rate != static_cast<long>(rate_)) {
                // The block just decoded is already in the buffer but is not counted in done, so
                // the caller does not take it for valid frames.
                stopped_ = true;
                break;
            }
            link_ = link;
        }
        done += static_cast<size_t>(got) / frameBytes;
        holes = 0;
    }
    return done;
}

bool VorbisDecoder::SeekFrame(uint64_t frame) {
    if (frame > totalFrames_) return false;
    if (ov_pcm_seek(&file_, static_cast<ogg_int64_t>(frame)) != 0) return false;
    stopped_ = false;
    return true;
}

}  // namespace Platform
