#pragma once

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFileCallbacks.h"
#include "platform/audio/AudioStreamRing.h"
#include "platform/audio/AudioVoice.h"
#include "platform/audio/CallbackByteSource.h"
#include "platform/audio/PcmDecoder.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform {

// A channel that decodes its file while it plays. Its decoder and file are used
// under its own decode lock, by one thread at a time; its voice and ring under the
// device's mixer lock. A thread holding both takes the decode lock first.
class AudioStream {
public:
    static AudioResult<std::unique_ptr<AudioStream>> Open(const AudioFileCallbacks& callbacks, void* user,
                                                          std::mutex& mixerLock, uint32_t outputRate);
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    std::mutex& DecodeLock() { return decodeLock_; }
    AudioVoice& Voice() { return voice_; }

    // With the decode lock held:
    bool Closed() const { return closed_; }
    // Goes on from the given frame; the frames already decoded are dropped.
    bool SeekFrame(uint64_t frame);
    // Decodes until the ring is full or the data ends (going round when looping), or
    // about as many frames as asked for have been decoded.
    void Fill(size_t frameLimit = SIZE_MAX);
    // Frees the decoder and hands the file back to its owner.
    void Close();

private:
    AudioStream(std::unique_ptr<CallbackByteSource> file, std::unique_ptr<PcmDecoder> decoder, std::mutex& mixerLock,
                uint32_t outputRate);
    enum class Restart { Done, Later, Never };
    Restart StartOver();

    std::mutex decodeLock_;
    std::mutex& mixerLock_;
    std::unique_ptr<CallbackByteSource> file_;
    std::unique_ptr<PcmDecoder> decoder_;
    std::vector<int16_t> scratch_;
    bool closed_ = false;
    bool startedOver_ = false;  // went round and has decoded nothing since
    AudioStreamRing ring_;
    AudioVoice voice_;
};

}  // namespace Platform
