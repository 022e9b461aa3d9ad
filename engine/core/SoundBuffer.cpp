/*
 * Takes format, size and duration from a reader opened at construction and, for large data, feeds
 * the device block by block. Update asks how many blocks the device has finished, then fills,
 * uploads and queues one for each. They all pass through the start of the scratch buffer, so
 * UploadBlock must have taken a block's bytes before the next fill overwrites them.
 */
#include "engine/core/SoundBuffer.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/SoundFileReaderEMP.h"
#include "engine/core/SoundFileReaderWAV.h"
#include "engine/core/StringUtils.h"

#include <cstring>

namespace CorvaneEngine {

SoundBuffer::SoundBuffer(std::string fileName, uint8_t* scratch, bool keep)
    : fileName_(std::move(fileName)), scratch_(scratch), keep_(keep) {
    OpenReader();
    dataSize_ = reader_->GetDataSize();
    sampleRate_ = reader_->GetSampleRate();
    bitsPerSample_ = reader_->GetBitsPerSample();
    channels_ = reader_->GetChannels();
    streamed_ = dataSize_ > kStreamingThreshold;
    // In 64 bits: a large rate must not wrap to a small (or zero) figure.
    // Whole bytes: the bits of a second of sound are a multiple of eight.
    bytesPerSecond_ = static_cast<float>(uint64_t{channels_} * bitsPerSample_ * sampleRate_ / 8);
    // 16-bit stereo at 44100 Hz gives 2 * 16 * 44100 / 8 = 176400 bytes a second, so 352800 bytes
    // last 2 seconds.
    duration_ = static_cast<float>(dataSize_) / bytesPerSecond_;
    if (streamed_) keep_ = false;
}

SoundBuffer::~SoundBuffer() = default;

// A FileError ends in the silent reader, so the constructor can use reader_ without a check. The
// suffix match is case-sensitive: "a.WAV" is logged as an unknown type.
void SoundBuffer::OpenReader() {
    reader_.reset();
    if (fileName_.empty()) {
        reader_ = std::make_unique<SoundFileReaderEMP>(fileName_);
        return;
    }
    const size_t dot = fileName_.rfind('.');
    if (dot == std::string::npos || fileName_.compare(dot + 1, std::string::npos, "wav") != 0) {
        LogError(u"Failed to load '" + ToWideString(fileName_) + u"' sound file - unknown type");
        reader_ = std::make_unique<SoundFileReaderEMP>(fileName_);
        return;
    }
    try {
        reader_ = std::make_unique<SoundFileReaderWAV>(fileName_);
    } catch (const FileError& error) {
        LogError(error.GetMessage());
        reader_ = std::make_unique<SoundFileReaderEMP>(fileName_);
    }
}

void SoundBuffer::Update() {
    if (streamed_ && streamState_ == kStreaming) {
        const uint32_t blocks = TakeFinishedBlocks();
        for (uint32_t i = 0; i < blocks; ++i) {
            FillBlock();
            if (UploadBlock(scratch_, kBlockSize)) QueueBlock();
        }
        position_ += static_cast<float>(blocks) * kBlockSize / bytesPerSecond_;
    }
    playPosition_ = GetDevicePlayPosition();
}

void SoundBuffer::ReleaseReader() { reader_.reset(); }

void SoundBuffer::Restart() { OpenReader(); }

void SoundBuffer::FillBlock() {
    uint32_t filled = 0;
    // Looping data of 2400000 bytes fills 48 blocks and 40704 bytes of the next; after Rewind the
    // missing 8448 come from its start. A read of 0 bytes leaves the loop, which could otherwise
    // spin for ever.
    while (reader_ && filled < kBlockSize) {
        uint32_t read = 0;
        bool end = false;
        reader_->Read(scratch_ + filled, kBlockSize - filled, read, end);
        filled += read;
        if (read == 0) break;
        if (end) {
            if (!loop_) break;
            reader_->Rewind();
        }
    }
    // 8-bit WAV samples are unsigned with silence at 128, 16-bit ones signed with silence at 0.
    // Without a reader the whole block is silence.
    std::memset(scratch_ + filled, bitsPerSample_ == 8 ? 128 : 0, kBlockSize - filled);
}

}  // namespace CorvaneEngine
