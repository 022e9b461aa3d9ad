/*
 * Feeds PCM samples to libvorbis in chunks and gathers the resulting Ogg pages in a string. Build
 * makes one Encoder per sound; its Encode writes the headers, submits the samples, marks the end
 * and drains finished packets after each step. WriteTo puts the result in a file.
 */
#include "authoring/VorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <stdexcept>

#include "authoring/WriteFile.h"

namespace Authoring {
namespace {

constexpr int kSerialNumber = 0x5153;
constexpr size_t kBlockFrames = 1024;

// Owns libvorbis's encoder state for one stream.
class Encoder {
public:
    Encoder(const PcmBuffer& sound, float quality) {
        vorbis_info_init(&info_);
        if (vorbis_encode_init_vbr(&info_, static_cast<long>(sound.channels), static_cast<long>(sound.rate), quality) !=
            0) {
            // The destructor does not run when a constructor throws, so the info is cleared by
            // hand.
            vorbis_info_clear(&info_);
            throw std::invalid_argument("libvorbisenc refused the channels, rate or quality");
        }
        vorbis_comment_init(&comment_);
        // The order matters: the analysis state is built on the info and the block on the analysis
        // state. The destructor clears them in reverse.
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, kSerialNumber);
    }
    ~Encoder() {
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    // The library structures point to one another, so a copy would share and then free the same
    // memory twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Works once per Encoder, since it ends the stream and moves the output away.
    std::string Encode(const PcmBuffer& sound) {
        WriteHeaders();
        const size_t frames = sound.Frames();
        for (size_t first = 0; first < frames; first += kBlockFrames) {
            // A sound of 2500 frames goes in as 1024, 1024 and 452.
            const size_t count = std::min(kBlockFrames, frames - first);
            // libvorbis wants one array per channel while the samples are interleaved: in stereo,
            // frame 5 of channel 1 is sample 11.
            float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i) {
                for (uint32_t c = 0; c < sound.channels; ++c)
                    buffer[c][i] = sound.samples[(first + i) * sound.channels + c];
            }
            vorbis_analysis_wrote(&dsp_, static_cast<int>(count));
            Drain();
        }
        // A count of zero tells libvorbis that the sound has ended, so the last packet carries the
        // end mark.
        vorbis_analysis_wrote(&dsp_, 0);
        Drain();
        // A member is not moved on return by itself; without the move the whole file would be
        // copied.
        return std::move(out_);
    }

private:
    void WriteHeaders() {
        ogg_packet identification, comments, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream_, &identification);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        // The first audio packet starts on a page of its own.
        while (ogg_stream_flush(&stream_, &page_) != 0) AppendPage();
    }

    void Drain() {
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            // No packet is asked for here because the bitrate calls below deliver it.
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
                ogg_stream_packetin(&stream_, &packet);
                while (ogg_stream_pageout(&stream_, &page_) != 0) AppendPage();
            }
        }
        // After the end mark no more data will fill the page, so the rest is forced out.
        if (ogg_stream_eos(&stream_) != 0) {
            while (ogg_stream_flush(&stream_, &page_) != 0) AppendPage();
        }
    }

    void AppendPage() {
        // The page points into the stream's memory, which later stream calls may reuse, so it is
        // copied at once.
        out_.append(reinterpret_cast<const char*>(page_.header), static_cast<size_t>(page_.header_len));
        out_.append(reinterpret_cast<const char*>(page_.body), static_cast<size_t>(page_.body_len));
    }

    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state stream_;
    ogg_page page_;
    std::string out_;
};

}  // namespace

std::string VorbisWriter::Build(const PcmBuffer& sound, float quality) {
    if (sound.channels == 0 || sound.channels > 2 || sound.rate == 0) {
        throw std::invalid_argument("Ogg Vorbis sounds here have one or two channels and a rate");
    }
    Encoder encoder(sound, quality);
    return encoder.Encode(sound);
}

void VorbisWriter::WriteTo(const std::filesystem::path& file, const PcmBuffer& sound, float quality) {
    WriteFile(file, Build(sound, quality));
}

}  // namespace Authoring
